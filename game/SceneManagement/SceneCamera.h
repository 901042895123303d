#pragma once
// Where the meta scene's main camera looks while this content scene is shown: the object's x and
// y and `orthographicSize`. Applied when the scene starts, so that every content scene frames
// itself although the camera lives for the whole run.
//
//   {"name": "View", "position": [3, 2.4], "components": [{"type": "SceneCamera",
//   "orthographicSize": 4.6}]}

#include "engine/core/Behaviour.h"

class SceneCamera : public engine::Behaviour {
    RONDO_OBJECT(SceneCamera, engine::Behaviour)
public:
    float orthographicSize = 5;

    // Moves the main camera (keeping its z) and sets its size.
    void Apply();

    void Start() override { Apply(); }
    static void Reflect(engine::TypeBuilder& t);
};
