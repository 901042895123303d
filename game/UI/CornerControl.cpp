/*
 * Measures the control every frame, after the ordinary updates, and hands SceneCamera the size of
 * the corner to keep free; destroying the component gives the corner back.
 */
#include "UI/CornerControl.h"

#include <algorithm>

#include "Game/View/SceneCamera.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

RONDO_REGISTER(CornerControl);

void CornerControl::Reflect(engine::TypeBuilder& t) {
    t.Field("control", &CornerControl::control);
}

void CornerControl::LateUpdate() {
    engine::RectTransform* rect = control.get();
    auto* canvas = rect ? rect->GetComponentInParent<engine::Canvas>() : nullptr;
    if (!rect || !canvas) return;
    // From the control's bottom-left corner to the safe area's top-right one, in pixels.
    engine::Rect r = rect->rect();
    engine::Rect root = canvas->rootRect();
    float s = canvas->scaleFactor();
    // Canvas units times the scale give pixels: a right edge at 1280, a control starting at 1200
    // and a scale of 1.5 reserve 120. A control past the edge reserves 0, not a negative size.
    SceneCamera::ReserveCorner(
        {std::max(0.0f, (root.xMax() - r.x) * s), std::max(0.0f, (root.yMax() - r.y) * s)});
}

void CornerControl::OnDestroy() {
    SceneCamera::ReserveCorner({0, 0});
}
