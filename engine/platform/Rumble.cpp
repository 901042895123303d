#include "engine/platform/Rumble.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {
// SDL's first haptic device that can rumble, opened on the first request.
class SdlRumble final : public IRumbleBackend {
public:
    bool Play(float strength, int milliseconds) override {
        if (!Open()) return false;
        return SDL_HapticRumblePlay(_haptic, strength, static_cast<Uint32>(milliseconds)) == 0;
    }
    bool Available() override { return Open(); }
    void Close() {
        if (_haptic) SDL_HapticClose(_haptic);
        if (_initialised) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        _haptic = nullptr;
        _initialised = _tried = false;
    }

private:
    bool Open() {
        // A failed search is remembered too, so later requests don't probe the hardware again
        // until Close.
        if (_tried) return _haptic != nullptr;
        _tried = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            Debug::EngineLog(LogType::Log, std::string("Haptics: none (") + SDL_GetError() + ")");
            return false;
        }
        // Kept apart from _haptic so that Close also shuts the subsystem down when no device was
        // found.
        _initialised = true;
        for (int i = 0; i < SDL_NumHaptics() && !_haptic; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
                _haptic = h;
            else if (h)
                SDL_HapticClose(h);
        }
        if (!_haptic) Debug::EngineLog(LogType::Log, "Haptics: this device has no vibration motor");
        return _haptic != nullptr;
    }

    SDL_Haptic* _haptic = nullptr;
    bool _initialised = false, _tried = false;
};

SdlRumble& Sdl() {
    static SdlRumble sdl;
    return sdl;
}

#ifdef __EMSCRIPTEN__
// The browser's own vibration (SDL's browser build has no haptic driver): only on a touch
// screen, where a phone's browser has a motor behind it. It has no strength, only a length.
// clang-format off
EM_JS(int, rondo_can_vibrate, (), {
    if (typeof navigator != 'object' || typeof navigator.vibrate != 'function') return 0;
    return (navigator.maxTouchPoints || 0) > 0 ? 1 : 0;
});
// clang-format on
EM_JS(int, rondo_vibrate, (int ms), {
    try {
        return navigator.vibrate(ms) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
#endif

// The device's own backend: SDL's haptics, or the browser's.
bool DeviceAvailable() {
#ifdef __EMSCRIPTEN__
    return rondo_can_vibrate() != 0;
#else
    return Application::isMobilePlatform() && Sdl().Available();
#endif
}
bool DevicePlay(float strength, int milliseconds) {
#ifdef __EMSCRIPTEN__
    (void)strength;
    return rondo_vibrate(milliseconds) != 0;
#else
    return Sdl().Play(strength, milliseconds);
#endif
}

// Whether vibrations are asked for at all here: a touch platform, or a browser that vibrates.
bool TouchPlatform() {
#ifdef __EMSCRIPTEN__
    return Application::isMobilePlatform() || rondo_can_vibrate() != 0;
#else
    return Application::isMobilePlatform();
#endif
}

struct RumbleRequests {
    long long count = 0;
};
}  // namespace

long long Rumble::requests() {
    return Engine::HasCurrent() ? Engine::Current().Local<RumbleRequests>().count : 0;
}

bool Rumble::CanVibrate() {
    if (!TouchPlatform()) return false;
    if (_backend) return _backend->Available();
    if (Engine::HasCurrent() && Engine::Current().options().headless) return true;
    return DeviceAvailable();
}

bool Rumble::Play(float strength, int milliseconds) {
    if (!TouchPlatform()) return false;  // nothing on desktop
    strength = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 0.0f;
    milliseconds = std::clamp(milliseconds, 1, 1000);
    if (Engine::HasCurrent()) ++Engine::Current().Local<RumbleRequests>().count;
    // A headless run touches no device: the request is only traced.
    const bool headless = Engine::HasCurrent() && Engine::Current().options().headless;
    bool played = false;
    if (_backend)
        played = _backend->Play(strength, milliseconds);
    else if (!headless)
        played = DevicePlay(strength, milliseconds);
    if (Trace::enabled())
        Trace::Write(
            {{"kind", "haptic"}, {"strength", strength}, {"ms", milliseconds}, {"played", played}});
    return played;
}

// The backend is not deleted here, so it must outlive its use; nullptr returns to SDL.
void Rumble::SetBackend(IRumbleBackend* backend) {
    _backend = backend;
}

void Rumble::Close() {
    Sdl().Close();
}

}  // namespace engine
