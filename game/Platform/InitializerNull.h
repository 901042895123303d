#pragma once
// Waits `simulateDuration` seconds of real time (when above 0) and ends, so start-up can be
// tried with a slow platform.

#include "Platform/Initializer.h"

namespace Platform {

class InitializerNull : public Initializer {
    RONDO_OBJECT(InitializerNull, Initializer)
public:
    float simulateDuration = 0;

    engine::Routine Initialize() override;
    const std::function<void()>& DebugGUI() const override { return NoDebugGUI(); }

    static void Reflect(engine::TypeBuilder& t);
};

}  // namespace Platform
