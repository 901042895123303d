#pragma once
// Sets its camera's transparency sort when created; EnableClearing switches between clearing
// to the background colour and clearing nothing but depth (for scene events and animations).
//
//   {"type": "CameraInitialize", "transparentSortMode": "CustomAxis",
//    "transparentSortAxis": [0, 1, 0]}

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

class CameraInitialize : public engine::Behaviour {
    RONDO_OBJECT(CameraInitialize, engine::Behaviour)
public:
    engine::TransparencySortMode transparentSortMode = engine::TransparencySortMode::Default;
    engine::Vector3 transparentSortAxis{0, 0, 1};

    // The object's camera, looked up on first use (none when it has none).
    engine::Camera* Camera();
    void EnableClearing(bool clear);

    void Awake() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    engine::Ref<engine::Camera> _camera;
};
