#include "SceneManagement/SceneCamera.h"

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
    if (orthographicSize > 0) camera->orthographicSize = orthographicSize;
    // The transition on the camera slides in onto this view.
    if (auto* transition = camera->GetComponent<SceneTransition>()) transition->ViewChanged();
}
