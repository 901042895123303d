#pragma once
// A button that can also click when pressed (`clickOnDown`) and keep clicking while held
// (`repeatClick`: the first repeat `initialDelay` seconds after the press, then one every
// `repeatDelay`, on unscaled time). `clickOnUp` keeps the ordinary click (press and release
// over it). A late frame fires every repeat that fell due, each with its own click time.
//
//   {"type": "AdvanvedButton", "clickOnDown": true, "repeatClick": true, "onClick": [...]}

#include <optional>

#include "engine/input/PointerEventData.h"
#include "engine/ui/Button.h"

class AdvanvedButton : public engine::Button {
    RONDO_OBJECT(AdvanvedButton, engine::Button)
public:
    bool clickOnDown = false;
    bool repeatClick = false;
    float initialDelay = 0.5f;
    float repeatDelay = 0.1f;
    bool clickOnUp = true;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnDisable() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder& t);

protected:
    // The button's click: fires onClick only while it is active and interactable.
    void Click(engine::PointerEventData& e);

private:
    std::optional<engine::PointerEventData> clickEventData;
    double nextRepeatTime = 0;
};
