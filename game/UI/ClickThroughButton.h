#pragma once
// An interface graphic that draws nothing and takes every pointer hit inside its rectangle:
// the invisible area behind the menu's buttons that catches taps on the background (with a
// Button beside it bound to Menu.BackgroundClicked).
//
//   {"type": "ClickThroughButton"}, {"type": "Button", "onClick": [...]}

#include "engine/ui/Graphic.h"

class ClickThroughButton : public engine::Graphic {
    RONDO_OBJECT(ClickThroughButton, engine::Graphic)
public:
    bool IsRaycastTarget() const override { return true; }
    void DrawUI(engine::RenderContext&, const engine::Canvas&, const engine::Rect&) override {}
    static void Reflect(engine::TypeBuilder&) {}
};
