#pragma once
// The engine's clocks, read by game code. Inside FixedUpdate and the physics step, `time`
// and `deltaTime` read the fixed-step clock and step length.

namespace engine {

class Time {
public:
    static double time();          // scaled seconds since start; stops at time scale 0
    static double unscaledTime();  // unscaled seconds since start, in frame steps
    static double deltaTime();     // scaled length of this frame (the fixed step inside one)
    static double unscaledDeltaTime();
    static double fixedTime();       // scaled time of the current or last fixed step
    static double fixedDeltaTime();  // fixed step length, default 0.02 s
    static void SetFixedDeltaTime(double seconds);
    static double timeScale();
    // From 0 to MAX_TIME_SCALE; other values are kept within it.
    static void SetTimeScale(double scale);
    static constexpr double MAX_TIME_SCALE = 100;
    static double maximumDeltaTime();  // longest frame counted, default 1/3 s
    static void SetMaximumDeltaTime(double seconds);
    static long long frameCount();
    static double realtimeSinceStartup();
    static bool inFixedTimeStep();
    // The DSP instant the game reads: inside a fixed step the step's own instant (its fixed time
    // on the DSP clock), elsewhere the frame's. Headless it is the unscaled clock; with a
    // real-time output, the device position estimated at the start of the frame.
    static double dspTime();
};

}  // namespace engine
