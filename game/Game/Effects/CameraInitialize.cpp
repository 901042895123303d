/*
 * Hands the authored transparency sort to the camera in Awake and lets the way it clears be
 * switched later. Both go through Camera(), which looks the component up when needed, so
 * EnableClearing does not depend on Awake having run.
 */
#include "Game/Effects/CameraInitialize.h"

#include "engine/core/GameObject.h"

RONDO_REGISTER(CameraInitialize);

void CameraInitialize::Reflect(engine::TypeBuilder& t) {
    t.Field("transparentSortMode", &CameraInitialize::transparentSortMode)
        .Field("transparentSortAxis", &CameraInitialize::transparentSortAxis)
        .Operation("EnableClearing", &CameraInitialize::EnableClearing);
}

engine::Camera* CameraInitialize::Camera() {
    if (!_camera) _camera = gameObject().GetComponent<engine::Camera>();
    return _camera.get();
}

void CameraInitialize::Awake() {
    engine::Camera* camera = Camera();
    if (!camera) return;
    camera->transparencySortMode = transparentSortMode;
    camera->transparencySortAxis = transparentSortAxis;
}

void CameraInitialize::EnableClearing(bool clear) {
    // With false, colours already drawn stay, so this camera's picture lies over them.
    if (engine::Camera* camera = Camera())
        camera->clearFlags =
            clear ? engine::CameraClearFlags::SolidColor : engine::CameraClearFlags::Depth;
}
