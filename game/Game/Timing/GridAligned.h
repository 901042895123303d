#pragma once
// The unit grid (cell corners on integers) and its eight snap functions. Every coordinate is
// rounded half to even, separately; z is left alone.

#include <array>

#include "Game/Timing/Aligned.h"

class GridAligned : public Aligned {
    RONDO_OBJECT(GridAligned, Aligned)
public:
    enum class Mode {
        None = 0,
        Corner = 1,
        Edge = 2,
        Middle = 3,
        Horizontal = 4,
        Vertical = 5,
        Half = 6,
        Quarter = 7
    };
    using SnapFn = engine::Vector3 (*)(engine::Vector3);

    Mode snapMode = Mode::Middle;

    SnapFn SnapFunction() const { return SnapTo(snapMode); }
    engine::Vector3 Align(engine::Vector3 position) const override {
        return SnapFunction()(position);
    }

    // Round to nearest, halfway to even: R(0.5) = 0, R(1.5) = 2, R(-0.5) = 0.
    static float Round(float v);
    static engine::Vector3 SnapNot(engine::Vector3 p) { return p; }
    static engine::Vector3 SnapToCorner(engine::Vector3 p);
    static engine::Vector3 SnapToEdge(engine::Vector3 p);
    static engine::Vector3 SnapToMiddle(engine::Vector3 p);
    static engine::Vector3 SnapToHorizontalEdge(engine::Vector3 p);
    static engine::Vector3 SnapToVerticalEdge(engine::Vector3 p);
    static engine::Vector3 SnapToHalf(engine::Vector3 p) { return SnapWithFactor(p, 0.5f); }
    static engine::Vector3 SnapToQuarter(engine::Vector3 p) { return SnapWithFactor(p, 0.25f); }
    static engine::Vector3 SnapWithFactor(engine::Vector3 p, float factor);

    // The snap function of each mode, in mode order.
    static const std::array<SnapFn, 8>& SnapFunctions();
    static SnapFn SnapTo(Mode mode);
    static engine::Vector3 SnapTo(Mode mode, engine::Vector3 p) { return SnapTo(mode)(p); }

    static void Reflect(engine::TypeBuilder& t);
};

template <>
struct engine::EnumNames<GridAligned::Mode> {
    static const std::vector<std::pair<const char*, GridAligned::Mode>>* Table();
};
