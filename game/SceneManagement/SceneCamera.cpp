/*
 * Frames the main camera on a content scene's view and works out where screen points fall in that
 * view. Apply pushes the object's place and size to the camera, while ViewportToWorldPoint
 * computes from this object's own place, so its answer holds before the camera has arrived.
 */
#include "SceneManagement/SceneCamera.h"

#include <algorithm>
#include <vector>

#include "Game/Effects/CameraMinAspectRatio.h"
#include "Game/Transition/SceneTransition.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

RONDO_REGISTER(SceneCamera);

void SceneCamera::Reflect(engine::TypeBuilder& t) {
    t.Field("orthographicSize", &SceneCamera::orthographicSize)
        .Operation("Apply", &SceneCamera::Apply);
}

void SceneCamera::Apply() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Debug::LogWarning("SceneCamera: there is no main camera to place", this);
        return;
    }
    engine::Vector3 here = transform().position();
    engine::Vector3 at = camera->transform().position();
    camera->transform().SetPosition({here.x, here.y, at.z});
    // A size of zero or less keeps the camera's present size and moves it only.
    if (orthographicSize > 0) camera->orthographicSize = orthographicSize;
    // The transition on the camera slides in onto this view.
    if (auto* transition = camera->GetComponent<SceneTransition>()) transition->ViewChanged();
}

SceneCamera* SceneCamera::Of(engine::Scene scene) {
    if (!scene.isLoaded()) return nullptr;
    std::vector<engine::GameObject*> roots;
    scene.GetRootGameObjects(roots);
    for (engine::GameObject* root : roots)
        if (auto* view = root->GetComponentInChildren<SceneCamera>()) return view;
    return nullptr;
}

engine::Vector2 SceneCamera::ViewportToWorldPoint(engine::Vector2 viewport) const {
    engine::Camera* camera = engine::Camera::main();
    float aspect = camera ? camera->aspect() : 1;
    auto* fit = camera ? camera->GetComponent<CameraMinAspectRatio>() : nullptr;
    float size = orthographicSize;
    // Without a size of its own the view takes the one before fitting, because the next step fits
    // it; starting from the camera's already fitted size would apply the fit twice.
    if (size <= 0) size = !camera ? 5 : fit ? fit->baseSize() : camera->orthographicSize;
    if (fit) size = CameraMinAspectRatio::FitSize(size, fit->minAspectRatio, aspect);
    size = std::clamp(size, engine::Camera::MIN_ORTHOGRAPHIC_SIZE,
                      engine::Camera::MAX_ORTHOGRAPHIC_SIZE);
    engine::Vector3 here = transform().position();
    // Viewport 0 to 1 becomes -1 to 1 around the centre. With a final size of 5, aspect 2 and the
    // object at (3, 2), viewport (1, 0.5) gives (13, 2).
    return {here.x + (viewport.x * 2 - 1) * size * aspect, here.y + (viewport.y * 2 - 1) * size};
}
