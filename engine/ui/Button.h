#pragma once
// A clickable control: a click (press and release over it) calls `onClick` while the button
// is interactable and enabled. The target graphic is tinted by the button's state: disabled,
// pressed, under the mouse (highlighted; a tint above 1 brightens), or normal (white), in that
// order of precedence. While enabled it is a control of the ControlRegistry: its label is the
// first shown UIText on it or under it, its rectangle its RectTransform's on the screen.

#include "engine/core/ContentEvent.h"
#include "engine/input/IControl.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Button : public Behaviour,
               public IPointerClickHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IControl {
    RONDO_OBJECT(Button, Behaviour)
public:
    Button() = default;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);

    ContentEvent onClick;
    Ref<Graphic> targetGraphic;  // none: the graphic on the same object
    Color highlightedColor{1.2f, 1.2f, 1.2f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void OnPointerClick(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    std::string_view ControlLabel() const override;
    bool ControlRect(Rect& screen) const override;

    bool pressed() const { return _pressed; }
    bool highlighted() const { return _highlighted; }
    static void Reflect(TypeBuilder& t);

protected:
    void ApplyTint();
    bool _interactable = true;
    bool _pressed = false;
    bool _highlighted = false;
};

}  // namespace engine
