/*
 * Mixes a fixed table of voices into stereo float blocks on one thread while another steers it
 * through queued commands. A call such as Play or Seek appends a command with a per-voice sequence
 * number under _lock and records the status it expects; Mix takes the whole list, applies it in
 * order, publishes each voice and acknowledges the number. Status returns the expectation until
 * that acknowledgement arrives and the published state afterwards. Start events and released
 * references travel the other way through three lists each, ending in Collect, which should be
 * called regularly so that one-shot slots come back. Mix takes _lock with try_lock, so it does not
 * wait for the game thread.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/core/DspClock.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr uint32_t FLAG_PLAYING = 1;
constexpr uint32_t FLAG_VIRTUAL = 2;
constexpr size_t QUEUE_CAPACITY = 4096;

// Cuts the name to 47 characters and turns null into an empty string. The last byte is set by hand
// because strncpy writes no terminator when the source fills the space it was given.
void CopyName(char (&dst)[48], const char* src) {
    std::strncpy(dst, src ? src : "", sizeof dst - 1);
    dst[sizeof dst - 1] = 0;
}
}  // namespace

AudioEngine::AudioEngine(const AudioEngineSettings& settings) : _settings(settings) {
    static std::atomic<uint64_t> nextId{1};
    // Ids start at 1, so 0 is never handed out by the first mixers and can mark the absence of
    // one.
    _id = nextId.fetch_add(1);
    _settings.sampleRate = std::clamp(_settings.sampleRate, 8000, 192000);
    _settings.dspBufferSize = std::clamp(_settings.dspBufferSize, 16, 8192);
    _settings.virtualVoices = std::clamp(_settings.virtualVoices, 1, 4096);
    // Clamped after virtualVoices, whose final value is the upper bound here: 32 real voices with
    // 8 virtual ones become 8. Zero is allowed and makes every voice virtual.
    _settings.realVoices = std::clamp(_settings.realVoices, 0, _settings.virtualVoices);
    const auto count = static_cast<size_t>(_settings.virtualVoices);
    _slots.resize(count);
    _voices.resize(count);
    // A plain array because atomics can be neither copied nor moved, which resizing a vector would
    // need.
    _published = std::make_unique<Published[]>(count);
    _free.reserve(count);
    // Filled from the highest index down, since AcquireVoice takes from the back: a fresh engine
    // hands out 0, 1, 2 and so on, which keeps _scanEnd small.
    for (int i = static_cast<int>(count) - 1; i >= 0; --i) _free.push_back(i);
    _candidates.resize(count);
    _audibility.resize(count);
    for (auto* q : {&_pending, &_working}) q->reserve(QUEUE_CAPACITY);
    // For the start and garbage lists the reserved capacity is also the limit: the mixing thread
    // appends only while there is room, so its push_back never allocates.
    for (auto* q : {&_startsIn, &_startsShared, &_startsOut}) q->reserve(QUEUE_CAPACITY);
    for (auto* q : {&_garbageIn, &_garbageShared, &_garbageOut}) q->reserve(QUEUE_CAPACITY);
    _master.Configure(_settings.sampleRate, _settings.masterCeilingDb);
    DspClock::Reset(_settings.sampleRate);
}

AudioEngine::~AudioEngine() = default;

void AudioEngine::PanGains(float pan, int clipChannels, float& left, float& right) {
    pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // The middle is answered without trigonometry so that both gains are exactly 1, with no
    // rounding error from the cosine and sine.
    if (pan == 0.0f) {
        left = right = 1;
    } else if (clipChannels == 1) {
        const double angle = (static_cast<double>(pan) + 1) * 0.25 * std::numbers::pi;
        left = static_cast<float>(std::numbers::sqrt2 * std::cos(angle));
        right = static_cast<float>(std::numbers::sqrt2 * std::sin(angle));
    } else {
        left = pan > 0 ? 1 - pan : 1;
        right = pan < 0 ? 1 + pan : 1;
    }
}

int64_t AudioEngine::FrameAt(double t) const {
    // Positive infinity means a frame that never comes; negative infinity and NaN both become
    // frame 0, because NaN > 0 is false.
    if (!std::isfinite(t)) return t > 0 ? NEVER : 0;
    return std::llround(t * _settings.sampleRate);
}

// ---- game thread ----------------------------------------------------------------------------

int AudioEngine::AcquireVoice() {
    if (_free.empty()) {
        if (!_warnedFull)
            Debug::EngineLog(LogType::Warning, "Audio: all " + std::to_string(_slots.size()) +
                                                   " voices are in use; further plays are dropped");
        _warnedFull = true;
        return -1;
    }
    int v = _free.back();
    _free.pop_back();
    _slots[static_cast<size_t>(v)].inUse = true;
    _slots[static_cast<size_t>(v)].oneShot = false;
    return v;
}

// Play must follow before the next Collect: a one-shot that does not report playing is taken back
// there.
int AudioEngine::AcquireOneShot() {
    int v = AcquireVoice();
    if (v >= 0) _slots[static_cast<size_t>(v)].oneShot = true;
    return v;
}

// The inUse test makes a second release harmless; without it the index would enter the free list
// twice and two sources would share one voice.
void AudioEngine::ReleaseVoice(int voice) {
    if (voice < 0 || voice >= static_cast<int>(_slots.size()) ||
        !_slots[static_cast<size_t>(voice)].inUse)
        return;
    // Queued before the slot becomes free, so a new owner's Play comes later in the same list and
    // is not cut off by this stop.
    Stop(voice);
    _slots[static_cast<size_t>(voice)].inUse = false;
    _free.push_back(voice);
}

// The caller keeps _lock until it has filled in the returned command, or the mixer could swap the
// list and apply it half written. The reference is valid only until the next push.
AudioEngine::Command& AudioEngine::Push(int voice, CommandKind kind) {
    Slot& slot = _slots[static_cast<size_t>(voice)];
    _pending.emplace_back();
    Command& c = _pending.back();
    c.kind = kind;
    c.voice = voice;
    // The first command gets 1, which differs from the initial ack of 0. The counter is not reset
    // when a slot is reused, so an old acknowledgement does not pass for a new command's.
    c.seq = ++slot.seq;
    return c;
}

void AudioEngine::Play(int voice, PlayRequest request) {
    if (voice < 0 || voice >= static_cast<int>(_slots.size())) return;
    // Decoded here, on the caller's thread: the mixer only reads frames.
    if (request.clip) request.clip->Decode();
    std::lock_guard lock(_lock);
    Command& c = Push(voice, CommandKind::Play);
    _slots[static_cast<size_t>(voice)].paused = false;
    CopyName(c.source, request.source);
    // The name has been copied into the command; the caller's pointer may not outlive this call,
    // so it is not passed on.
    request.source = nullptr;
    // Built before the request is moved from, since it reads the clip. A null clip predicts a
    // stopped voice, which is what Apply will make of it.
    _slots[static_cast<size_t>(voice)].predicted = {request.clip != nullptr, false,
                                                    request.position};
    c.play = std::move(request);
}

void AudioEngine::Send(int voice, CommandKind kind, int64_t value, VoiceStatus predicted) {
    if (voice < 0 || voice >= static_cast<int>(_slots.size())) return;
    std::lock_guard lock(_lock);
    Push(voice, kind).value = value;
    _slots[static_cast<size_t>(voice)].predicted = predicted;
}

void AudioEngine::Stop(int voice) {
    // Forgets the pause, so that a Resume after a Stop does not predict a playing voice.
    if (voice >= 0 && voice < static_cast<int>(_slots.size()))
        _slots[static_cast<size_t>(voice)].paused = false;
    Send(voice, CommandKind::Stop, 0, {});
}

void AudioEngine::Pause(int voice) {
    VoiceStatus now = Status(voice);
    // Marked only when the voice was playing. A second Pause finds it not playing and leaves the
    // earlier mark, so one Resume is still enough.
    if (voice >= 0 && voice < static_cast<int>(_slots.size()) && now.playing)
        _slots[static_cast<size_t>(voice)].paused = true;
    Send(voice, CommandKind::Pause, 0, {false, false, now.position});
}

void AudioEngine::Resume(int voice) {
    if (voice < 0 || voice >= static_cast<int>(_slots.size())) return;
    VoiceStatus now = Status(voice);
    // A paused voice reports playing as false, so the slot's own mark decides whether resuming
    // brings it back; a stopped voice stays stopped.
    now.playing = now.playing || _slots[static_cast<size_t>(voice)].paused;
    _slots[static_cast<size_t>(voice)].paused = false;
    Send(voice, CommandKind::Resume, 0, now);
}

void AudioEngine::SetStartFrame(int voice, int64_t frame) {
    Send(voice, CommandKind::SetStart, frame, Status(voice));
}

void AudioEngine::SetEndFrame(int voice, int64_t frame) {
    Send(voice, CommandKind::SetEnd, frame, Status(voice));
}

void AudioEngine::Seek(int voice, int64_t position) {
    VoiceStatus now = Status(voice);
    now.position = position;
    Send(voice, CommandKind::Seek, position, now);
}

void AudioEngine::SetParams(int voice, float volume, bool loop,
                            std::shared_ptr<const AudioMixerGroup> group, float pan) {
    if (voice < 0 || voice >= static_cast<int>(_slots.size())) return;
    // Read before Push raises the sequence number; afterwards Status would see an unacknowledged
    // command and return the older prediction instead of the published state.
    VoiceStatus now = Status(voice);
    std::lock_guard lock(_lock);
    Command& c = Push(voice, CommandKind::SetParams);
    c.play.volume = volume;
    c.play.loop = loop;
    c.play.pan = pan;
    c.play.group = std::move(group);
    _slots[static_cast<size_t>(voice)].predicted = now;
}

VoiceStatus AudioEngine::Status(int voice) const {
    if (voice < 0 || voice >= static_cast<int>(_slots.size())) return {};
    const Slot& slot = _slots[static_cast<size_t>(voice)];
    const Published& p = _published[static_cast<size_t>(voice)];
    // Until the mixing thread has seen our last command, our own expectation is the truth.
    if (p.ack.load(std::memory_order_acquire) != slot.seq) return slot.predicted;
    uint32_t flags = p.flags.load(std::memory_order_relaxed);
    return {(flags & FLAG_PLAYING) != 0, (flags & FLAG_VIRTUAL) != 0,
            p.position.load(std::memory_order_relaxed)};
}

void AudioEngine::Collect(std::vector<VoiceStartEvent>& starts) {
    starts.clear();
    {
        std::lock_guard lock(_lock);
        std::swap(starts, _startsShared);
        std::swap(_garbageIn, _garbageShared);
    }
    // Clips and groups whose last reference is here are destroyed now, after the lock is released,
    // so the mixer's try_lock does not fail for the length of a large free.
    _garbageIn.clear();
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& slot = _slots[i];
        // A one-shot just started is not mistaken for a finished one: Status gives Play's
        // prediction until the mixer has seen the command. One played with a null clip is taken
        // back at the next call.
        if (slot.inUse && slot.oneShot && !Status(static_cast<int>(i)).playing) {
            slot.inUse = false;
            _free.push_back(static_cast<int>(i));
        }
    }
}

// ---- mixing thread --------------------------------------------------------------------------

void AudioEngine::Retire(std::shared_ptr<const void> p) {
    if (!p) return;
    // Freeing a clip here could take the allocator's lock; the game thread does it instead.
    if (_garbageOut.size() < _garbageOut.capacity()) _garbageOut.push_back(std::move(p));
}

// Keeps the group, which is replaced by the next Play or SetParams; only the clip is let go at
// once.
void AudioEngine::StopVoice(Voice& v) {
    v.active = false;
    v.started = false;
    v.paused = false;
    v.isVirtual = false;
    v.position = 0;
    Retire(std::move(v.clip));
    v.clip.reset();
}

void AudioEngine::Apply(Command& c) {
    Voice& v = _voices[static_cast<size_t>(c.voice)];
    const int64_t now = _mixed.load(std::memory_order_relaxed);
    switch (c.kind) {
        case CommandKind::Play:
            StopVoice(v);
            // An empty clip leaves the voice stopped. The rest relies on a length of at least 1:
            // the clamp of the position below needs a valid upper bound, and Seek divides by the
            // length.
            if (!c.play.clip || c.play.clip->samples() <= 0) break;
            v.clip = std::move(c.play.clip);
            Retire(std::move(v.group));
            v.group = std::move(c.play.group);
            v.volume = c.play.volume;
            v.pan = c.play.pan;
            // A negative gain tells Render that this voice has no previous level, so it begins at
            // its target instead of gliding from the last clip's level.
            v.gainLeft = v.gainRight = -1;
            v.loop = c.play.loop;
            v.owner = c.play.owner;
            v.startFrame = c.play.startFrame < 0 ? now : c.play.startFrame;
            v.endFrame = NEVER;
            v.position = std::clamp<int64_t>(c.play.position, 0, v.clip->samples() - 1);
            v.order = ++_order;
            v.active = true;
            _scanEnd = std::max(_scanEnd, static_cast<size_t>(c.voice) + 1);
            std::memcpy(v.source, c.source, sizeof v.source);
            break;
        case CommandKind::Stop:
            StopVoice(v);
            for (Voice& other : _voices)
                if (other.active && other.owner == c.voice) StopVoice(other);
            break;
        case CommandKind::Pause:
            if (v.active) v.paused = true;
            break;
        case CommandKind::Resume:
            v.paused = false;
            break;
        case CommandKind::SetStart:
            // A start that has already sounded cannot be moved; the command is then ignored.
            if (v.active && !v.started) v.startFrame = std::max<int64_t>(c.value, 0);
            break;
        case CommandKind::SetEnd:
            if (v.active) v.endFrame = c.value;
            break;
        case CommandKind::Seek:
            if (v.active && v.clip) {
                int64_t n = v.clip->samples();
                if (c.value >= n && !v.loop)
                    StopVoice(v);
                else
                    v.position = std::max<int64_t>(c.value, 0) % n;
            }
            break;
        case CommandKind::SetParams:
            v.volume = c.play.volume;
            v.pan = c.play.pan;
            v.loop = c.play.loop;
            Retire(std::move(v.group));
            v.group = std::move(c.play.group);
            break;
    }
    c.play = {};
}

void AudioEngine::Publish(int index) {
    const Voice& v = _voices[static_cast<size_t>(index)];
    Published& p = _published[static_cast<size_t>(index)];
    uint32_t flags =
        (v.active && !v.paused ? FLAG_PLAYING : 0) | (v.active && v.isVirtual ? FLAG_VIRTUAL : 0);
    p.position.store(v.position, std::memory_order_relaxed);
    p.flags.store(flags, std::memory_order_relaxed);
}

// The mixing loops also built for 256-bit registers, taken where the processor has them: the
// same multiplications and additions in the same order (no fused multiply-add), so the mix is
// the same to the bit either way.
#if defined(__x86_64__) && defined(__ELF__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void AudioEngine::Render(Voice& v, float* out, int from, int frames, bool sounding) {
    // Adds one voice to the block from frame `from` on. With `sounding` false it walks the same
    // path without writing samples, so a virtual voice keeps its position, loops and end frame
    // exact and can become audible again in the right place.
    const int64_t blockStart = _mixed.load(std::memory_order_relaxed);
    const AudioClip& clip = *v.clip;
    const int64_t length = clip.samples();
    const int channels = clip.channels();
    const float* data = clip.data();
    // A change of level or position glides over the block instead of stepping, which would
    // click; a new voice starts at its level so its attack stays sharp.
    const float level = v.volume * (v.group ? v.group->effectiveGain() : 1.0f);
    float panLeft, panRight;
    PanGains(v.pan, channels, panLeft, panRight);
    const float targetLeft = level * panLeft, targetRight = level * panRight;
    float left = v.gainLeft < 0 ? targetLeft : v.gainLeft;
    float right = v.gainRight < 0 ? targetRight : v.gainRight;
    // The glide covers the frames this voice has in the block: going from 0.5 to 1 over 512 frames
    // adds about 0.001 a frame. The lower bound of 1 avoids a division by zero.
    const float span = static_cast<float>(std::max(frames - from, 1));
    const float stepLeft = (targetLeft - left) / span, stepRight = (targetRight - right) / span;
    v.gainLeft = targetLeft;
    v.gainRight = targetRight;
    if (!v.started && v.endFrame <= blockStart + from)
        return StopVoice(v);  // ended before it began
    if (!v.started) {
        v.started = true;
        if (_startsOut.size() < _startsOut.capacity()) {
            _startsOut.emplace_back();
            VoiceStartEvent& e = _startsOut.back();
            e.clip = v.clip;
            std::memcpy(e.source, v.source, sizeof e.source);
            e.frame = blockStart + from;
        }
    }
    int i = from;
    while (i < frames) {
        // Ensures that at least one frame remains before the end frame, so the chunk below is
        // never empty and the loop always advances.
        if (v.endFrame <= blockStart + i) return StopVoice(v);
        const int64_t untilEnd =
            v.endFrame == NEVER ? frames : std::min<int64_t>(frames, v.endFrame - blockStart);
        // A chunk runs to the nearest of block end, end frame and clip end. A looping clip of 1000
        // frames at position 900 fills a block of 512 with 100 frames, then wraps and adds 412.
        const int chunk = static_cast<int>(std::min<int64_t>(untilEnd - i, length - v.position));
        const float* src = data + v.position * channels;
        float* dst = out + static_cast<ptrdiff_t>(i) * CHANNELS;
        const bool gliding = stepLeft != 0.0f || stepRight != 0.0f;
        if (!sounding || (left == 0.0f && right == 0.0f && !gliding)) {
            // The levels move on as if the frames had been mixed, so a later chunk of this block
            // continues the ramp at the right point.
            left += stepLeft * static_cast<float>(chunk);
            right += stepRight * static_cast<float>(chunk);
        } else if (!gliding) {
            if (channels == 1) {
                for (int k = 0; k < chunk; ++k) {
                    dst[2 * k] += src[k] * left;
                    dst[2 * k + 1] += src[k] * right;
                }
            } else {
                for (int k = 0; k < chunk; ++k) {
                    dst[2 * k] += src[2 * k] * left;
                    dst[2 * k + 1] += src[2 * k + 1] * right;
                }
            }
        } else {
            for (int k = 0; k < chunk; ++k) {
                // Stepped before use, so the last frame of a full block lands on the target, up to
                // rounding.
                left += stepLeft;
                right += stepRight;
                const float* frame = src + k * channels;
                dst[2 * k] += frame[0] * left;
                // For mono, channels - 1 is 0 and both sides read the same sample; for stereo it
                // picks the right one.
                dst[2 * k + 1] += frame[channels - 1] * right;
            }
        }
        i += chunk;
        v.position += chunk;
        if (v.position >= length) {
            if (!v.loop) return StopVoice(v);
            v.position = 0;  // the next frame of the block is the clip's first: no gap
        }
    }
}

void AudioEngine::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<ptrdiff_t>(frames) * CHANNELS, 0.0f);
    // If the lock is taken, the commands stay in _pending, in order, and are applied one block
    // later. _working is empty at this point, so the swap hands the game thread an empty list.
    if (_lock.try_lock()) {
        std::swap(_pending, _working);
        _lock.unlock();
    }
    for (Command& c : _working) {
        Apply(c);
        Publish(c.voice);  // before the ack, so the game thread never reads older state as current
        _published[static_cast<size_t>(c.voice)].ack.store(c.seq, std::memory_order_release);
    }
    _working.clear();

    const int64_t blockStart = _mixed.load(std::memory_order_relaxed);
    const bool paused = _paused.load(std::memory_order_relaxed);
    int count = 0;
    // While paused no voice becomes a candidate, so none advances and the block is silent, yet
    // commands are still applied and the clock still runs. A start that falls due meanwhile sounds
    // in the first block after the pause.
    for (size_t i = 0; i < _scanEnd && !paused; ++i) {
        Voice& v = _voices[i];
        if (!v.active || v.paused) continue;
        if (!v.started && v.startFrame >= blockStart + frames) continue;  // later block
        _candidates[static_cast<size_t>(count)] = static_cast<int>(i);
        _audibility[i] = v.volume * (v.group ? v.group->effectiveGain() : 1.0f);
        ++count;
    }
    const int real = std::min(count, _settings.realVoices);
    // Sorting is needed only when voices must be dropped. With 40 candidates and 32 real voices,
    // places 32 to 39 go virtual.
    if (count > real) {
        // Loudest first, and among equals the newest: the quietest and oldest go virtual.
        std::sort(_candidates.begin(), _candidates.begin() + count, [&](int a, int b) {
            float la = _audibility[static_cast<size_t>(a)],
                  lb = _audibility[static_cast<size_t>(b)];
            if (la != lb) return la > lb;
            return _voices[static_cast<size_t>(a)].order > _voices[static_cast<size_t>(b)].order;
        });
    }
    for (int n = 0; n < count; ++n) {
        Voice& v = _voices[static_cast<size_t>(_candidates[static_cast<size_t>(n)])];
        v.isVirtual = n >= real;
        // With the block at frame 1024, a start at 1100 gives an offset of 76; a start already
        // past gives 0.
        const int from =
            v.started ? 0 : static_cast<int>(std::max<int64_t>(v.startFrame - blockStart, 0));
        Render(v, out, from, frames, !v.isVirtual);
    }
    _realLastBlock.store(real, std::memory_order_relaxed);
    if (_settings.masterLimiter) _master.Process(out, frames);
    for (size_t i = 0; i < _scanEnd; ++i) Publish(static_cast<int>(i));
    // Voices are taken lowest first, so the active ones stay near the front: the scans above
    // stop after the last one (a block of 512 voices scanned 94 times a second cost a tenth of
    // a headless run). Stopped voices were published above before the end moves past them.
    while (_scanEnd > 0 && !_voices[_scanEnd - 1].active) --_scanEnd;

    // Advanced only after rendering, since Apply and Render both read it as the first frame of the
    // current block.
    _mixed.store(blockStart + frames, std::memory_order_release);
    DspClock::Advance(frames);

    // If the game thread holds the lock, both lists are kept and offered again after the next
    // block.
    if (_lock.try_lock()) {
        for (auto& e : _startsOut)
            if (_startsShared.size() < _startsShared.capacity())
                _startsShared.push_back(std::move(e));
        for (auto& g : _garbageOut)
            if (_garbageShared.size() < _garbageShared.capacity())
                _garbageShared.push_back(std::move(g));
        _lock.unlock();
        _startsOut.clear();
        _garbageOut.clear();  // what did not fit is freed here, which is rare and still correct
    }
}

}  // namespace engine
