#pragma once
// A coloured barrier on a grid edge. Balls of its colour jump over it; every other ball is
// turned back across the line over one unit of travel, leaving one unit further along it, as a
// mirror at the line would have put it.

#include "Game/Balls/EdgeElement.h"
#include "Game/Timing/ColorType.h"
#include "engine/anim/AnimationCurve.h"

namespace engine {
class Animator;
}

class Separator : public EdgeElement {
    RONDO_OBJECT(Separator, EdgeElement)
public:
    // The note of a ball of the separator's colour jumping over.
    engine::Ref<SoundPlayer> passSound;
    bool horizontal = false;
    ColorType color = ColorType::Red;
    // Offset of a bounced ball across the line over the bounce; 0 at both ends.
    engine::AnimationCurve movementCurve;
    engine::Ref<engine::Animator> animator;

    bool Horizontal() const override { return horizontal; }
    GridAligned::Mode ExpectedSnapMode() const override {
        return horizontal ? GridAligned::Mode::Horizontal : GridAligned::Mode::Vertical;
    }
    ColorType Color() const { return color; }
    // White keeps the present colour; the picture follows through the AssetSwap.
    void SetColor(ColorType value);

    void PrepareCollision(Ball::Collision collision) override;
    bool ResolveCollision(Ball::Collision collision) override;
    const char* CollisionDecision(const Ball::Collision& collision) const override;

    void Awake() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    bool Passes(const Ball::Collision& collision) const;
    bool Bounce(const Ball::Collision& collision);
};
