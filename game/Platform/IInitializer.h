#pragma once
// What a platform must do before the first real scene.

#include <functional>

#include "Platform/IService.h"
#include "engine/core/Routine.h"

namespace Platform {

class IInitializer : public virtual IService {
public:
    // The caller runs the routine to its end.
    virtual engine::Routine Initialize() = 0;
    // Called on every pass of the immediate-mode GUI.
    virtual const std::function<void()>& DebugGUI() const = 0;
};

}  // namespace Platform
