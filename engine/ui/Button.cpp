/*
 * Turns pointer events into a press state, a highlight state and clicks. The handlers only change
 * flags and then call ApplyTint, which works out the tint from all the flags together, so a new
 * state change must end with that call too. A click does not look at the pressed flag. The button
 * is in the ControlRegistry between OnEnable and OnDisable, and its label and rectangle are looked
 * up afresh on each call.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/input/ControlRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "engine/ui/WorldControl.h"

namespace engine {

void Button::Reflect(TypeBuilder& t) {
    t.Field("interactable", &Button::_interactable)
        .Field("onClick", &Button::onClick)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("highlightedColor", &Button::highlightedColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor);
    t.Operation("SetInteractable", &Button::SetInteractable);
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Button::SetInteractable(bool value) {
    _interactable = value;
    // Drops a press in progress, so the button does not come back in its pressed colour. The
    // highlight is kept, as the pointer may still be over it.
    if (!value) _pressed = false;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // The tint is overwritten on each call, so a tint set on this graphic by other code lasts only
    // until the next state change.
    g->tint = !_interactable ? disabledColor
              : _pressed     ? pressedColor
              : _highlighted ? highlightedColor
                             : Color::white();
}

void Button::OnPointerDown(PointerEventData&) {
    if (!_interactable || !isActiveAndEnabled()) return;
    _pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData&) {
    // A release is accepted even when the button is not interactable, so a press cannot get stuck.
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerEnter(PointerEventData&) {
    _highlighted = true;
    ApplyTint();
}

void Button::OnPointerExit(PointerEventData&) {
    _highlighted = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData& e) {
    // A refused click returns before Use, leaving the event unused.
    if (!_interactable || !isActiveAndEnabled()) return;
    e.Use();
    onClick.Invoke();
}

void Button::OnEnable() {
    ControlRegistry::Add(*this);
}

void Button::OnDisable() {
    _pressed = false;
    _highlighted = false;
    ApplyTint();
    ControlRegistry::Remove(*this);
}

std::string_view Button::ControlLabel() const {
    // The result is a view into the UIText's own string, so it must not be kept past a change of
    // that text.
    if (const UIText* text = GetComponentInChildren<UIText>()) return text->text;
    return {};
}

bool Button::ControlRect(Rect& screen) const {
    const auto* rt = GetComponent<RectTransform>();
    // A button in the world (a collider, no rectangle) is where its collider is.
    if (!rt) return WorldControl::ColliderRect(gameObject(), screen);
    const Canvas* canvas = GetComponentInParent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return false;
    const Rect r = rt->rect();
    // Canvas y grows upwards and screen y downwards, so the top edge comes from yMax. At scale 2
    // on a screen 1000 high, a rect at (10, 20) sized 100 x 30 becomes (20, 900) sized 200 x 60.
    const Vector2 topLeft = canvas->CanvasToScreen({r.x, r.yMax()});
    const Vector2 bottomRight = canvas->CanvasToScreen({r.xMax(), r.y});
    screen = {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    return true;
}

RONDO_REGISTER(Button);

}  // namespace engine
