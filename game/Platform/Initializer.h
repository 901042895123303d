#pragma once
// Base of the platform initializers.

#include "Platform/IInitializer.h"
#include "Platform/ScriptableService.h"

namespace Platform {

class Initializer : public ScriptableService, public IInitializer {
    RONDO_OBJECT(Initializer, ScriptableService)
public:
    // An action that does nothing, shared by the initializers without a debug display.
    static const std::function<void()>& NoDebugGUI() {
        static const std::function<void()> nothing = [] {};
        return nothing;
    }
};

}  // namespace Platform
