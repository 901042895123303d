#pragma once
// Draws the canvases over the world each frame and offers the UI raycaster to the input
// event system.

#include "engine/core/EngineSystem.h"
#include "engine/ui/UIRaycaster.h"

namespace engine {

class RenderContext;
class Transform;

class UISystem final : public EngineSystem {
public:
    UISystem();
    void OnRender() override;
    void OnShutdown() override;

    UIRaycaster& raycaster() { return _raycaster; }
    // Draws every canvas now (OnRender calls it).
    static void DrawCanvases(RenderContext& ctx);

private:
    UIRaycaster _raycaster;
    bool _registered = false;
};

}  // namespace engine
