/*
 * Keeps a video clock and makes a sprite texture and an audio source follow it. The first Update
 * runs Prepare, which opens the file and builds texture, sprite and audio clip; later ones advance
 * _time, and ShowFrame copies the picture due. SyncAudio places the sound when playback starts,
 * seeks or loops, and in between the source runs by itself. A Play before the file is ready is
 * remembered in _playWhenPrepared, and _prepareTried keeps a failed file from being tried again.
 */
#include "engine/video/VideoPlayer.h"

#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

RONDO_REGISTER(VideoPlayer);

namespace {
// Video files are read whole; the intermission clips are far below this.
constexpr size_t MAX_VIDEO_BYTES = 64u << 20;
}  // namespace

// Defined here because the header only declares VideoDecoder, which the unique_ptr member must see
// in full.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Reflect(TypeBuilder& t) {
    t.Field("url", &VideoPlayer::url)
        .Field("length", &VideoPlayer::length)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("playOnAwake", &VideoPlayer::playOnAwake)
        .Field("audioSource", &VideoPlayer::audioSource)
        .Field("renderer", &VideoPlayer::renderer)
        .Field("pixelsPerUnit", &VideoPlayer::pixelsPerUnit)
        .Field("decodeBudget", &VideoPlayer::decodeBudget);
    t.Operation("Play", &VideoPlayer::Play)
        .Operation("Pause", &VideoPlayer::Pause)
        .Operation("Stop", &VideoPlayer::Stop);
}

SpriteRenderer* VideoPlayer::Target() {
    // The renderer found is stored in the field, so OnDestroy can reach it without a new search.
    if (!renderer) renderer = GetComponent<SpriteRenderer>();
    return renderer.get();
}

double VideoPlayer::Length() const {
    if (_decoder && _decoder->isOpen()) return _decoder->length();
    // For a file that is not open the result is 0, which the callers take as no known end.
    return url.empty() ? length : 0;
}

long long VideoPlayer::frameCount() const {
    if (_decoder && _decoder->isOpen()) return _decoder->frameCount();
    return 0;
}

double VideoPlayer::frameRate() const {
    return _decoder && _decoder->isOpen() ? _decoder->frameRate() : 0;
}

long long VideoPlayer::frame() const {
    if (_decoder && _decoder->isOpen()) return _decoder->FrameAt(_time);
    return 0;
}

void VideoPlayer::SetFrame(long long f) {
    if (!_decoder || !_decoder->isOpen()) return;
    SetTime(_decoder->FrameTime(f < 0 ? 0 : f));
}

void VideoPlayer::SetTime(double seconds) {
    // NaN, infinity and negative times all become 0.
    _time = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    double end = Length();
    if (end > 0 && _time > end) _time = end;
    // Before preparation only the time is stored; Prepare then shows the frame at that time.
    if (_prepared) {
        ShowFrame(true);
        SyncAudio();
    }
}

void VideoPlayer::Stop() {
    _playing = false;
    // Also withdraws a Play that is still waiting for the file.
    _playWhenPrepared = false;
    _time = 0;
    if (AudioSource* source = audioSource.get()) source->Stop();
    if (_prepared) ShowFrame(true);
}

void VideoPlayer::Play() {
    if (!_prepared) {
        // Starts once the file is ready; a file that fails never starts.
        _playWhenPrepared = true;
        return;
    }
    if (_playing) return;
    _playing = true;
    SyncAudio();
    if (!_startedOnce) WriteTrace("started");
    _startedOnce = true;
    // Raised on every start, also after a pause, unlike the trace line.
    started.Invoke();
}

void VideoPlayer::Pause() {
    _playWhenPrepared = false;
    if (!_playing) return;
    _playing = false;
    if (AudioSource* source = audioSource.get()) source->Pause();
}

void VideoPlayer::Awake() {
    if (url.empty()) {
        // Set before Play, which would otherwise only note the request, and with _prepareTried set
        // no Prepare would follow to carry it out.
        _prepared = true;
        _prepareTried = true;
        if (playOnAwake) Play();
        return;
    }
    if (playOnAwake) _playWhenPrepared = true;
}

void VideoPlayer::Fail(const std::string& why) {
    _error = why;
    Debug::LogError("VideoPlayer '" + gameObject().name() + "': cannot play '" + url + "': " + why,
                    this);
    if (SpriteRenderer* r = Target()) r->SetEnabled(false);
    errorReceived.Invoke(_error);
}

void VideoPlayer::Prepare() {
    if (_prepareTried) return;
    // Set before any step that can fail, so Update does not read a bad file again every frame.
    _prepareTried = true;
    std::string full, error, bytes;
    if (!Engine::Current().assets().Resolve(url, full, error)) return Fail(error);
    if (!ReadInputFile(full, bytes, error, MAX_VIDEO_BYTES)) return Fail(error);
    int rate = AudioSystem::GetConfiguration().sampleRate;
    auto decoder = std::make_unique<VideoDecoder>();
    if (!decoder->Open(std::move(bytes), rate, error)) return Fail(error);
    _decoder = std::move(decoder);
    _texture = std::make_shared<Texture2D>(_decoder->width(), _decoder->height());
    // Centred pivot; a picture 640 pixels wide at 20 pixels per unit covers 32 units. Zero or a
    // negative value falls back to 100.
    _sprite = Sprite::Create(
        _texture,
        Rect{0, 0, static_cast<float>(_decoder->width()), static_cast<float>(_decoder->height())},
        {0.5f, 0.5f}, pixelsPerUnit > 0 ? pixelsPerUnit : 100);
    if (SpriteRenderer* r = Target()) r->sprite = _sprite;
    if (AudioSource* source = audioSource.get(); source && !_decoder->audio().empty()) {
        source->Stop();
        // Looping is left to Update, which puts the sound back at each wrap so that it stays with
        // the pictures.
        source->SetLoop(false);
        source->SetClip(AudioClip::Create(url, _decoder->audio(), 2, rate));
    }
    // Must precede the event and Play, which both depend on it. Handlers run before the pending
    // start is looked at, so a Pause or Stop in one of them cancels it.
    _prepared = true;
    ShowFrame(true);
    WriteTrace("prepared");
    prepareCompleted.Invoke();
    if (_playWhenPrepared) {
        _playWhenPrepared = false;
        Play();
    }
}

void VideoPlayer::ShowFrame(bool exact) {
    if (!_decoder || !_decoder->isOpen() || !_texture) return;
    int64_t before = _decoder->currentFrame();
    bool headless = Engine::Current().options().headless;
    // 0 lifts the limit. With a limit, a decoder that falls behind leaves the old picture up and
    // catches up over the next frames.
    int budget = exact || headless ? 0 : decodeBudget;
    _decoder->DecodeTo(_decoder->FrameAt(_time), budget);
    // Skips the copy when the picture has not changed. Open has already decoded frame 0, so the
    // first call sees no change in the frame number; the texture version is tested as well to tell
    // that case apart.
    if (_decoder->currentFrame() == before && before >= 0 && _texture->version() > 1) return;
    const std::vector<uint8_t>& pixels = _decoder->rgba();
    size_t bytes =
        static_cast<size_t>(_texture->width()) * static_cast<size_t>(_texture->height()) * 4;
    // The copy below takes the texture's byte count, so a buffer of another size must not reach
    // it.
    if (pixels.size() != bytes) return;
    std::memcpy(_texture->pixels(), pixels.data(), bytes);
    _texture->MarkChanged();
}

void VideoPlayer::SyncAudio() {
    AudioSource* source = audioSource.get();
    if (!source || !source->clip() || !_decoder) return;
    double clipLength = source->clip()->lengthDouble();
    // The sound may be shorter than the video: with a 9.5 s clip in a 10 s video, the source is
    // paused from 9.5 on. While paused within the clip its position still follows a seek.
    if (!_playing || _time >= clipLength) {
        source->Pause();
        if (_time < clipLength) source->SetTime(static_cast<float>(_time));
        return;
    }
    source->SetTime(static_cast<float>(_time));
    if (!source->isPlaying()) source->Play();
}

void VideoPlayer::Update() {
    if (!_prepareTried) {
        // The first picture shows for this frame; time runs from the next.
        Prepare();
        return;
    }
    if (!_prepared || !_playing) return;
    _time += Time::deltaTime();
    double end = Length();
    if (end > 0 && _time >= end) {
        if (isLooping) {
            // Keeps the overshoot so the loop does not drift: 10.03 s in a 10 s video goes on at
            // 0.03.
            _time = std::fmod(_time, end);
            ShowFrame(false);
            SyncAudio();
            WriteTrace("loop");
            loopPointReached.Invoke();
            return;
        }
        _time = end;
        // Cleared before the event, so a handler may call Play again. The event is raised here
        // too, when a video that does not loop ends.
        _playing = false;
        if (AudioSource* source = audioSource.get()) source->Stop();
        loopPointReached.Invoke();
    }
    ShowFrame(false);
}

void VideoPlayer::OnDestroy() {
    // Only this player's own sprite is taken away; one that other code has set since stays.
    if (SpriteRenderer* r = renderer.get(); r && r->sprite == _sprite) r->sprite = nullptr;
}

void VideoPlayer::WriteTrace(const char* event) const {
    if (!Trace::enabled()) return;
    // The time is rounded to microseconds: 1.23456789 is written as 1.234568.
    Trace::Write({{"kind", "video"},
                  {"event", event},
                  {"object", gameObject().name()},
                  {"time", std::round(_time * 1e6) / 1e6},
                  {"frame", frame()}});
}

}  // namespace engine
