/*
 * Lets game code poll keys, mouse buttons, touches and the time of a press. The calls read the
 * current InputSystem and, apart from pressDspTime, return false, zero or an empty Touch when
 * there is none.
 */
#include "engine/input/Input.h"

#include "engine/core/DspClock.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {
bool KeyBit(KeyCode key, uint8_t bit) {
    auto* s = InputSystem::Current();
    // None, COUNT and values outside them are refused here, before Key is asked.
    return s && key > KeyCode::None && key < KeyCode::COUNT && s->Key(key, bit);
}
bool MouseBit(int button, uint8_t bit) {
    auto* s = InputSystem::Current();
    return s && s->MouseButton(button, bit);
}
}  // namespace

bool Input::GetKey(KeyCode key) {
    return KeyBit(key, InputSystem::HELD);
}
bool Input::GetKeyDown(KeyCode key) {
    return KeyBit(key, InputSystem::WENT_DOWN);
}
bool Input::GetKeyUp(KeyCode key) {
    return KeyBit(key, InputSystem::WENT_UP);
}
bool Input::GetMouseButton(int button) {
    return MouseBit(button, InputSystem::HELD);
}
bool Input::GetMouseButtonDown(int button) {
    return MouseBit(button, InputSystem::WENT_DOWN);
}
bool Input::GetMouseButtonUp(int button) {
    return MouseBit(button, InputSystem::WENT_UP);
}

Vector3 Input::mousePosition() {
    auto* s = InputSystem::Current();
    Vector2 p = s ? s->mousePosition() : Vector2{};
    return {p.x, p.y, 0};
}

int Input::touchCount() {
    auto* s = InputSystem::Current();
    return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    auto* s = InputSystem::Current();
    // A bad index gives a default Touch, so a loop that runs past touchCount reads no foreign
    // memory.
    if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) return {};
    return s->touches()[static_cast<size_t>(index)];
}

double Input::pressDspTime() {
    auto* s = InputSystem::Current();
    // A negative instant means no press time is set; 0 is a valid one.
    if (s && s->pressDsp() >= 0) return s->pressDsp();
    // Without a press time the answer is the present: DSP time once that clock is anchored,
    // otherwise the unscaled frame clock.
    return DspClock::anchored() ? Time::dspTime() : Time::unscaledTime();
}

}  // namespace engine
