/*
 * Gathers device and scripted input in one queue and applies it at the start of a frame.
 * HandleSdlEvent converts an SDL event to camera pixels, a touch number or a key and queues it;
 * the script adds its events in OnFrameStart. There BeginFrame ages the last frame's state, then
 * Apply updates keys, mouse and touches, passes pointer events to the EventSystem and traces them.
 * Queued presses and releases are limited to one per pointer or key in a frame; the queue stops at
 * a second one and goes on in the next frame. Mouse buttons other than the primary one bypass the
 * queue.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include "engine/core/DspClock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/ControlRegistry.h"
#include "engine/input/ScreenMapping.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/EventPump.h"

namespace engine {

namespace {

using Installed = CurrentSystem<InputSystem>;

// Keys share the once-per-frame rule with pointers under their own channel numbers.
constexpr int KEY_CHANNEL = 1000;

// Space, the fourth KeyCode with value 3, gets channel 1003. Pointers use their own ids, negative
// for the mouse and counted from 0 for touches, so the two ranges stay apart while touch numbers
// are below 1000.
int Channel(const RawInputEvent& e) {
    bool key = e.kind == RawInputEvent::Kind::KeyDown || e.kind == RawInputEvent::Kind::KeyUp;
    return key ? KEY_CHANNEL + static_cast<int>(e.key) : e.pointerId;
}

// The other kinds, such as moves and focus changes, may come any number of times in a frame.
bool IsTransition(const RawInputEvent& e) {
    return e.IsPointerTransition() || e.kind == RawInputEvent::Kind::KeyDown ||
           e.kind == RawInputEvent::Kind::KeyUp;
}

// The system's back key counts as Escape. Keys not listed become None, which HandleSdlEvent drops.
KeyCode FromSdl(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_F12:
            return KeyCode::F12;
        default:
            return KeyCode::None;
    }
}

// These names go into the trace as the value of "key", so whatever reads traces depends on their
// spelling.
const char* KeyName(KeyCode k) {
    switch (k) {
        case KeyCode::Escape:
            return "escape";
        case KeyCode::Return:
            return "return";
        case KeyCode::Space:
            return "space";
        case KeyCode::Backspace:
            return "backspace";
        case KeyCode::LeftArrow:
            return "left";
        case KeyCode::RightArrow:
            return "right";
        case KeyCode::UpArrow:
            return "up";
        case KeyCode::DownArrow:
            return "down";
        case KeyCode::F12:
            return "f12";
        default:
            return "none";
    }
}

}  // namespace

InputSystem::InputSystem() {
    Installed::Set(this);
    _queue.reserve(64);
    _touches.reserve(10);
    _transitioned.reserve(16);
    // The event system keeps this raw pointer; the raycaster is a member here.
    _events.AddRaycaster(&_physicsRaycaster);
}

InputSystem::~InputSystem() {
    Installed::Clear(this);
}

InputSystem* InputSystem::Current() {
    return Installed::Get();
}

void InputSystem::OnShutdown() {
    // The subscribed callback captures `this`, so it has to go before the system does; the same
    // holds for the trace observer.
    _pump.Unsubscribe();
    if (_script.waitsForTrace()) engine::Trace::Observe({});
}

void InputSystem::ListenToEventPump() {
    // Without a pump no device events arrive, and scripted input still works.
    if (auto* pump = EventPump::Instance())
        _pump = pump->sdlEvent.Subscribe([this](const SDL_Event& e) { HandleSdlEvent(e); });
}

void InputSystem::LoadScript(const std::string& path) {
    _hasScript = _script.Load(path);
    if (!_hasScript) return;
    // A script that waits for trace lines is shown each one with the unscaled time at which it was
    // written.
    if (_script.waitsForTrace())
        engine::Trace::Observe(
            [this](const TraceRecord& line) { _script.See(line, Time::unscaledTime()); });
    // Aiming needs current rectangles even when no trace is written, and the registry would
    // otherwise skip its updates.
    if (ControlRegistry* controls = ControlRegistry::Current();
        controls && _script.aimsAtControls())
        controls->Track();
}

void InputSystem::LoadScriptText(const std::string& text, const std::string& name) {
    _hasScript = _script.Parse(text, name);
}

int InputSystem::TouchIdFor(int64_t finger, bool create) {
    // A touch's number is its index in this list, and -1 marks a free place. When fingers hold 0
    // and 1 and the first lifts, the next finger gets 0 again.
    for (size_t i = 0; i < _fingerIds.size(); ++i)
        if (_fingerIds[i] == finger) return static_cast<int>(i);
    // A motion or release of a finger whose press wasn't seen has no number; the caller drops it.
    if (!create) return -1;
    // The lowest free number, as phones number their touches.
    for (size_t i = 0; i < _fingerIds.size(); ++i) {
        if (_fingerIds[i] == -1) {
            _fingerIds[i] = finger;
            return static_cast<int>(i);
        }
    }
    _fingerIds.push_back(finger);
    return static_cast<int>(_fingerIds.size() - 1);
}

namespace {
// Mouse positions come in window points, cameras count their own pixels (drawable pixels, which
// differ from points on scaled high-DPI displays): bring the mouse into the camera's pixels, as
// touches are.
Vector2 MouseToCameraPixels(uint32_t windowId, int x, int y, const IScreenMapping& screen) {
    // Stays 0 when the window isn't found, and the scale then falls back to 1.
    int width = 0, height = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId))
        SDL_GetWindowSize(window, &width, &height);
    // A window 800 points wide drawn with 1600 pixels gives a factor of 2, so x = 100 becomes 200.
    float sx =
        width > 0 ? static_cast<float>(screen.pixelWidth()) / static_cast<float>(width) : 1.0f;
    float sy =
        height > 0 ? static_cast<float>(screen.pixelHeight()) / static_cast<float>(height) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}
}  // namespace

void InputSystem::HandleSdlEvent(const SDL_Event& e) {
    using K = RawInputEvent::Kind;
    RawInputEvent r;
    const IScreenMapping& screen = ScreenMapping::Main();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;  // touches come as touches
            // Side buttons fall under 2 as well, together with the middle one.
            int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                         : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                               : 2;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (button != 0) {
                // Only the primary button drives pointer events; the others are state only.
                auto& state = _mouse[static_cast<size_t>(button)];
                state = down ? static_cast<uint8_t>(state | HELD | WENT_DOWN)
                             : static_cast<uint8_t>((state & ~HELD) | WENT_UP);
                return;
            }
            r.kind = down ? K::PointerDown : K::PointerUp;
            r.screen = MouseToCameraPixels(e.button.windowID, e.button.x, e.button.y, screen);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            r.kind = K::PointerMove;
            r.screen = MouseToCameraPixels(e.motion.windowID, e.motion.x, e.motion.y, screen);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            r.kind = e.type == SDL_FINGERDOWN ? K::PointerDown
                     : e.type == SDL_FINGERUP ? K::PointerUp
                                              : K::PointerMove;
            r.pointerId =
                TouchIdFor(static_cast<int64_t>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            // The finger has no number: its press never came through here.
            if (r.pointerId < 0) return;
            // SDL gives finger positions as fractions of the window: 0.5 on a screen 1080 pixels
            // wide is 540.
            r.screen = {e.tfinger.x * static_cast<float>(screen.pixelWidth()),
                        e.tfinger.y * static_cast<float>(screen.pixelHeight())};
            // The number is free at once, though the release still waits in the queue. A new
            // finger may take it straight away: its press shares the channel and so waits for the
            // frame after the release.
            if (e.type == SDL_FINGERUP) _fingerIds[static_cast<size_t>(r.pointerId)] = -1;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat would otherwise report a held key as pressed again and again.
            if (e.key.repeat) return;
            r.key = FromSdl(e.key.keysym.sym);
            if (r.key == KeyCode::None) return;
            r.kind = e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                r.kind = K::Focus;
                // True means focus gained here, while for Pause below true means the application
                // goes away.
                r.value = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED) {
                r.kind = K::Pause;
                r.value = e.window.event == SDL_WINDOWEVENT_MINIMIZED;
            } else {
                return;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            r.kind = K::Pause;
            r.value = e.type == SDL_APP_WILLENTERBACKGROUND;
            break;
        default:
            return;
    }
    // Only pointer events are held back; keys, focus and pause pass. The check comes after the
    // switch, so finger numbers are kept up to date meanwhile.
    if (_devicePointersHeld &&
        (r.kind == K::PointerDown || r.kind == K::PointerMove || r.kind == K::PointerUp))
        return;
    // SDL stamps events in milliseconds of its own clock: the same moment on the wall clock.
    const double ago = static_cast<double>(SDL_GetTicks() - e.common.timestamp) / 1000.0;
    // An event stamped 5000 and handled at tick 5016 happened 0.016 seconds ago. The clamp keeps
    // it from lying in the future or more than a second back.
    r.wallTime = DspClock::WallSeconds() - std::clamp(ago, 0.0, 1.0);
    Push(r);
}

void InputSystem::BeginFrame() {
    // Drops the went-down and went-up marks of the last frame; only HELD lives on.
    for (auto& k : _keys) k &= HELD;
    for (auto& m : _mouse) m &= HELD;
    // An ended touch was kept for the frame it ended in, so that the game could read it, and
    // leaves the list now.
    std::erase_if(_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : _touches) {
        // A finger that sends nothing this frame stays Stationary; Apply changes the phase when it
        // moves or lifts.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    _transitioned.clear();
}

bool InputSystem::TransitionedThisFrame(int channel) const {
    return std::find(_transitioned.begin(), _transitioned.end(), channel) != _transitioned.end();
}

void InputSystem::MarkTransition(int channel) {
    _transitioned.push_back(channel);
}

void InputSystem::OnFrameStart() {
    // Has to come before any event is applied, or it would wipe the marks those events set.
    BeginFrame();
    // Scripted events join behind what the queue already holds.
    if (_hasScript) _script.Emit(Time::unscaledTime(), _queue);
    size_t n = 0;
    for (; n < _queue.size(); ++n) {
        const RawInputEvent& e = _queue[n];
        // For a tap whose press and release arrive together, the press is applied now and the
        // release in the next frame, so the game sees the button held for a frame. Stopping the
        // whole queue, not just this channel, keeps all events in order.
        if (IsTransition(e)) {
            // Its press or release came this frame: the rest waits for the next frame.
            if (TransitionedThisFrame(Channel(e))) break;
            MarkTransition(Channel(e));
        }
        // A push may move the queue's storage and leave `e` dangling. Events queued this way are
        // still reached by this loop, which reads the size each round.
        RawInputEvent copy = e;  // handlers may queue more
        Apply(copy);
    }
    // Takes off the applied events only; the rest keep their order for the next frame.
    _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(n));
}

// The frame's DSP instant (headless its unscaled time, with a device the estimate plus the
// lead), less how long before the frame the event happened.
double InputSystem::PressInstant(const RawInputEvent& e) {
    // With the frame at 20.0 and an event 0.016 seconds old the result is 19.984. A script time
    // wins over a wall time; a negative one counts as not set, and with neither the frame's own
    // instant is returned.
    const bool device = DspClock::anchored();
    const double frame = device ? Time::dspTime() : Time::unscaledTime();
    double ago = 0;
    if (e.scriptTime >= 0)
        ago = Time::unscaledTime() - e.scriptTime;
    else if (e.wallTime >= 0)
        ago = DspClock::WallSeconds() - e.wallTime;
    return frame - std::clamp(ago, 0.0, 1.0);
}

void InputSystem::Apply(const RawInputEvent& e) {
    using K = RawInputEvent::Kind;
    auto touch = [&]() -> Touch* {
        for (auto& t : _touches)
            if (t.fingerId == e.pointerId) return &t;
        return nullptr;
    };
    switch (e.kind) {
        case K::PointerDown:
            if (e.pointerId < 0) {
                // State changes before the handlers are called, so a handler that reads Input
                // already finds the button down.
                _mouse[0] |= HELD | WENT_DOWN;
                _mousePosition = e.screen;
            } else if (!touch()) {
                _touches.push_back({e.pointerId, e.screen, {}, TouchPhase::Began, 1});
            }
            // Valid just while the press handlers run; -1 afterwards marks that no press is being
            // handled.
            _pressDsp = PressInstant(e);
            _events.PointerDown(e.pointerId, e.screen);
            _pressDsp = -1;
            break;
        case K::PointerMove:
            if (e.pointerId < 0) {
                _mousePosition = e.screen;
            } else if (Touch* t = touch()) {
                // Adds up over the frame, so moves of 3 and 4 pixels make 7. It needs the old
                // position and so comes before the overwrite.
                t->deltaPosition += e.screen - t->position;
                t->position = e.screen;
                // A touch that moves in its first frame stays Began, so the game can't miss its
                // start.
                if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
            }
            _events.PointerMove(e.pointerId, e.screen);
            break;
        case K::PointerUp:
            if (e.pointerId < 0) {
                _mouse[0] = static_cast<uint8_t>((_mouse[0] & ~HELD) | WENT_UP);
                _mousePosition = e.screen;
            } else if (Touch* t = touch()) {
                t->deltaPosition += e.screen - t->position;
                t->position = e.screen;
                // The touch stays listed until the next BeginFrame. A new press with the same
                // number comes in a later frame, when this one is gone.
                t->phase = TouchPhase::Ended;
            }
            _events.PointerUp(e.pointerId, e.screen);
            break;
        case K::KeyDown:
            _keys[static_cast<size_t>(e.key)] |= HELD | WENT_DOWN;
            break;
        case K::KeyUp: {
            auto& k = _keys[static_cast<size_t>(e.key)];
            k = static_cast<uint8_t>((k & ~HELD) | WENT_UP);
            break;
        }
        case K::Focus:
            Engine::Current().SetFocus(e.value);
            break;
        case K::Stall:
            Engine::Current().Stall(e.seconds);
            break;
        case K::Pause:
            Engine::Current().SetPause(e.value);
            break;
    }
    // Presses, releases and keys, scripted or real (the browser build's test reads real taps).
    if (e.kind != K::PointerMove && e.kind != K::KeyUp) Trace(e);
    // Listeners hear of moves too, which aren't traced, and are called after the handlers have
    // run.
    if (e.kind == K::PointerDown || e.kind == K::PointerMove || e.kind == K::PointerUp)
        _pointerApplied.Invoke(e, PressInstant(e));
}

void InputSystem::Trace(const RawInputEvent& e) {
    // Inside this class plain `Trace` names the method, hence the `engine::` prefix for the trace
    // itself.
    if (!engine::Trace::enabled()) return;
    using K = RawInputEvent::Kind;
    TraceRecord r;
    r["kind"] = "input";
    r["frame"] = Time::frameCount();
    r["time"] = Time::unscaledTime();
    switch (e.kind) {
        case K::PointerDown:
        case K::PointerUp: {
            r["event"] = e.kind == K::PointerDown ? "down" : "up";
            r["pointer"] = e.pointerId;
            r["screen"] = {e.screen.x, e.screen.y};
            Vector3 w = ScreenMapping::Main().ScreenToWorldPoint(e.screen);
            r["world"] = {w.x, w.y};
            // Reads the hit left by the raycast in PointerDown or PointerUp, so tracing has to
            // follow the handling of the event.
            const PointerEventData* d = _events.GetPointer(e.pointerId);
            GameObject* hit =
                EventSystem::HandlerObject(d ? d->pointerCurrentRaycast.get() : nullptr);
            r["hit"] = hit ? hit->name() : "";
            // Everything under the pointer, whether it takes pointer events or not.
            Physics2D::PointerRaycast({w.x, w.y}, _traceHits, Physics2D::ALL_LAYERS);
            TraceValue under = TraceValue::array();
            for (Collider2D* c : _traceHits) under.push_back(c->gameObject().name());
            r["under"] = std::move(under);
            break;
        }
        case K::KeyDown:
            r["event"] = "key";
            r["key"] = KeyName(e.key);
            break;
        case K::Focus:
        case K::Pause:
            r["event"] = e.kind == K::Focus ? "focus" : "pause";
            r["value"] = e.value;
            break;
        case K::Stall:
            r["event"] = "stall";
            r["seconds"] = e.seconds;
            break;
        // Moves and key releases have no trace line.
        default:
            return;
    }
    engine::Trace::Write(r);
}

// After the event pump, before everything else in the frame.
RONDO_ENGINE_MODULE(Input, 10, [](Engine& e) {
    auto& input = e.AddSystem<InputSystem>();
    // Must be in place before the script is loaded, because LoadScript looks it up to turn on
    // tracking.
    e.AddSystem<ControlRegistry>();
    e.ClaimOption("--input");
    // A headless run takes nothing from devices, so its input doesn't depend on the machine it
    // runs on.
    if (!e.options().headless) input.ListenToEventPump();
    // When both are given, the file wins over the inline script.
    if (!e.options().inputFile.empty())
        input.LoadScript(e.options().inputFile);
    else if (!e.options().inputScript.empty())
        input.LoadScriptText(e.options().inputScript, "the author's solve");
});

}  // namespace engine
