/*
 * Owns the mixer for one engine run and connects it to the device, the WAV file, the trace and the
 * visual clock. With a device, the output mixes on its own and the end of each frame collects the
 * captured samples, reports underruns and follows the latency. Headless, the end of the frame does
 * the mixing itself, up to the frame's time. Both ways share _block as the buffer that WriteWav
 * reads from. Shutdown has a strict order, because the output uses the mixer until it is stopped.
 */
#include "engine/audio/AudioSystem.h"

#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/ClipCache.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/DspClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/VisualClock.h"

namespace engine {

namespace {
using Installed = CurrentSystem<AudioSystem>;
// AudioListener.pause of this run: every engine starts unpaused.
struct ListenerPause {
    bool paused = false;
};
}  // namespace

AudioSystem::AudioSystem(Engine& engine) {
    const AudioSettings& s = engine.settings().audio;
    AudioEngineSettings mix{s.sampleRate, s.dspBufferSize, s.realVoices, s.virtualVoices};
    mix.masterCeilingDb = s.masterCeiling;
    _mixer = std::make_unique<AudioEngine>(mix);
    // Read back from the mixer, so the configuration and the block size follow the settings it
    // really uses.
    const AudioEngineSettings& used = _mixer->settings();
    _config = {used.sampleRate, "Stereo", used.dspBufferSize, used.realVoices, used.virtualVoices};
    if (s.speakerMode != "Stereo")
        Debug::EngineLog(LogType::Warning, "Audio: speaker mode '" + s.speakerMode +
                                               "' is not supported, using Stereo");
    // Done before the output opens, so a pause set earlier in this run already holds for the first
    // block.
    _mixer->SetPaused(engine.Local<ListenerPause>().paused);
    _block.resize(static_cast<size_t>(used.dspBufferSize) * AudioEngine::CHANNELS);
    _starts.reserve(4096);
    Installed::Set(this);
    // The underrun count does not start with this object, so those counted earlier are skipped.
    _underrunsLogged = DspClock::underrunCount();

    if (const std::string& cache = engine.options().clipCache; !cache.empty()) {
        std::string error;
        _clipCache = ClipCache::Open(cache, error);
        if (!_clipCache)
            Debug::EngineLog(LogType::Warning, "Audio: the clip cache '" + cache +
                                                   "' cannot be used (" + error +
                                                   "); clips are decoded from their files");
    }

    // The file is opened before the output, which needs to know whether to capture. If opening
    // fails, _wav is null and no ring is made.
    const std::string& wavPath = engine.options().wavFile;
    if (!wavPath.empty()) {
        _wav = std::make_unique<WavWriter>();
        std::string error;
        if (!_wav->Open(wavPath, used.sampleRate, AudioEngine::CHANNELS, error)) {
            Debug::EngineLog(LogType::Error, error);
            _wav.reset();
        }
    }
    if (!engine.options().headless) _output = AudioOutput::Open(*_mixer, _wav != nullptr);
    // What is drawn waits for the sound: the frame runs the mixer lead ahead of the device, and
    // the device plays its buffers later still. Headless, the WAV frame is the instant itself.
    _mixerLead = s.mixerLead;
    // A device latency of 0.0213 s and a mixer lead of 0.01 s delay the visuals by 0.0313 s.
    _deviceLatency = _output ? _output->latency() + s.mixerLead : 0;
    VisualClock::SetDeviceLatency(_deviceLatency);
}

AudioSystem::~AudioSystem() {
    OnShutdown();
}

AudioSystem* AudioSystem::Instance() {
    return Installed::Get();
}

AudioConfiguration AudioSystem::GetConfiguration() {
    // Prefers the values in use. Without an audio system it falls back to what the engine's
    // settings ask for, and without an engine to the defaults.
    if (AudioSystem* audio = Installed::Get()) return audio->_config;
    AudioConfiguration c;
    if (Engine::HasCurrent()) {
        const AudioSettings& s = Engine::Current().settings().audio;
        c = {s.sampleRate, s.speakerMode, s.dspBufferSize, s.realVoices, s.virtualVoices};
    }
    return c;
}

const char* AudioSystem::outputName() const {
    return _output ? _output->name() : "offline";
}

void AudioSystem::OnFrameEnd() {
    if (!_output) {
        // Offline: mix exactly up to this frame's end on the unscaled clock.
        const int64_t target = std::llround(Time::unscaledTime() * _mixer->sampleRate());
        const int block = _mixer->settings().dspBufferSize;
        while (_mixer->mixedFrames() < target) {
            const int n =
                static_cast<int>(std::min<int64_t>(block, target - _mixer->mixedFrames()));
            _mixer->Mix(_block.data(), n);
            WriteWav(n);
            if (_mixSink) _mixSink(_block.data(), n);
        }
    } else {
        DrainCapture();
        LogUnderruns();
        FollowDeviceLatency();
    }
    WriteTrace();
}

// The output is asked again every frame, and the visual clock is told only when the sum has
// changed.
void AudioSystem::FollowDeviceLatency() {
    const double latency = _output->latency() + _mixerLead;
    if (latency == _deviceLatency) return;
    _deviceLatency = latency;
    VisualClock::SetDeviceLatency(latency);
}

void AudioSystem::LogUnderruns() {
    const uint64_t seen = DspClock::underrunCount();
    if (seen <= _underrunsLogged) return;
    // Only the newest UNDERRUN_RING entries can still be read. If that were 64, 70 new underruns
    // would give one line for the 6 lost ones and then 64 single lines.
    if (seen - _underrunsLogged > DspClock::UNDERRUN_RING) {
        Debug::EngineLog(LogType::Warning,
                         Format("Audio: {0} underruns not shown",
                                seen - _underrunsLogged - DspClock::UNDERRUN_RING));
        _underrunsLogged = seen - DspClock::UNDERRUN_RING;
    }
    for (; _underrunsLogged < seen; ++_underrunsLogged) {
        const DspClock::Underrun u = DspClock::underrun(_underrunsLogged);
        Debug::EngineLog(LogType::Warning,
                         Format("Audio: underrun at DSP time {0:f3} s: the device had nothing to "
                                "play for {1:f1} ms",
                                u.dsp, 1000 * u.gap));
    }
}

void AudioSystem::DrainCapture() {
    SampleRing* ring = _output ? _output->capture() : nullptr;
    if (!_wav || !ring) return;
    size_t n;
    // Reads until the ring is empty, one block at a time. If a write fails midway, WriteWav drops
    // the file and the remaining samples are read and discarded.
    while ((n = ring->Read(_block.data(), _block.size())) > 0)
        WriteWav(static_cast<int>(n / AudioEngine::CHANNELS));
}

// Writes the first frames of _block, so the caller must have filled it just before.
void AudioSystem::WriteWav(int frames) {
    if (!_wav || _wav->Write(_block.data(), frames)) return;
    // A full disk or a device that refuses more: the run reports it and the file stays as far
    // as it was written.
    if (Engine::HasCurrent()) Engine::Current().ReportOutputError(_wav->error());
    _wav.reset();
}

void AudioSystem::WriteTrace() {
    // Runs with tracing off as well, and _starts is emptied either way, so events do not build up
    // from frame to frame.
    _mixer->Collect(_starts);
    if (Trace::enabled()) {
        const double rate = _mixer->sampleRate();
        for (const VoiceStartEvent& e : _starts) {
            TraceRecord r;
            r["kind"] = "voice";
            r["clip"] = e.clip ? e.clip->name() : "";
            r["source"] = e.source;
            r["frame"] = e.frame;
            r["dsp"] = static_cast<double>(e.frame) / rate;
            Trace::Write(r);
        }
    }
    _starts.clear();
}

// Runs once: the destructor calls it again and finds no mixer. The output stops first, so nothing
// is added to the ring while the rest is drained, and it is destroyed before the mixer it refers
// to. The WAV file closes after those last samples, and the final trace still needs the mixer for
// its events and rate.
void AudioSystem::OnShutdown() {
    if (!_mixer) return;
    if (_output) {
        _output->Stop();
        DrainCapture();
        const size_t dropped = _output->capture() ? _output->capture()->dropped() : 0;
        // The ring counts single samples and a stereo frame has two, so 9600 dropped samples are
        // 4800 frames.
        if (dropped > 0)
            Debug::EngineLog(LogType::Warning,
                             "Audio: the WAV file misses " + std::to_string(dropped / 2) +
                                 " frames that the game thread did not collect in time");
        _output.reset();
        VisualClock::SetDeviceLatency(0);
    }
    if (_wav && !_wav->Close() && Engine::HasCurrent())
        Engine::Current().ReportOutputError(_wav->error());
    _wav.reset();
    WriteTrace();
    // From here Instance no longer returns this system, so sources destroyed later find no mixer
    // and leave their voices alone.
    Installed::Clear(this);
    _mixer.reset();
}

bool AudioListener::pause() {
    return Engine::HasCurrent() && Engine::Current().Local<ListenerPause>().paused;
}

void AudioListener::SetPause(bool paused) {
    if (!Engine::HasCurrent()) return;  // nothing plays; the next engine starts unpaused
    // Stored with the engine as well as sent to the mixer, so that an audio system created later
    // in the same run starts with this value.
    Engine::Current().Local<ListenerPause>().paused = paused;
    if (AudioSystem* audio = Installed::Get()) audio->mixer().SetPaused(paused);
}

RONDO_ENGINE_MODULE(audio, 40, [](Engine& engine) {
    engine.AddSystem<AudioSystem>(engine);
    engine.ClaimOption("--wav");
});

}  // namespace engine
