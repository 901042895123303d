#include "Game/Effects/PortraitScale.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

RONDO_REGISTER(PortraitScale);

void PortraitScale::Reflect(engine::TypeBuilder& t) {
    t.Field("minAspectRatio", &PortraitScale::minAspectRatio)
        .Field("maxScale", &PortraitScale::maxScale);
}

float PortraitScale::ScaleFor(float aspect, float minAspect, float maxScale) {
    if (!(aspect > 0) || !std::isfinite(aspect) || !(minAspect > 0) || !std::isfinite(minAspect) ||
        !(maxScale >= 1) || !std::isfinite(maxScale))
        return 1;
    return std::clamp(minAspect / aspect, 1.0f, maxScale);
}

void PortraitScale::Awake() {
    _authored = transform().localScale();
    LateUpdate();
}

void PortraitScale::LateUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    const float s = ScaleFor(camera ? camera->aspect() : 0, minAspectRatio, maxScale);
    const engine::Vector3 want = _authored * s;
    if (transform().localScale().x != want.x || transform().localScale().y != want.y)
        transform().SetLocalScale(want);
}
