#include "Game/Audio/PooledSound.h"

#include "Extensions/AudioExtensions.h"
#include "Game/Audio/Sound.h"
#include "Game/Timing/DspClockSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

RONDO_REGISTER(PooledSound);

void PooledSound::Awake() {
    _source = GetComponent<engine::AudioSource>();
    if (!_source) {
        engine::Debug::LogError("PooledSound '" + gameObject().name() +
                                    "': the object has no AudioSource; its sounds stay silent",
                                this);
        return;
    }
    _source->SetPlayOnAwake(false);
    Reset();
}

bool PooledSound::IsPlaying() const {
    return _source && _source->isPlaying();
}

bool PooledSound::IsVirtual() const {
    return _source && _source->isVirtual();
}

void PooledSound::PlaySound(Sound& sound, ::TimedObject timedObject, float volume, float pan) {
    _timedObject = timedObject;
    _inUse = true;
    const double t = timedObject.time();
    // Late or not is the mixer's question: a step's instant runs ahead of what it has mixed, so
    // a note found a moment after its instant (a chain of collisions resolved in one step) can
    // still start exactly.
    const double now = DspClockSource::MixerNow();
    const bool scheduled = now <= t;
    const double start = scheduled ? t : DspClockSource::MixerNow();
    std::shared_ptr<engine::AudioClip> clip = sound.Clip();  // one draw for a random pool
    _endTime = start + AudioExtensions::LengthDouble(clip.get());
    if (engine::Trace::enabled()) {
        engine::TraceRecord r;
        r["kind"] = "sound";
        r["sound"] = sound.path().empty() ? sound.name() : sound.path();
        r["clip"] = clip ? clip->name() : "";
        r["voice"] = gameObject().name();
        r["time"] = t;
        r["start"] = start;
        r["mixer"] = now;  // how far the mixer had got when it was asked for
        engine::Trace::Write(r);
    }
    engine::AudioSource* source = _source.get();
    if (!source) return;
    source->SetClip(std::move(clip));
    source->SetOutputAudioMixerGroup(sound.MixerGroup());
    source->SetVolume(sound.Volume() * volume);
    source->SetPanStereo(pan);
    if (scheduled)
        source->PlayScheduled(t);
    else
        source->Play();
}

void PooledSound::Reset() {
    _inUse = false;
    engine::AudioSource* source = _source.get();
    if (!source) return;
    source->Stop();
    source->SetClip(nullptr);
    source->SetLoop(false);
}
