#pragma once
// The DSP clock: the number of audio frames the mixer has produced, read as seconds. The audio
// thread (or, headless, the main loop) advances it; everyone else only reads it.
//
// A real-time output also anchors the clock to the steady wall clock after every block, so the
// game thread can read a position that moves smoothly between blocks (`Estimate`): the wall
// clock plus the best offset between it and the mixed frames seen lately. The estimate never goes
// backwards and is never behind the frames already mixed, so a note scheduled at or after it is
// always mixed at its own frame.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace engine {

class DspClock {
public:
    // Seconds of audio mixed so far: frames / sampleRate.
    static double time() { return static_cast<double>(frames()) / sampleRate(); }
    static int64_t frames() { return _frames.load(std::memory_order_acquire); }
    static int sampleRate() { return _sampleRate.load(std::memory_order_relaxed); }

    static constexpr int DEFAULT_SAMPLE_RATE = 48000;

    // Audio side. Starts the clock again at frame 0, unanchored, with no underrun counted: every
    // engine does it when it starts (the audio module again with its own rate), so nothing of an
    // earlier run in the process is read. The clock stays the process's, as the audio device it
    // stands for is: the audio thread reads and advances it without a lock.
    static void Reset(int sampleRate);
    static void Advance(int64_t count) { _frames.fetch_add(count, std::memory_order_acq_rel); }

    // ---- real-time outputs ---------------------------------------------------------------
    // Audio thread, after each block of `blockFrames` it handed to the device: re-anchors the
    // estimate and notes an underrun when the device must have run dry before this block.
    static void Anchor(int blockFrames) { Anchor(blockFrames, WallSeconds()); }
    static void Anchor(int blockFrames, double wallSeconds);
    // For an output that sees its own dropouts (the browser's worklet counts the frames it had
    // nothing for): re-anchors the estimate after a block without judging underruns, and notes
    // one the output saw, at DSP time `dsp`, `gapSeconds` long.
    static void Reanchor(double wallSeconds);
    static void NoteUnderrun(double dsp, double gapSeconds);
    // The device stopped playing (a suspended browser context, a phone's paused app): the
    // estimate stands where it is instead of running on with the wall clock, and the next block
    // anchors it afresh, so the time the device stood still is not owed afterwards.
    static void Hold() { _held.store(true, std::memory_order_release); }
    static bool held() { return _held.load(std::memory_order_acquire); }
    // Game thread: the smooth estimate of time() now. Only meaningful while anchored.
    static double Estimate() { return Estimate(WallSeconds()); }
    static double Estimate(double wallSeconds);
    // The earliest instant at which a play asked for now still starts exactly: what the mixer
    // has reached (estimated with a real-time output).
    static double MixerNow() { return anchored() ? Estimate() : time(); }
    // Whether a real-time output anchors the clock (false headless and after Stop).
    static bool anchored() { return _anchored.load(std::memory_order_acquire); }
    static void Unanchor() { _anchored.store(false, std::memory_order_release); }

    // Seconds on the steady wall clock (any fixed origin).
    static double WallSeconds();

    // Underruns the real-time output has seen: how many, and the last ones (game thread reads).
    struct Underrun {
        double dsp = 0;  // the DSP time of the block that came late
        double gap = 0;  // seconds the device had nothing to play
    };
    static constexpr int UNDERRUN_RING = 16;
    static uint64_t underrunCount() { return _underruns.load(std::memory_order_acquire); }
    static Underrun underrun(uint64_t index) {
        const size_t i = index % UNDERRUN_RING;
        return {_underrunDsp[i].load(std::memory_order_relaxed),
                _underrunGap[i].load(std::memory_order_relaxed)};
    }

private:
    static inline std::atomic<int64_t> _frames{0};
    static inline std::atomic<int> _sampleRate{DEFAULT_SAMPLE_RATE};

    static inline std::atomic<bool> _anchored{false};
    static inline std::atomic<bool> _held{false};
    static inline std::atomic<double> _offset{0};  // estimate = wall + _offset
    // Audio thread only.
    static inline double _filtered = 0, _lastAnchorWall = 0, _queueEnd = 0;
    static inline int _blocksSinceReset = 0;
    // Game thread only.
    static inline double _lastEstimate = 0;

    static inline std::atomic<uint64_t> _underruns{0};
    static inline std::atomic<double> _underrunDsp[UNDERRUN_RING]{};
    static inline std::atomic<double> _underrunGap[UNDERRUN_RING]{};
};

}  // namespace engine
