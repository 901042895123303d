#pragma once
// The software mixer: a fixed table of voices mixed as float stereo frames, and the DSP clock
// that counts them. The game thread talks to it through commands that the mixing thread picks
// up at the start of each block; voice state flows back through atomics. Scheduled starts and
// ends land on exact frames: a start at DSP time t sounds its first sample at frame
// round(t * rate), or in the first frame of the next block when that frame was already mixed.
// Each voice has a stereo position; the summed block goes through the master limiter, which
// looks at no later frame and so moves no start.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/MasterLimiter.h"

namespace engine {

struct AudioEngineSettings {
    int sampleRate = 48000;
    int dspBufferSize = 512;    // frames per block, the longest stretch mixed without new commands
    int realVoices = 32;        // voices that sound; the rest go virtual
    int virtualVoices = 512;    // voices that exist at all
    bool masterLimiter = true;  // off: the raw sum of the voices, for tests of voice arithmetic
    float masterCeilingDb = MasterLimiter::DEFAULT_CEILING_DB;
};

// What the mixing thread reports about one voice.
struct VoiceStatus {
    bool playing = false;  // scheduled, sounding or virtual; false when stopped or paused
    bool isVirtual = false;
    int64_t position = 0;  // frame within the clip
};

// A voice's first sounding frame, handed to the game thread for the trace.
struct VoiceStartEvent {
    std::shared_ptr<const AudioClip> clip;
    char source[48] = {};
    int64_t frame = 0;
};

class AudioEngine {
public:
    static constexpr int CHANNELS = 2;
    static constexpr int64_t NEVER = INT64_MAX;

    explicit AudioEngine(const AudioEngineSettings& settings);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Distinct for every mixer made in the process, so a stale voice number is never reused.
    uint64_t id() const { return _id; }
    const AudioEngineSettings& settings() const { return _settings; }
    int sampleRate() const { return _settings.sampleRate; }
    // The frame at which DSP time `t` falls: round(t * rate).
    int64_t FrameAt(double t) const;
    // Frames mixed so far (the DSP clock in frames).
    int64_t mixedFrames() const { return _mixed.load(std::memory_order_acquire); }

    // ---- game thread ------------------------------------------------------------------------
    // A voice slot for a source, or -1 when every slot is taken.
    int AcquireVoice();
    // Stops the voice and gives its slot back.
    void ReleaseVoice(int voice);
    // A slot for a fire-and-forget play; it returns to the free list once it has played out.
    int AcquireOneShot();

    struct PlayRequest {
        std::shared_ptr<const AudioClip> clip;
        std::shared_ptr<const AudioMixerGroup> group;
        float volume = 1;
        float pan = 0;  // -1 left .. 1 right
        bool loop = false;
        int64_t startFrame = -1;  // -1: the next mixed frame
        int64_t position = 0;     // first clip frame
        int owner = -1;           // the source's own voice, for one-shots
        const char* source = "";  // name for the trace
    };
    void Play(int voice, PlayRequest request);
    void Stop(int voice);  // also stops the one-shots it owns
    void Pause(int voice);
    void Resume(int voice);
    void SetStartFrame(int voice, int64_t frame);
    void SetEndFrame(int voice, int64_t frame);
    void Seek(int voice, int64_t position);
    void SetParams(int voice, float volume, bool loop, std::shared_ptr<const AudioMixerGroup> group,
                   float pan = 0);
    VoiceStatus Status(int voice) const;

    // Silences every voice and holds it where it is; the clock runs on.
    void SetPaused(bool paused) { _paused.store(paused, std::memory_order_relaxed); }
    bool paused() const { return _paused.load(std::memory_order_relaxed); }

    // Voice starts since the last call, and frees what the mixing thread let go of. Game thread.
    void Collect(std::vector<VoiceStartEvent>& starts);

    // ---- mixing thread ----------------------------------------------------------------------
    // Mixes `frames` stereo frames into `out` (overwritten) and advances the DSP clock.
    void Mix(float* out, int frames);
    int realVoicesLastBlock() const { return _realLastBlock.load(std::memory_order_relaxed); }
    // The master stage; read its figures from the mixing thread, or once mixing has stopped.
    const MasterLimiter& master() const { return _master; }

    // Left and right factors of a voice at `pan` (-1 .. 1). A mono clip is placed with equal
    // power and unity gain in the middle; a stereo clip keeps its image and turns down the far
    // side (a balance control).
    static void PanGains(float pan, int clipChannels, float& left, float& right);

private:
    enum class CommandKind : uint8_t {
        Play,
        Stop,
        Pause,
        Resume,
        SetStart,
        SetEnd,
        Seek,
        SetParams
    };
    struct Command {
        CommandKind kind = CommandKind::Stop;
        int voice = 0;
        uint32_t seq = 0;
        PlayRequest play;  // clip, group, volume, loop, frames, owner
        char source[48] = {};
        int64_t value = 0;
    };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        std::shared_ptr<const AudioMixerGroup> group;
        int64_t startFrame = 0;
        int64_t endFrame = NEVER;
        int64_t position = 0;
        uint64_t order = 0;
        float volume = 1;
        float pan = 0;
        float gainLeft = -1;  // levels of the last frame mixed; -1 before the first
        float gainRight = -1;
        int owner = -1;
        bool loop = false;
        bool active = false;  // scheduled or started
        bool started = false;
        bool paused = false;
        bool isVirtual = false;
        char source[48] = {};
    };
    struct Published {
        std::atomic<int64_t> position{0};
        std::atomic<uint32_t> flags{0};
        std::atomic<uint32_t> ack{0};
    };
    struct Slot {  // game-thread view
        bool inUse = false;
        bool oneShot = false;
        bool paused = false;  // paused while playing, so a resume plays again
        uint32_t seq = 0;
        VoiceStatus predicted;
    };

    Command& Push(int voice, CommandKind kind);  // with _lock held
    // Queues a command, and what the voice reports until the mixer has seen it.
    void Send(int voice, CommandKind kind, int64_t value, VoiceStatus predicted);
    void Apply(Command& command);
    void StopVoice(Voice& v);
    void Render(Voice& v, float* out, int from, int frames, bool sounding);
    void Retire(std::shared_ptr<const void> p);
    void Publish(int index);

    AudioEngineSettings _settings;
    uint64_t _id;
    std::atomic<int64_t> _mixed{0};
    std::atomic<bool> _paused{false};
    std::atomic<int> _realLastBlock{0};

    // Game thread.
    std::vector<Slot> _slots;
    std::vector<int> _free;
    bool _warnedFull = false;  // said once per mixer
    std::vector<VoiceStartEvent> _startsIn;
    std::vector<std::shared_ptr<const void>> _garbageIn;

    // Shared, under _lock (held only to swap lists).
    std::mutex _lock;
    std::vector<Command> _pending;
    std::vector<VoiceStartEvent> _startsShared;
    std::vector<std::shared_ptr<const void>> _garbageShared;

    // Mixing thread.
    std::vector<Voice> _voices;
    std::unique_ptr<Published[]> _published;
    size_t _scanEnd = 0;  // audio thread: every voice from this index on is inactive
    std::vector<Command> _working;
    std::vector<int> _candidates;
    std::vector<float> _audibility;
    std::vector<VoiceStartEvent> _startsOut;
    std::vector<std::shared_ptr<const void>> _garbageOut;
    uint64_t _order = 0;
    MasterLimiter _master;
};

}  // namespace engine
