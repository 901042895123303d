/*
 * Snaps points to the unit grid. Each snap function shifts or scales a coordinate, passes it
 * through Round and undoes the shift or scale, and a table indexed by mode picks the function that
 * Align runs.
 */
#include "Game/Timing/GridAligned.h"

#include <cmath>

#include "engine/core/GameObject.h"

using engine::Vector3;

float GridAligned::Round(float v) {
    // Halfway cases go to the even neighbour, whatever the floating-point rounding mode.
    float lower = std::floor(v);
    float diff = v - lower;
    if (diff < 0.5f) return lower;
    if (diff > 0.5f) return lower + 1;
    // For a negative odd floor fmod gives -1, not 1, so the test is against 0: -0.5 has floor -1
    // and goes up to 0.
    return std::fmod(lower, 2.0f) == 0 ? lower : lower + 1;
}

Vector3 GridAligned::SnapToCorner(Vector3 p) {
    return {Round(p.x), Round(p.y), p.z};
}

Vector3 GridAligned::SnapToMiddle(Vector3 p) {
    // Cell centres lie at n + 0.5, so 2.3 becomes Round(1.8) + 0.5 = 2.5. A point on a cell border
    // goes to the centre beside the even integer: 1 gives 0.5, 2 gives 2.5.
    return {Round(p.x - 0.5f) + 0.5f, Round(p.y - 0.5f) + 0.5f, p.z};
}

Vector3 GridAligned::SnapToHorizontalEdge(Vector3 p) {
    return {Round(p.x - 0.5f) + 0.5f, Round(p.y), p.z};
}

Vector3 GridAligned::SnapToVerticalEdge(Vector3 p) {
    return {Round(p.x), Round(p.y - 0.5f) + 0.5f, p.z};
}

Vector3 GridAligned::SnapToEdge(Vector3 p) {
    // Nearer a horizontal edge than a vertical one when the nearest corner is further away in x.
    float dx = Round(p.x) - p.x;
    float dy = Round(p.y) - p.y;
    // (2.4, 3.1) is 0.4 off in x and 0.1 in y, so it goes to (2.5, 3). A tie takes the vertical
    // edge.
    return std::abs(dx) > std::abs(dy) ? SnapToHorizontalEdge(p) : SnapToVerticalEdge(p);
}

Vector3 GridAligned::SnapWithFactor(Vector3 p, float factor) {
    return {Round(p.x / factor) * factor, Round(p.y / factor) * factor, p.z};
}

const std::array<GridAligned::SnapFn, 8>& GridAligned::SnapFunctions() {
    // The order must match the numbers of Mode, since SnapTo uses the mode as the index.
    static const std::array<SnapFn, 8> table = {
        &SnapNot,      &SnapToCorner,         &SnapToEdge,
        &SnapToMiddle, &SnapToHorizontalEdge, &SnapToVerticalEdge,
        &SnapToHalf,   &SnapToQuarter};
    return table;
}

GridAligned::SnapFn GridAligned::SnapTo(Mode mode) {
    auto i = static_cast<size_t>(mode);
    return i < SnapFunctions().size() ? SnapFunctions()[i] : &SnapNot;
}

void GridAligned::Reflect(engine::TypeBuilder& t) {
    t.Field("snapMode", &GridAligned::snapMode);
}

const std::vector<std::pair<const char*, GridAligned::Mode>>*
engine::EnumNames<GridAligned::Mode>::Table() {
    using M = GridAligned::Mode;
    static const std::vector<std::pair<const char*, M>> t = {
        {"None", M::None},     {"Corner", M::Corner},         {"Edge", M::Edge},
        {"Middle", M::Middle}, {"Horizontal", M::Horizontal}, {"Vertical", M::Vertical},
        {"Half", M::Half},     {"Quarter", M::Quarter}};
    return &t;
}

RONDO_REGISTER(GridAligned);
