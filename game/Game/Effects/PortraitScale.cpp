/*
 * Multiplies the authored scale by a factor worked out from the main camera's aspect and the
 * points one world unit covers. Awake records the authored scale and applies the factor at once;
 * LateUpdate then follows changes of screen or camera.
 */
#include "Game/Effects/PortraitScale.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

RONDO_REGISTER(PortraitScale);

void PortraitScale::Reflect(engine::TypeBuilder& t) {
    t.Field("minAspectRatio", &PortraitScale::minAspectRatio)
        .Field("maxScale", &PortraitScale::maxScale)
        .Field("minPointsPerUnit", &PortraitScale::minPointsPerUnit);
}

float PortraitScale::ScaleFor(float aspect, float minAspect, float maxScale) {
    // The comparisons are negated so that NaN fails them too; maxScale below 1 would break
    // std::clamp's bounds.
    if (!(aspect > 0) || !std::isfinite(aspect) || !(minAspect > 0) || !std::isfinite(minAspect) ||
        !(maxScale >= 1) || !std::isfinite(maxScale))
        return 1;
    // Aspect 0.5625 against 1.7778 gives 3.16, cut to a maxScale of 2.
    return std::clamp(minAspect / aspect, 1.0f, maxScale);
}

float PortraitScale::ScaleFor(float aspect, float minAspect, float maxScale, float pointsPerUnit,
                              float minPointsPerUnit) {
    const float s = ScaleFor(aspect, minAspect, maxScale);
    if (!(pointsPerUnit > 0) || !std::isfinite(pointsPerUnit) || !(minPointsPerUnit > 0) ||
        !std::isfinite(minPointsPerUnit))
        return s;
    // At 30 points per unit and a minimum of 48 this asks for 1.6; the larger demand wins.
    return std::max(s, std::min(minPointsPerUnit / pointsPerUnit, maxScale));
}

void PortraitScale::Awake() {
    _authored = transform().localScale();
    LateUpdate();
}

void PortraitScale::LateUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    const float pointsPerUnit =
        camera ? 1 / (camera->unitsPerPixel() * engine::Screen::pixelsPerPoint()) : 0;
    // Without a camera both zeros fail the checks, giving factor 1.
    const float s = ScaleFor(camera ? camera->aspect() : 0, minAspectRatio, maxScale, pointsPerUnit,
                             minPointsPerUnit);
    // Starting from the authored scale keeps the factor from compounding.
    const engine::Vector3 want = _authored * s;
    if (transform().localScale().x != want.x || transform().localScale().y != want.y)
        transform().SetLocalScale(want);
}
