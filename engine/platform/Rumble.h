#pragma once
// Short vibrations, on touch devices only: a phone's vibrator (SDL shows it as a haptic device;
// in the browser, navigator.vibrate where the browser has it on a touch screen) or, failing
// that, nothing. On desktop nothing is opened and nothing plays; a headless run of a
// touch platform traces its requests and touches no device. A test (or another platform layer) can
// put its own backend in.
//
// With a trace open, every request on a touch platform writes
// {"kind": "haptic", "strength", "ms", "played"}: "played" is whether a motor took it.

namespace engine {

class IRumbleBackend {
public:
    virtual ~IRumbleBackend() = default;
    // Plays one vibration; false when there is no motor.
    virtual bool Play(float strength, int milliseconds) = 0;
    // Whether there is a motor to play on.
    virtual bool Available() { return true; }
};

class Rumble {
public:
    // Asks for a vibration of `strength` (0..1) for `milliseconds` (1..1000); false when none
    // plays (a desktop platform, no motor).
    static bool Play(float strength, int milliseconds);
    // Whether a vibration can be felt on this device: never on desktop; on a touch platform
    // when the backend put in has a motor, or SDL finds one (a headless run of a touch platform
    // stands in for a phone: it traces its requests, so it says yes); in the browser where
    // navigator.vibrate exists on a touch screen. Options that vibrate show only when this holds.
    static bool CanVibrate();
    // Replaces SDL's backend until called again with nullptr. Not owned.
    static void SetBackend(IRumbleBackend* backend);
    // Requests made on a touch platform in this run (the running engine's count).
    static long long requests();
    // Lets go of SDL's device (the engine does it when it shuts down).
    static void Close();

private:
    // The device stand-in a test or platform layer puts in: the process's, as the device is.
    static inline IRumbleBackend* _backend = nullptr;
};

}  // namespace engine
