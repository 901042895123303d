#pragma once
// Shows that a piece can be tapped: a glow under it brightens while a pointer presses it (and
// fades out over `pressFade` seconds after a short tap, so a tap on a phone is seen), and shows
// faintly while the mouse is over it.
//   {"type": "TapHighlight", "highlight": {"ref": 12}, "hoverAlpha": 0.22, "pressAlpha": 0.55}

#include "engine/core/Behaviour.h"
#include "engine/input/PointerEventData.h"
#include "engine/render/SpriteRenderer.h"

class TapHighlight : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler {
    RONDO_OBJECT(TapHighlight, engine::Behaviour)
public:
    // The glow: its colour is kept, its alpha is set here; hidden while it shows nothing.
    engine::Ref<engine::SpriteRenderer> highlight;
    float hoverAlpha = 0.22f;
    float pressAlpha = 0.55f;
    double pressFade = 0.2;  // seconds, unscaled

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

    // The alpha the glow shows now.
    float Alpha() const;

    void Awake() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    void Apply();
    bool _hovered = false;
    bool _pressed = false;
    double _releaseTime = -1;  // unscaled time of the last release, -1 before any
};
