/*
 * Drives the mixer in real time and hands its blocks to whatever can play them. Open tries the
 * worklet in a browser build, then an SDL device, then the null output, and returns the first that
 * starts. SDL's callback and the null output's timer or thread both end in MixBlock, which mixes,
 * re-anchors the DSP clock and copies the block into the capture ring. The ring is how those
 * samples reach the game thread, and the Stop methods here end the mixing before they unanchor the
 * clock.
 */
#include "engine/audio/AudioOutput.h"

#include <algorithm>
#include <chrono>

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#endif

#include "engine/audio/WorkletOutput.h"
#include "engine/core/DspClock.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

// Both counters only grow and the modulo finds the slot, so head minus tail is the number of
// samples held. With 8 slots, head 10 and tail 4, six are held and two are free: a write of five
// fills slots 2 and 3 and counts three as dropped. It never waits, so a slow reader cannot hold up
// the mixing.
void SampleRing::Write(const float* samples, size_t count) {
    const size_t head = _head.load(std::memory_order_relaxed);
    const size_t tail = _tail.load(std::memory_order_acquire);
    const size_t room = _data.size() - (head - tail);
    const size_t n = std::min(count, room);
    for (size_t i = 0; i < n; ++i) _data[(head + i) % _data.size()] = samples[i];
    // Release order publishes the samples before the new head, paired with the acquire load in
    // Read. Without it the reader could see the count before the data.
    _head.store(head + n, std::memory_order_release);
    if (n < count) _dropped.fetch_add(count - n, std::memory_order_relaxed);
}

size_t SampleRing::Read(float* out, size_t count) {
    const size_t tail = _tail.load(std::memory_order_relaxed);
    const size_t head = _head.load(std::memory_order_acquire);
    const size_t n = std::min(count, head - tail);
    for (size_t i = 0; i < n; ++i) out[i] = _data[(tail + i) % _data.size()];
    // Frees the slots for Write only after they have been copied out, so the writer cannot
    // overwrite a sample that is still being read.
    _tail.store(tail + n, std::memory_order_release);
    return n;
}

AudioOutput::AudioOutput(AudioEngine& mixer, bool capture) : _mixer(mixer) {
    // Four seconds of stereo: the game thread empties it every frame, so only a stall loses audio.
    if (capture)
        _capture = std::make_unique<SampleRing>(static_cast<size_t>(mixer.sampleRate()) * 2 * 4);
}

void AudioOutput::MixBlock(float* out, int frames, bool judgeUnderruns) {
    _mixer.Mix(out, frames);
    if (judgeUnderruns)
        DspClock::Anchor(frames);
    else
        DspClock::Reanchor(DspClock::WallSeconds());
    if (_capture) _capture->Write(out, static_cast<size_t>(frames) * AudioEngine::CHANNELS);
}

namespace {

const char* FormatName(SDL_AudioFormat f) {
    switch (f) {
        case AUDIO_F32LSB:
            return "32-bit float LE";
        case AUDIO_F32MSB:
            return "32-bit float BE";
        case AUDIO_S16LSB:
            return "16-bit LE";
        case AUDIO_S16MSB:
            return "16-bit BE";
        case AUDIO_S32LSB:
            return "32-bit LE";
        case AUDIO_S32MSB:
            return "32-bit BE";
        default:
            return "another sample format";
    }
}

class SdlOutput final : public AudioOutput {
public:
    SdlOutput(AudioEngine& mixer, bool capture) : AudioOutput(mixer, capture) {}
    ~SdlOutput() override { Stop(); }
    // Closing the device ends the callbacks first, so no late block can anchor the clock again.
    // Clearing both fields lets the destructor repeat the call after an explicit Stop.
    void Stop() override {
        if (_device != 0) SDL_CloseAudioDevice(_device);
        DspClock::Unanchor();
        if (_initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _device = 0;
        _initialised = false;
    }
    const char* name() const override { return "sdl"; }
    double latency() const override { return _latency; }

    // Opens and starts the default device at the mixer's rate; SDL converts if the device differs.
    bool Start(std::string& why) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            return false;
        }
        // Set before the device is opened, so that Stop also quits the subsystem when the open
        // fails.
        _initialised = true;
        SDL_AudioSpec want{};
        want.freq = _mixer.sampleRate();
        want.format = AUDIO_F32SYS;
        want.channels = AudioEngine::CHANNELS;
        want.samples = static_cast<Uint16>(_mixer.settings().dspBufferSize);
        want.callback = &SdlOutput::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // Rate, format and channels are the mixer's (SDL converts when the device differs); the
        // buffer may change, since a device that insists on its own size underruns otherwise.
        _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (_device == 0) {
            why = SDL_GetError();
            return false;
        }
        // Worked out from what SDL granted, not what was asked. 512 frames at 48000 Hz give a
        // buffer of 10.67 ms and a latency of 0.0213 s.
        const double buffer = 1000.0 * have.samples / std::max(have.freq, 1);
        _latency = 2 * buffer / 1000.0;
        const char* driver = SDL_GetCurrentAudioDriver();
        Debug::EngineLog(
            LogType::Log,
            Format("Audio: device opened through SDL's '{0}' driver: {1} Hz, {2} channels, {3}, "
                   "{4}-frame buffer; latency about {5:f1} ms (this buffer and one more)",
                   driver ? driver : "?", have.freq, static_cast<int>(have.channels),
                   FormatName(have.format), have.samples, 2 * buffer));
        // SDL opens a device paused. Callbacks begin here, once the device id and latency are set.
        SDL_PauseAudioDevice(_device, 0);
        return true;
    }

private:
    // SDL counts in bytes, the mixer in frames: a stereo float frame is 8 bytes, so 4096 bytes are
    // 512 frames.
    static void Callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlOutput*>(user);
        self->MixBlock(reinterpret_cast<float*>(stream),
                       bytes / static_cast<int>(sizeof(float) * AudioEngine::CHANNELS));
    }
    SDL_AudioDeviceID _device = 0;
    bool _initialised = false;
    double _latency = 0;
};

// Stands in for a sound card: mixes one block whenever real time has moved a block ahead.
class NullOutput final : public AudioOutput {
public:
    NullOutput(AudioEngine& mixer, bool capture) : AudioOutput(mixer, capture) {
        _block.resize(static_cast<size_t>(mixer.settings().dspBufferSize) * AudioEngine::CHANNELS);
        // CatchUp needs the start time and the block buffer, so both are ready before the timer or
        // thread below can call it.
        _start = std::chrono::steady_clock::now();
#ifdef __EMSCRIPTEN__
        // The browser build has no threads: a timer on the page's event loop mixes instead.
        _timer =
            emscripten_set_interval([](void* self) { static_cast<NullOutput*>(self)->CatchUp(); },
                                    static_cast<double>(HalfBlockMicroseconds()) / 1000.0, this);
#else
        _thread = std::thread([this] { Run(); });
#endif
    }
    ~NullOutput() override {
        Stop();
    }
    // The thread is joined, or the timer cleared, before the clock is unanchored; otherwise a last
    // block could anchor it again. May be called twice, as the destructor does after an explicit
    // Stop.
    void Stop() override {
        _running.store(false);
#ifdef __EMSCRIPTEN__
        if (_timer) emscripten_clear_interval(_timer);
        _timer = 0;
#else
        if (_thread.joinable()) _thread.join();
#endif
        DspClock::Unanchor();
    }
    const char* name() const override {
        return "null";
    }

private:
    // Polling twice per block keeps a block from being much later than its due time. 512 frames at
    // 48000 Hz give 5333 microseconds.
    long long HalfBlockMicroseconds() const {
        return 1000000LL * _mixer.settings().dspBufferSize / _mixer.sampleRate() / 2;
    }
    // Mixes every block that real time has reached since the start.
    void CatchUp() {
        const int block = _mixer.settings().dspBufferSize;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
        const auto due = static_cast<int64_t>(elapsed * _mixer.sampleRate());
        while (_mixed + block <= due) {
            MixBlock(_block.data(), block);
            _mixed += block;
        }
    }
    void Run() {
        while (_running.load()) {
            CatchUp();
            std::this_thread::sleep_for(std::chrono::microseconds(HalfBlockMicroseconds()));
        }
    }
    std::vector<float> _block;
    std::chrono::steady_clock::time_point _start;
    int64_t _mixed = 0;
    std::atomic<bool> _running{true};
#ifdef __EMSCRIPTEN__
    long _timer = 0;
#else
    std::thread _thread;
#endif
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(AudioEngine& mixer, bool capture) {
    std::string why;
#ifdef __EMSCRIPTEN__
    // The browser: off the page's main thread where it can, else SDL's way.
    if (auto worklet = WorkletOutput::Open(mixer, capture, why)) return worklet;
    Debug::EngineLog(LogType::Log, "Audio: no AudioWorklet (" + why +
                                       "): the sound goes through SDL's ScriptProcessorNode "
                                       "on the page's main thread");
    why.clear();
#endif
    auto sdl = std::make_unique<SdlOutput>(mixer, capture);
    if (sdl->Start(why)) return sdl;
    // Destroyed before the null output exists, because its Stop unanchors the DSP clock. Left to
    // the end of the scope, it would undo the anchor that the null output's thread may have set by
    // then.
    sdl.reset();
    // Machines without audio hardware still play: the clock runs in real time without sound.
    Debug::EngineLog(LogType::Log,
                     "Audio: no sound device (" + why + "), using the null output in real time");
    return std::make_unique<NullOutput>(mixer, capture);
}

}  // namespace engine
