/*
 * Fits the camera's orthographic size to the screen's shape. Fit derives the size from a base and
 * remembers the result and the pixel dimensions; LateUpdate compares these with the camera each
 * frame and fits again on a difference.
 */
#include "Game/Effects/CameraMinAspectRatio.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

RONDO_REGISTER(CameraMinAspectRatio);

void CameraMinAspectRatio::Reflect(engine::TypeBuilder& t) {
    t.Field("minAspectRatio", &CameraMinAspectRatio::minAspectRatio)
        .Operation("Fit", &CameraMinAspectRatio::Fit);
}

float CameraMinAspectRatio::FitSize(float baseSize, float minAspect, float aspect) {
    // Written as !(x > 0) so that NaN is turned away along with zero and negatives.
    if (!(aspect > 0) || !std::isfinite(aspect) || !(minAspect > 0) || !std::isfinite(minAspect))
        return baseSize;
    // Base 5 with minAspect 1.6 becomes 10 at aspect 0.8 and stays 5 at aspect 2.
    return minAspect > aspect ? baseSize * minAspect / aspect : baseSize;
}

void CameraMinAspectRatio::Awake() {
    engine::Camera* camera = gameObject().GetComponent<engine::Camera>();
    if (!camera) {
        engine::Debug::LogWarning(
            "CameraMinAspectRatio '" + gameObject().name() + "': the object has no Camera", this);
        return;
    }
    cam = engine::Ref<engine::Camera>(*camera);
    Fit();
}

void CameraMinAspectRatio::Fit() {
    engine::Camera* camera = cam.get();
    if (!camera) return;
    // Taking the fitted size as the base would compound the growth, 5 to 10 to 20.
    if (camera->orthographicSize != _appliedSize) _baseSize = camera->orthographicSize;
    _fitWidth = camera->pixelWidth();
    _fitHeight = camera->pixelHeight();
    _appliedSize = FitSize(_baseSize, minAspectRatio, camera->aspect());
    camera->orthographicSize = _appliedSize;
}

void CameraMinAspectRatio::LateUpdate() {
    engine::Camera* camera = cam.get();
    if (!camera) return;
    if (camera->orthographicSize != _appliedSize || camera->pixelWidth() != _fitWidth ||
        camera->pixelHeight() != _fitHeight)
        Fit();
}
