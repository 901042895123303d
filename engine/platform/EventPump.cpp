#include "engine/platform/EventPump.h"

#include <SDL2/SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/platform/Rumble.h"

namespace engine {

EventPump* EventPump::Instance() {
    return Engine::HasCurrent() ? Engine::Current().GetSystem<EventPump>() : nullptr;
}

void EventPump::OnFrameStart() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) Application::Quit();
        sdlEvent.Invoke(e);
    }
}

void EventPump::OnShutdown() {
    Rumble::Close();
}

// First of all systems, so that input and window events are seen before the fixed steps.
RONDO_ENGINE_MODULE(EventPump, 0, [](Engine& e) {
    if (!e.options().headless) e.AddSystem<EventPump>();
});

}  // namespace engine
