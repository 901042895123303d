#pragma once
// Keeps a piece on another piece's line: a slider stays on its rail by following it.

#include "Game/Timing/Aligned.h"

class FollowAligned : public Aligned {
    RONDO_OBJECT(FollowAligned, Aligned)
public:
    enum class Mode { Fixed = 0, Horizontal = 1, Vertical = 2 };

    engine::Ref<Aligned> follow;
    Mode alignment = Mode::Fixed;

    engine::Vector3 Align(engine::Vector3 position) const override;

    static void Reflect(engine::TypeBuilder& t);
};

template <>
struct engine::EnumNames<FollowAligned::Mode> {
    static const std::vector<std::pair<const char*, FollowAligned::Mode>>* Table();
};
