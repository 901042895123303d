/*
 * Calls UpdateSize at start and then only in frames where the camera's pixel size or orthographic
 * size differs from what Refresh last stored. Without a camera at Start nothing is stored. The
 * first LateUpdate that finds one then does the sizing.
 */
#include "Game/Effects/ScaleWithScreen.h"

void ScaleWithScreen::Reflect(engine::TypeBuilder& t) {
    t.Field("screenCamera", &ScaleWithScreen::screenCamera);
}

engine::Camera* ScaleWithScreen::ScreenCamera() const {
    if (engine::Camera* c = screenCamera.get()) return c;
    return engine::Camera::main();
}

void ScaleWithScreen::Start() {
    if (engine::Camera* camera = ScreenCamera()) Refresh(*camera);
}

void ScaleWithScreen::LateUpdate() {
    engine::Camera* camera = ScreenCamera();
    if (!camera) return;
    if (camera->pixelWidth() != _width || camera->pixelHeight() != _height ||
        camera->orthographicSize != _size)
        Refresh(*camera);
}

void ScaleWithScreen::Refresh(engine::Camera& camera) {
    _width = camera.pixelWidth();
    _height = camera.pixelHeight();
    _size = camera.orthographicSize;
    UpdateSize(camera.aspect());
}
