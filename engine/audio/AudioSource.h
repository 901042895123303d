#pragma once
// A sound emitter on a scene object: one clip, played now or at an exact DSP time, through a
// mixer group. Content form:
//   {"type": "AudioSource", "clip": "audio/notes/marimba_C4.ogg", "volume": 1, "loop": false,
//    "playOnAwake": false, "output": "audio/Main.mixer.json#Effects", "panStereo": 0}
// Pitch is stored but the mixer plays every clip at its own speed.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
    RONDO_OBJECT(AudioSource, Behaviour)
public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    // A new clip stops what the source was playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return _volume; }
    void SetVolume(float volume);
    bool loop() const { return _loop; }
    void SetLoop(bool loop);
    // Stereo position, -1 (left) .. 1 (right); 0 is the middle.
    float panStereo() const { return _panStereo; }
    void SetPanStereo(float pan);
    float pitch() const { return _pitch; }
    void SetPitch(float pitch) { _pitch = pitch; }
    bool playOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool value) { _playOnAwake = value; }
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return _output; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);
    float reverbZoneMix() const { return _reverbZoneMix; }  // kept for content, no effect
    void SetReverbZoneMix(float value) { _reverbZoneMix = value; }

    // Play position of the clip, in seconds and in frames. Set before a play to start there.
    float time() const;
    void SetTime(float seconds);
    int timeSamples() const;
    void SetTimeSamples(int frames);

    // Scheduled, sounding or virtual; false once stopped, paused or played out.
    bool isPlaying() const;
    // Playing, but silent because more sources play than there are real voices.
    bool isVirtual() const;

    void Play();
    // Starts at DSP time `time`: exactly frame round(time * rate), or at once if that has passed.
    void PlayScheduled(double time);
    // Ends the play at DSP time `time`, to the frame.
    void SetScheduledEndTime(double time);
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once on a voice of its own, through this source's group and volume.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

    static void Reflect(TypeBuilder& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StartAt(int64_t frame);
    int Voice();  // acquires the voice on first use; -1 without an audio system
    void SendParams();

    std::shared_ptr<AudioClip> _clip;
    std::shared_ptr<AudioMixerGroup> _output;
    float _volume = 1;
    float _panStereo = 0;
    float _pitch = 1;
    float _reverbZoneMix = 1;
    bool _loop = false;
    bool _playOnAwake = true;
    int _voice = -1;
    uint64_t _voiceOwner = 0;  // the mixer the voice belongs to
    int64_t _cuePosition = 0;  // where the next play begins
};

}  // namespace engine
