#pragma once
// One audio voice of the sound manager's pool: the audio source on its object, the key and
// the end time of its current play. Pitch is never changed, so a clip's length in frames over
// its rate is exactly how long it plays.

#include "Framework/PooledObject.h"
#include "Game/Timing/TimedObject.h"
#include "engine/audio/AudioSource.h"

class Sound;

class PooledSound : public PooledObject<PooledSound> {
    RONDO_OBJECT(PooledSound, PooledObject<PooledSound>)
public:
    engine::AudioSource* Source() const { return _source.get(); }
    const ::TimedObject& TimedObject() const { return _timedObject; }
    // DSP seconds at which the current play ends.
    double EndTime() const { return _endTime; }
    bool IsPlaying() const;
    // Playing silently because more voices play than the mixer sounds.
    bool IsVirtual() const;
    // Between a PlaySound and the Reset that ends it: the voice holds its key.
    bool InUse() const { return _inUse; }

    // Starts `sound` at the key's time on the DSP clock, or at once when that has passed; the
    // end time then counts from the actual start. `pan` is the stereo position, -1 .. 1.
    void PlaySound(Sound& sound, ::TimedObject timedObject, float volume = 1, float pan = 0);
    // Stopped, no clip, not looping.
    void Reset();

    void Awake() override;

private:
    engine::Ref<engine::AudioSource> _source;
    ::TimedObject _timedObject;
    double _endTime = 0;
    bool _inUse = false;
};
