#pragma once
// The input system: takes SDL's events in windowed play and the --input script in any run,
// applies them at the start of the frame (before the fixed steps) to the key, mouse and touch
// state that Input reads, hands pointer events to the event system, and sends focus and pause
// to the engine. A press and its release never land in one frame: a release that arrives in the
// frame of its press waits for the next frame, so every press is seen held for a frame.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/input/RawInputEvent.h"
#include "engine/input/ScriptedInput.h"

union SDL_Event;

namespace engine {

class Collider2D;

class InputSystem final : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;

    // The running engine's input system, or nullptr.
    static InputSystem* Current();

    // Starts reading SDL's events from the event pump (windowed play).
    void ListenToEventPump();
    // Plays a script from this file.
    void LoadScript(const std::string& path);
    // Plays a script given as JSON text; `name` stands for its file in messages.
    void LoadScriptText(const std::string& text, const std::string& name);

    void OnFrameStart() override;
    void OnShutdown() override;

    // Queues an event for the next frame start, as a device would.
    void Push(const RawInputEvent& e) { _queue.push_back(e); }
    void HandleSdlEvent(const SDL_Event& e);

    EventSystem& eventSystem() { return _events; }
    // While held, the devices' presses, moves and releases are dropped (a script plays alone:
    // a solve filmed again); keys, focus and pause still come.
    void HoldDevicePointers(bool held) { _devicePointersHeld = held; }
    // Raised after a press, move or release reached the event system, with its DSP instant (a
    // press's as Input::pressDspTime gives it): what a recording of the player's input reads.
    Event<const RawInputEvent&, double>& pointerApplied() { return _pointerApplied; }

    // ---- state read by Input ----------------------------------------------------------------
    bool Key(KeyCode key, uint8_t bit) const {
        return (_keys[static_cast<size_t>(key)] & bit) != 0;
    }
    bool MouseButton(int button, uint8_t bit) const {
        return button >= 0 && button < 3 && (_mouse[static_cast<size_t>(button)] & bit) != 0;
    }
    Vector2 mousePosition() const { return _mousePosition; }
    const std::vector<Touch>& touches() const { return _touches; }
    // The DSP instant of the press being handled, -1 outside one (Input::pressDspTime).
    double pressDsp() const { return _pressDsp; }

    static constexpr uint8_t HELD = 1, WENT_DOWN = 2, WENT_UP = 4;

private:
    void BeginFrame();
    void Apply(const RawInputEvent& e);
    void Trace(const RawInputEvent& e);
    bool TransitionedThisFrame(int pointerId) const;
    void MarkTransition(int pointerId);
    int TouchIdFor(int64_t finger, bool create);
    static double PressInstant(const RawInputEvent& e);

    EventSystem _events;
    PhysicsRaycaster _physicsRaycaster;
    std::vector<Collider2D*> _traceHits;  // scratch for the trace's "under"
    ScriptedInput _script;
    bool _hasScript = false;
    Subscription _pump;
    std::vector<RawInputEvent> _queue;
    std::array<uint8_t, static_cast<size_t>(KeyCode::COUNT)> _keys{};
    std::array<uint8_t, 3> _mouse{};
    Vector2 _mousePosition;
    std::vector<Touch> _touches;
    std::vector<int> _transitioned;   // pointers pressed or released this frame
    std::vector<int64_t> _fingerIds;  // SDL finger id by touch id; -1 free
    double _pressDsp = -1;
    bool _devicePointersHeld = false;
    Event<const RawInputEvent&, double> _pointerApplied;
};

}  // namespace engine
