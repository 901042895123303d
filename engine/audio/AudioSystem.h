#pragma once
// The audio facility of the engine: the mixer, the output it feeds, the --wav capture and the
// voice trace. Headless runs mix on the main loop, frame by frame, so the DSP clock reaches
// frame round(unscaledTime * rate) at the end of every frame and a run repeats exactly. Windowed
// runs mix on the SDL audio thread, or on a thread of our own pacing real time when the machine
// has no sound device.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/EngineSystem.h"

namespace engine {

class Engine;
class AudioOutput;
class WavWriter;
class ClipCache;

// The output configuration the game reports.
struct AudioConfiguration {
    int sampleRate = 48000;
    std::string speakerMode = "Stereo";
    int dspBufferSize = 512;
    int numRealVoices = 32;
    int numVirtualVoices = 512;
};

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // The system of the running engine, or nullptr (core-only engines).
    static AudioSystem* Instance();
    static AudioConfiguration GetConfiguration();

    AudioEngine& mixer() { return *_mixer; }
    // The decoded clip cache of EngineOptions::clipCache, or null when none is given or it
    // cannot be used (then every clip is decoded from its file).
    const std::shared_ptr<const ClipCache>& clipCache() const { return _clipCache; }
    const AudioConfiguration& configuration() const { return _config; }
    // "offline", "sdl", "worklet" (the browser's) or "null".
    const char* outputName() const;

    void OnFrameEnd() override;
    void OnShutdown() override;
    // Headless: hands every mixed block (interleaved stereo) to `sink`, as the WAV gets it;
    // an empty function stops it.
    void SetMixSink(std::function<void(const float*, int)> sink) { _mixSink = std::move(sink); }

private:
    void WriteTrace();
    void DrainCapture();
    // One warning per underrun the real-time output saw since the last frame.
    void LogUnderruns();
    // The drawn clock waits for the output's latency, which a browser refines as it plays.
    void FollowDeviceLatency();
    // Writes the first `frames` frames of the block to the WAV file; a failure is reported.
    void WriteWav(int frames);

    AudioConfiguration _config;
    std::unique_ptr<AudioEngine> _mixer;
    std::unique_ptr<WavWriter> _wav;
    std::shared_ptr<const ClipCache> _clipCache;
    std::function<void(const float*, int)> _mixSink;
    std::unique_ptr<AudioOutput> _output;  // null when headless
    std::vector<float> _block;
    std::vector<VoiceStartEvent> _starts;
    uint64_t _underrunsLogged = 0;
    double _mixerLead = 0;
    double _deviceLatency = 0;  // what the drawn clock was last given
};

// The global audio pause: every source falls silent and holds its place; the DSP clock runs on.
class AudioListener {
public:
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace engine
