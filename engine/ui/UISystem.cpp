/*
 * Hooks the UI into the engine: each render pass walks the active canvases and has their graphics
 * draw themselves, and the raycaster stays with the event system, if one exists at construction,
 * until shutdown.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/Engine.h"
#include "engine/input/EventSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasWalk.h"

namespace engine {

UISystem::UISystem() {
    if (EventSystem* es = EventSystem::current()) {
        es->AddRaycaster(&_raycaster);
        _registered = true;
    }
}

void UISystem::OnRender() {
    RenderSystem* rs = RenderSystem::Instance();
    if (rs && rs->context() && rs->drawingThisFrame()) DrawCanvases(*rs->context());
}

void UISystem::DrawCanvases(RenderContext& ctx) {
    for (Canvas* canvas : Canvas::sortedCanvases()) {
        if (!canvas->isActiveAndEnabled()) continue;
        WalkCanvas(*canvas, [&](Graphic& g, const Rect& rect) { g.DrawUI(ctx, *canvas, rect); });
    }
}

void UISystem::OnShutdown() {
    if (!_registered) return;
    // The event system is looked up again rather than remembered, since it may be gone by now.
    if (EventSystem* es = EventSystem::current()) es->RemoveRaycaster(&_raycaster);
    _registered = false;
}

// After the world is drawn (the render system is 50), before the frame is presented.
RONDO_ENGINE_MODULE(UISystem, 51, [](Engine& e) { e.AddSystem<UISystem>(); });

}  // namespace engine
