#include "engine/audio/WorkletOutput.h"

#ifdef __EMSCRIPTEN__

#include <cmath>

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include "engine/core/DspClock.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The page's side is app/web/audio.js; these only reach its functions.
// clang-format off
EM_JS(int, rondo_worklet_why, (char* out, int size), {
    var why = Module.rondoWorkletWhy();
    stringToUTF8(why, out, size);
    return why.length;
});
EM_JS(int, rondo_worklet_rate, (), { return Module.rondoAudio.context.sampleRate; });
EM_JS(void, rondo_worklet_release, (), { Module.rondoWorkletRelease(); });
EM_JS(int, rondo_worklet_running, (), {
    return Module.rondoAudio.context.state === 'running' ? 1 : 0;
});
EM_JS(double, rondo_worklet_played, (), { return Module.rondoWorkletPlayed(); });
EM_JS(int, rondo_worklet_dry, (), { return Module.rondoAudio.dry ? 1 : 0; });
EM_JS(void, rondo_worklet_post, (const float* samples, int frames), {
    Module.rondoWorkletPost(samples, frames);
});
EM_JS(void, rondo_worklet_flush, (), { Module.rondoWorkletFlush(); });
EM_JS(void, rondo_worklet_prime, (int frames), { Module.rondoWorkletPrime(frames); });
EM_JS(void, rondo_worklet_hold, (), { Module.rondoWorkletHold(); });
EM_JS(double, rondo_worklet_latency, (int part), {
    var c = Module.rondoAudio.context;
    return (part === 0 ? c.baseLatency : c.outputLatency) || 0;
});
// Underruns the worklet has come out of, the silent frames they cost, and where the last began.
EM_JS(int, rondo_worklet_underruns, (), { return Module.rondoWorkletUnderruns(); });
EM_JS(double, rondo_worklet_silent_frames, (), { return Module.rondoAudio.silentFrames; });
EM_JS(double, rondo_worklet_dry_at, (), { return Module.rondoAudio.dryAt; });
// clang-format on

}  // namespace

// The DSP clock as the game reads it now, for the page's tests and console
// (Module.rondoAudioStats().dsp).
extern "C" EMSCRIPTEN_KEEPALIVE double rondo_dsp_clock() {
    return DspClock::MixerNow();
}

std::unique_ptr<AudioOutput> WorkletOutput::Open(AudioEngine& mixer, bool capture,
                                                 std::string& why) {
    char text[256];
    if (rondo_worklet_why(text, sizeof text) > 0) {
        why = text;
        return nullptr;
    }
    if (rondo_worklet_rate() != mixer.sampleRate()) {
        why = Format("the page's audio runs at {0} Hz, the mixer at {1} Hz", rondo_worklet_rate(),
                     mixer.sampleRate());
        rondo_worklet_release();
        return nullptr;
    }
    return std::unique_ptr<AudioOutput>(new WorkletOutput(mixer, capture));
}

WorkletOutput::WorkletOutput(AudioEngine& mixer, bool capture) : AudioOutput(mixer, capture) {
    _chunk.resize(static_cast<size_t>(CHUNK_FRAMES) * AudioEngine::CHANNELS);
    SetLead(rondo_worklet_latency(0) + rondo_worklet_latency(1));
    Debug::EngineLog(
        LogType::Log,
        Format("Audio: sound through the page's AudioWorklet: {0} Hz, 2 channels, 32-bit float, "
               "mixed {1:f1} ms ahead in {2}-frame chunks (a stalled main thread's reserve); "
               "latency about {3:f1} ms with the browser's own",
               mixer.sampleRate(), 1000.0 * static_cast<double>(_lead) / mixer.sampleRate(),
               CHUNK_FRAMES, 1000 * _latency));
    _timer = emscripten_set_interval([](void* self) { static_cast<WorkletOutput*>(self)->Pump(); },
                                     4, this);
}

void WorkletOutput::SetLead(double browserLatency) {
    _browserLatency = browserLatency;
    const double rate = _mixer.sampleRate();
    const auto chunks =
        static_cast<int64_t>(std::ceil((STALL_SECONDS + browserLatency) * rate / CHUNK_FRAMES));
    _lead = (chunks + 1) * CHUNK_FRAMES;
    _latency = static_cast<double>(_lead) / rate + browserLatency;
    // It starts with what a topped-up lead holds at the least.
    rondo_worklet_prime(static_cast<int>(_lead - CHUNK_FRAMES));
}

WorkletOutput::~WorkletOutput() {
    Stop();
}

void WorkletOutput::Stop() {
    if (_timer == 0) return;
    emscripten_clear_interval(_timer);
    _timer = 0;
    rondo_worklet_flush();
    DspClock::Unanchor();
}

void WorkletOutput::Pump() {
    if (!rondo_worklet_running()) {
        // Suspended (a hidden page, or no tap yet): nothing is heard, so the clock stands, and
        // the worklet waits for its lead when the context runs again (a page coming back is
        // busy with its first frames).
        if (DspClock::anchored()) DspClock::Hold();
        if (!_suspended) rondo_worklet_hold();
        _suspended = true;
        return;
    }
    _suspended = false;
    FollowLatency();
    NoteUnderruns();
    const auto played = static_cast<int64_t>(rondo_worklet_played());
    while (_posted + CHUNK_FRAMES <= played + _lead) {
        MixBlock(_chunk.data(), CHUNK_FRAMES, false);
        _posted += CHUNK_FRAMES;
        rondo_worklet_post(_chunk.data(), CHUNK_FRAMES);
    }
    // Until the worklet holds its lead (at the start, after running dry) nothing is heard: the
    // clock stands, and takes the pace afresh from the first chunk mixed once it plays, instead
    // of running ahead of what is heard by the wait.
    if (rondo_worklet_dry()) DspClock::Hold();
}

void WorkletOutput::FollowLatency() {
    const double base = rondo_worklet_latency(0), output = rondo_worklet_latency(1);
    // The browser refines its output latency as it plays: followed past a millisecond.
    if (std::abs(base + output - _browserLatency) > 0.001) SetLead(base + output);
    if (_loggedRunning) return;
    _loggedRunning = true;
    Debug::EngineLog(
        LogType::Log,
        Format("Audio: the page's audio runs; the browser adds {0:f1} ms (base) and "
               "{1:f1} ms (output): mixed {2:f1} ms ahead, latency about {3:f1} ms",
               1000 * base, 1000 * output,
               1000.0 * static_cast<double>(_lead) / _mixer.sampleRate(), 1000 * _latency));
}

void WorkletOutput::NoteUnderruns() {
    const int count = rondo_worklet_underruns();
    if (count <= _underrunsNoted) return;
    const double silent = rondo_worklet_silent_frames();
    const double gap = (silent - _silentNoted) / _mixer.sampleRate() / (count - _underrunsNoted);
    for (; _underrunsNoted < count; ++_underrunsNoted)
        DspClock::NoteUnderrun(rondo_worklet_dry_at() / _mixer.sampleRate(), gap);
    _silentNoted = silent;
}

}  // namespace engine

#endif
