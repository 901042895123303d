#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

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
    if (!value) _pressed = false;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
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
    if (!_interactable || !isActiveAndEnabled()) return;
    e.Use();
    onClick.Invoke();
}

void Button::OnDisable() {
    _pressed = false;
    _highlighted = false;
    ApplyTint();
}

RONDO_REGISTER(Button);

}  // namespace engine
