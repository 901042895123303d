/*
 * Adds clicks on press and repeated clicks while held to the engine's button. A press stores a
 * copy of its event data, and Update sends clicks for as long as that copy exists; release and
 * disabling clear it. Each click goes through Click to the base class, past the clickOnUp check in
 * OnPointerClick.
 */
#include "UI/AdvanvedButton.h"

#include "engine/core/Time.h"

RONDO_REGISTER(AdvanvedButton);

void AdvanvedButton::Reflect(engine::TypeBuilder& t) {
    t.Field("clickOnDown", &AdvanvedButton::clickOnDown)
        .Field("repeatClick", &AdvanvedButton::repeatClick)
        .Field("initialDelay", &AdvanvedButton::initialDelay)
        .Field("repeatDelay", &AdvanvedButton::repeatDelay)
        .Field("clickOnUp", &AdvanvedButton::clickOnUp);
}

void AdvanvedButton::Click(engine::PointerEventData& e) {
    engine::Button::OnPointerClick(e);
}

void AdvanvedButton::OnPointerDown(engine::PointerEventData& e) {
    engine::Button::OnPointerDown(e);
    if (clickOnDown) Click(e);
    if (repeatClick) {
        clickEventData = e;
        // Unscaled time keeps the repeat going while the game is paused.
        nextRepeatTime = engine::Time::unscaledTime() + initialDelay;
    }
}

void AdvanvedButton::OnPointerUp(engine::PointerEventData& e) {
    engine::Button::OnPointerUp(e);
    clickEventData.reset();
}

void AdvanvedButton::OnPointerClick(engine::PointerEventData& e) {
    if (clickOnUp) Click(e);
}

void AdvanvedButton::OnDisable() {
    engine::Button::OnDisable();
    clickEventData.reset();
}

void AdvanvedButton::Update() {
    const double now = engine::Time::unscaledTime();
    // A repeat delay of zero or less would never catch up: one click per frame then.
    const double step = repeatDelay > 0 ? repeatDelay : 0;
    // Catches up after a long frame: with the next repeat at 1.0, a delay of 0.1 and now at 1.25,
    // it clicks for 1.0, 1.1 and 1.2.
    while (clickEventData && nextRepeatTime < now) {
        clickEventData->clickTime = nextRepeatTime;
        clickEventData->clickCount += 1;
        // Click gets its own copy, because a handler may clear clickEventData during the call.
        engine::PointerEventData e = *clickEventData;
        Click(e);
        if (!clickEventData) break;  // the click disabled the button or released it
        nextRepeatTime += step;
        if (step == 0) break;
    }
}
