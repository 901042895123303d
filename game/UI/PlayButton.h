#pragma once
// The title's Play control: a click loads the level the progress names (the first level on a
// fresh data folder), saving it as the current level. A click while a scene loads does nothing.
// Needs a collider on its object to be hit; `label` names the text on it. Like every button it
// shows its state on its sprite: brighter under the mouse (`highlightedColor`), darker while
// pressed (`pressedColor`), both multiplying the sprite's own colour.
//
//   {"type": "PlayButton", "label": {"ref": 4}, "highlightedColor": "#ffffff"}

#include "engine/input/PointerEventData.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/WorldControl.h"

class PlayButton : public engine::WorldControl,
                   public engine::IPointerClickHandler,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerExitHandler {
    RONDO_OBJECT(PlayButton, engine::WorldControl)
public:
    engine::Color highlightedColor{1.25f, 1.25f, 1.25f, 1};
    engine::Color pressedColor{0.78f, 0.78f, 0.78f, 1};

    // Loads the progress's level through the scene loader.
    void Play();

    bool highlighted() const { return _highlighted; }
    bool pressed() const { return _pressed; }

    void Awake() override;
    void OnDisable() override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void ApplyTint();

    engine::Ref<engine::SpriteRenderer> _sprite;
    engine::Color _ownColor = engine::Color::white();
    bool _highlighted = false;
    bool _pressed = false;
};
