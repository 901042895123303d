/*
 * Turns calls and settings on a scene object into commands for the mixer that is current at that
 * moment. A source holds a voice number and the id of the mixer that gave it, and uses the number
 * only while that id matches. Volume, pan, loop and group live in the source: StartAt copies them
 * into a play request, and later changes go through SendParams. The cue position is kept here too,
 * so a start point can be set before any voice exists.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

namespace engine {

RONDO_REGISTER(AudioSource);

namespace {
AudioEngine* Mixer() {
    AudioSystem* system = AudioSystem::Instance();
    return system ? &system->mixer() : nullptr;
}
}  // namespace

AudioSource::~AudioSource() {
    // A virtual call in a destructor stays in this class. If OnDestroy ran before, the voice is
    // already -1 and nothing is released twice.
    OnDestroy();
}

void AudioSource::Reflect(TypeBuilder& t) {
    // These strings are the keys of the content form, so renaming one breaks the assets that use
    // it.
    t.Field("clip", &AudioSource::_clip)
        .Field("volume", &AudioSource::_volume)
        .Field("panStereo", &AudioSource::_panStereo)
        .Field("pitch", &AudioSource::_pitch)
        .Field("loop", &AudioSource::_loop)
        .Field("playOnAwake", &AudioSource::_playOnAwake)
        .Field("output", &AudioSource::_output)
        .Field("reverbZoneMix", &AudioSource::_reverbZoneMix);
    t.Operation("Play", &AudioSource::Play).Operation("Stop", &AudioSource::Stop);
    t.Operation("Pause", &AudioSource::Pause).Operation("UnPause", &AudioSource::UnPause);
}

// A voice number means nothing to another mixer, so a source that outlives an audio system
// acquires a fresh one from the next instead of steering a stranger's voice.
int AudioSource::Voice() {
    AudioEngine* mixer = Mixer();
    if (!mixer) return -1;
    if (_voice < 0 || _voiceOwner != mixer->id()) {
        _voice = mixer->AcquireVoice();
        _voiceOwner = mixer->id();
    }
    return _voice;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves it playing and keeps the cue.
    if (clip == _clip) return;
    Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // NaN, infinity and negative values become 0. There is no upper limit, so 2 stays 2.
    _volume = std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f;
    SendParams();
}

void AudioSource::SetPanStereo(float pan) {
    _panStereo = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    SendParams();
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    SendParams();
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    _output = std::move(group);
    SendParams();
}

// Does not acquire a voice: before the first play the new values just wait in the fields for
// StartAt.
void AudioSource::SendParams() {
    AudioEngine* mixer = Mixer();
    if (mixer && _voice >= 0 && _voiceOwner == mixer->id())
        mixer->SetParams(_voice, _volume, _loop, _output, _panStereo);
}

int AudioSource::timeSamples() const {
    AudioEngine* mixer = Mixer();
    if (!mixer || _voice < 0 || _voiceOwner != mixer->id()) return static_cast<int>(_cuePosition);
    VoiceStatus s = mixer->Status(_voice);
    // A voice that is idle at position 0 has nothing to tell, so the cue for the next play is
    // reported instead.
    return static_cast<int>(s.playing || s.position > 0 ? s.position : _cuePosition);
}

void AudioSource::SetTimeSamples(int frames) {
    const int64_t length = _clip ? _clip->samples() : 0;
    // Keeps the cue on a real frame: for a clip of 1000 frames, 5000 becomes 999 and -5 becomes 0.
    // Without a clip, or with an empty one, it is 0.
    _cuePosition = length > 0 ? std::clamp<int64_t>(frames, 0, length - 1) : 0;
    AudioEngine* mixer = Mixer();
    if (mixer && _voice >= 0 && _voiceOwner == mixer->id() && mixer->Status(_voice).playing)
        mixer->Seek(_voice, _cuePosition);
}

float AudioSource::time() const {
    if (!_clip || _clip->frequency() <= 0) return 0;
    return static_cast<float>(static_cast<double>(timeSamples()) / _clip->frequency());
}

void AudioSource::SetTime(float seconds) {
    if (!_clip || !std::isfinite(seconds)) return;
    // Rounds to the nearest frame rather than down: 0.5 s at 44100 Hz is frame 22050.
    SetTimeSamples(
        static_cast<int>(std::llround(static_cast<double>(seconds) * _clip->frequency())));
}

bool AudioSource::isPlaying() const {
    AudioEngine* mixer = Mixer();
    return mixer && _voice >= 0 && _voiceOwner == mixer->id() && mixer->Status(_voice).playing;
}

bool AudioSource::isVirtual() const {
    AudioEngine* mixer = Mixer();
    return mixer && _voice >= 0 && _voiceOwner == mixer->id() && mixer->Status(_voice).isVirtual;
}

// Takes the absolute mixer frame to start on, or -1 from Play for no set time. Does nothing
// without a mixer or a clip.
void AudioSource::StartAt(int64_t frame) {
    int voice = Voice();
    if (voice < 0 || !_clip) return;
    AudioEngine::PlayRequest r;
    r.clip = _clip;
    r.group = _output;
    r.volume = _volume;
    r.pan = _panStereo;
    r.loop = _loop;
    r.startFrame = frame;
    r.position = _cuePosition;
    r.source = HasGameObject() ? gameObject().name().c_str() : name().c_str();
    Mixer()->Play(voice, std::move(r));
    // The cue serves one play; the next begins at the start of the clip unless it is set again.
    _cuePosition = 0;
}

void AudioSource::Play() {
    StartAt(-1);
}

void AudioSource::PlayScheduled(double time) {
    AudioEngine* mixer = Mixer();
    // Clamped to 0 so that an early time cannot produce the -1 that Play uses.
    if (mixer) StartAt(std::max<int64_t>(mixer->FrameAt(time), 0));
}

void AudioSource::SetScheduledEndTime(double time) {
    AudioEngine* mixer = Mixer();
    if (mixer && _voice >= 0 && _voiceOwner == mixer->id())
        mixer->SetEndFrame(_voice, mixer->FrameAt(time));
}

void AudioSource::Stop() {
    _cuePosition = 0;
    AudioEngine* mixer = Mixer();
    if (mixer && _voice >= 0 && _voiceOwner == mixer->id()) mixer->Stop(_voice);
}

void AudioSource::Pause() {
    AudioEngine* mixer = Mixer();
    if (mixer && _voice >= 0 && _voiceOwner == mixer->id()) mixer->Pause(_voice);
}

void AudioSource::UnPause() {
    AudioEngine* mixer = Mixer();
    if (mixer && _voice >= 0 && _voiceOwner == mixer->id()) mixer->Resume(_voice);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    AudioEngine* mixer = Mixer();
    // Acquires the source's own voice even if it has never played, because the request names it as
    // the owner of the one-shot.
    int owner = Voice();
    if (!mixer || !clip || owner < 0) return;
    int voice = mixer->AcquireOneShot();
    if (voice < 0) return;  // every voice is taken: the one-shot is dropped, never a playing voice
    AudioEngine::PlayRequest r;
    r.clip = clip;
    r.group = _output;
    // Fixed when the one-shot starts: volume 0.5 and scale 0.8 give 0.4. The source's loop flag
    // and cue are not passed on.
    r.volume = _volume * volumeScale;
    r.pan = _panStereo;
    r.owner = owner;
    r.source = HasGameObject() ? gameObject().name().c_str() : name().c_str();
    mixer->Play(voice, std::move(r));
}

// Plays on every enable, not just the first, and OnDisable stops the sound.
void AudioSource::OnEnable() {
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    AudioEngine* mixer = Mixer();
    if (mixer && _voice >= 0 && _voiceOwner == mixer->id()) mixer->ReleaseVoice(_voice);
    _voice = -1;
}

}  // namespace engine
