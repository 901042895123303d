/*
 * Pins a piece to the one it follows, taking that piece's position on the fixed axes and its Align
 * rule on the free one; z stays the caller's.
 */
#include "Game/Timing/FollowAligned.h"

#include "engine/core/GameObject.h"

using engine::Vector3;

Vector3 FollowAligned::Align(Vector3 p) const {
    const Aligned* f = follow.get();
    if (!f) return p;
    Vector3 at = f->transform().position();
    switch (alignment) {
        case Mode::Vertical:
            // With the followed piece at x 2 and snapping to corners, (5, 3.2) becomes (2, 3).
            return {at.x, f->Align(p).y, p.z};
        case Mode::Horizontal:
            return {f->Align(p).x, at.y, p.z};
        case Mode::Fixed:
            break;
    }
    return {at.x, at.y, p.z};
}

void FollowAligned::Reflect(engine::TypeBuilder& t) {
    t.Field("follow", &FollowAligned::follow).Field("alignment", &FollowAligned::alignment);
}

const std::vector<std::pair<const char*, FollowAligned::Mode>>*
engine::EnumNames<FollowAligned::Mode>::Table() {
    using M = FollowAligned::Mode;
    static const std::vector<std::pair<const char*, M>> t = {
        {"Fixed", M::Fixed}, {"Horizontal", M::Horizontal}, {"Vertical", M::Vertical}};
    return &t;
}

RONDO_REGISTER(FollowAligned);
