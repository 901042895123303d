#pragma once
// Real-time outputs: the SDL audio device, or a thread that mixes at the pace of a steady clock
// when there is no device. Either one calls the mixer from its own thread and hands a copy of
// the mixed frames to the game thread for --wav.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

// Single-producer, single-consumer float queue: the mixing thread writes, the game thread reads.
class SampleRing {
public:
    explicit SampleRing(size_t capacity) : _data(capacity) {}
    // Writes what fits; the rest is counted as dropped.
    void Write(const float* samples, size_t count);
    // Reads up to `count` samples into `out`.
    size_t Read(float* out, size_t count);
    size_t dropped() const { return _dropped.load(std::memory_order_relaxed); }

private:
    std::vector<float> _data;
    std::atomic<size_t> _head{0}, _tail{0};  // monotonic counts of written and read samples
    std::atomic<size_t> _dropped{0};
};

class AudioOutput {
public:
    // The SDL device when one opens, else the null output (with one log line saying so).
    static std::unique_ptr<AudioOutput> Open(AudioEngine& mixer, bool capture);
    virtual ~AudioOutput() = default;
    virtual const char* name() const = 0;
    // Stops mixing; the capture ring stays readable.
    virtual void Stop() = 0;
    // The ring of mixed samples for --wav, or null when not capturing.
    SampleRing* capture() { return _capture.get(); }
    // Seconds from a mixed block to its sound, as far as the backend tells: the device's buffer
    // and one more for an SDL device, 0 for the null output.
    virtual double latency() const { return 0; }

protected:
    AudioOutput(AudioEngine& mixer, bool capture);
    // Mixes a block for the device and re-anchors the DSP clock on it; an output that counts its
    // own underruns asks the clock not to judge them.
    void MixBlock(float* out, int frames, bool judgeUnderruns = true);

    AudioEngine& _mixer;
    std::unique_ptr<SampleRing> _capture;
};

}  // namespace engine
