#pragma once
// Windowed play: polls SDL's event queue once per frame, before anything else, and hands each
// event to the listeners (window, input). Headless runs have no pump; scripted input is
// delivered by the input system itself.

#include <SDL2/SDL_events.h>

#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"

namespace engine {

class EventPump final : public EngineSystem {
public:
    // The pump of the running engine, or nullptr (headless).
    static EventPump* Instance();

    void OnFrameStart() override;
    // Lets go of the vibration motor, if one was opened.
    void OnShutdown() override;

    // Every SDL event of the frame, in order.
    Event<const SDL_Event&> sdlEvent;
};

}  // namespace engine
