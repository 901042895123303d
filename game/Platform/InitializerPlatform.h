/*
 * Passes the start-up routine and the debug display on to the chosen initializer.
 */
#pragma once
// The initializer chosen for the running platform.

#include "Platform/PlatformService.h"
#include "Platform/SerializedInitializer.h"

namespace Platform {

using InitializerPlatformBase = PlatformService<SerializedInitializer>;

class InitializerPlatform : public InitializerPlatformBase, public IInitializer {
    RONDO_OBJECT(InitializerPlatform, InitializerPlatformBase)
public:
    engine::Routine Initialize() override { return Target().Initialize(); }
    // Returns the target's own reference, so the function must stay alive there while a caller
    // uses it.
    const std::function<void()>& DebugGUI() const override { return Target().DebugGUI(); }

private:
    IInitializer& Target() const;
};

}  // namespace Platform
