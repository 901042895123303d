#pragma once
// The iPhone platform needs nothing before the first scene.

#include "Platform/Initializer.h"

namespace Platform::iOS {

class InitializerIOS : public Initializer {
    RONDO_OBJECT(InitializerIOS, Initializer)
public:
    engine::Routine Initialize() override;
    const std::function<void()>& DebugGUI() const override { return NoDebugGUI(); }
};

}  // namespace Platform::iOS
