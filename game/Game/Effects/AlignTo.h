#pragma once
// At start, moves the object (x and y; its z stays) onto the point `anchor` of `alignTo`'s
// local space.
//
//   {"type": "AlignTo", "alignTo": {"ref": 3}, "anchor": [0.5, 0]}

#include "engine/core/Behaviour.h"

class AlignTo : public engine::Behaviour {
    RONDO_OBJECT(AlignTo, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> alignTo;
    engine::Vector2 anchor;

    void Start() override;
    static void Reflect(engine::TypeBuilder& t);
};
