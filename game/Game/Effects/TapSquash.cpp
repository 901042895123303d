/*
 * A press stamps _start, and LateUpdate then multiplies the target's scale by a half sine wave
 * until duration has passed and Restore writes the plain scale back. A negative _start means no
 * squash is running. _base holds the scale without the squash, _applied the one last written here.
 */
#include "Game/Effects/TapSquash.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Game/Effects/HapticFeedback.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

RONDO_REGISTER(TapSquash);

void TapSquash::Reflect(engine::TypeBuilder& t) {
    t.Field("target", &TapSquash::target)
        .Field("amount", &TapSquash::amount)
        .Field("duration", &TapSquash::duration);
}

void TapSquash::Awake() {
    // An amount of 0 is allowed and gives no squash, but duration must stay above 0 because
    // Factors divides by it.
    amount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 0.5f) : 0.12f;
    if (!std::isfinite(duration) || duration <= 0) duration = 0.16;
}

engine::Transform* TapSquash::Target() {
    if (engine::Transform* t = target.get()) return t;
    return &transform();
}

void TapSquash::OnPointerDown(engine::PointerEventData& /*e*/) {
    Squash();
    HapticFeedback::Tap();
}

void TapSquash::Squash() {
    engine::Transform* t = Target();
    // A second press during a squash keeps the old base; reading the scale now would make the
    // flattened picture its resting size.
    if (!Squashing()) _base = t->localScale();
    _start = engine::Time::unscaledTime();
    _applied = t->localScale();
}

engine::Vector2 TapSquash::Factors() const {
    if (_start < 0) return {1, 1};
    const double p = std::clamp((engine::Time::unscaledTime() - _start) / duration, 0.0, 1.0);
    const auto s = static_cast<float>(std::sin(std::numbers::pi * p));
    // With amount 0.12 and duration 0.16, s is 1 after 0.08 seconds and the factors are (1.06,
    // 0.88); at both ends they are (1, 1).
    return {1 + 0.5f * amount * s, 1 - amount * s};
}

void TapSquash::LateUpdate() {
    if (!Squashing()) return;
    engine::Transform* t = Target();
    // Someone else (an animation) wrote the scale since our last frame: that is the new base.
    if (t->localScale() != _applied) _base = t->localScale();
    if (engine::Time::unscaledTime() - _start >= duration) {
        Restore();
        return;
    }
    const engine::Vector2 f = Factors();
    _applied = {_base.x * f.x, _base.y * f.y, _base.z};
    t->SetLocalScale(_applied);
}

void TapSquash::OnDisable() {
    if (Squashing()) Restore();
}

void TapSquash::Restore() {
    Target()->SetLocalScale(_base);
    _start = -1;
}
