#pragma once
// A facility of the engine (physics, audio, drawing, input) hooked into the frame.
// Modules register an installer once; every Engine installs them in order.

#include <functional>
#include <string>

namespace engine {

class Engine;
class GameObject;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameStart() {}   // input events, before the fixed steps
    virtual void OnFixedStep() {}    // after every FixedUpdate of the step
    virtual void OnAfterUpdate() {}  // after Update and routines, before LateUpdate
    virtual void OnRender() {}       // after LateUpdate
    virtual void OnFrameEnd() {}     // after deferred destruction
    virtual void OnLayerChanged(GameObject&) {}
    virtual void OnShutdown() {}
};

struct EngineModule {
    std::string name;
    int order;  // lower installs first and runs first in each hook
    std::function<void(Engine&)> install;
};

bool RegisterEngineModule(EngineModule module);

#define RONDO_ENGINE_MODULE(ident, order, fn)                \
    [[maybe_unused]] static const bool rondoModule_##ident = \
        ::engine::RegisterEngineModule({#ident, order, fn})

}  // namespace engine
