#pragma once
// Where the meta scene's main camera looks while this content scene is shown: the object's x and
// y and `orthographicSize`. Applied when the scene starts, so that every content scene frames
// itself although the camera lives for the whole run.
//
//   {"name": "View", "position": [3, 2.4], "components": [{"type": "SceneCamera",
//   "orthographicSize": 4.6}]}

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

class SceneCamera : public engine::Behaviour {
    RONDO_OBJECT(SceneCamera, engine::Behaviour)
public:
    float orthographicSize = 5;

    // Moves the main camera (keeping its z) and sets its size.
    void Apply();

    // The view of `scene`: the first SceneCamera on its objects, or null.
    static SceneCamera* Of(engine::Scene scene);
    // Where a viewport point of the main camera falls while this view is shown: the view's
    // place and size with the camera's aspect and its screen fitting (CameraMinAspectRatio),
    // whether or not the camera is there yet (a transition may still be sliding it in).
    engine::Vector2 ViewportToWorldPoint(engine::Vector2 viewport) const;

    void Start() override { Apply(); }
    static void Reflect(engine::TypeBuilder& t);
};
