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
    // Whether a motor is there to play anything.
    virtual bool Available() { return true; }
};

class Rumble {
public:
    // Asks for a vibration of `strength` (0..1) for `milliseconds` (1..1000); false when none
    // plays (a desktop platform, no motor).
    static bool Play(float strength, int milliseconds);
    // Whether something here can vibrate: the options offer vibration only then. A desktop
    // never can; a phone when it has a motor (a headless run of a touch platform: yes, its
    // requests are traced); the browser where navigator.vibrate exists on a touch screen.
    static bool Available();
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
