/*
 * Plays sounds on pooled voices so that one sound is started at most once for one DSP instant. The
 * pair of instant and sound is the key, and currentlyplaying holds the keys in use as a sorted
 * vector. PlayUnique claims the key before asking the pool for a voice, and Initialize starts that
 * voice. The key is given up when the voice has ended, is removed or is withdrawn before its
 * start.
 */
#include "Game/Audio/SoundManager.h"

#include <algorithm>

#include "Game/Audio/Sound.h"
#include "Game/Timing/DspClockSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

RONDO_REGISTER(SoundManager);

namespace {
// Voices a level keeps busy at once; the key set grows past it only on a crowded beat.
constexpr size_t EXPECTED_VOICES = 128;
}  // namespace

void SoundManager::PlaySound(Sound& sound, double clock, float volume, float pan) {
    PlayUnique(sound, clock, volume, pan);
}

void SoundManager::PlaySound(Sound& sound, float volume, float pan) {
    PlayUnique(sound, Time(), volume, pan);
}

template <class F>
void SoundManager::Withdraw(Sound& sound, F which) {
    // Only voices the mixer has not reached are withdrawn. With the mixer at 10.0, a note keyed
    // 10.0 plays on and one keyed 10.02 is stopped.
    const double mixed = DspClockSource::MixerNow();
    const int32_t hash = sound.GetHashCode();
    ForEachQueued([&](PooledSound& voice) {
        const TimedObject& key = voice.TimedObject();
        if (!voice.InUse() || key.hash() != hash || key.time() <= mixed || !which(key.time()))
            return;
        Unmark(key);
        voice.Reset();  // no longer in use: its release below forgets no other voice's key
    });
}

void SoundManager::CancelSound(Sound& sound) {
    Withdraw(sound, [](double) { return true; });
}

void SoundManager::CancelSound(Sound& sound, double clock) {
    // Exact comparison without tolerance: the caller has to pass the very instant the play was
    // keyed with, not one computed again by another route.
    Withdraw(sound, [clock](double time) { return time == clock; });
}

bool SoundManager::IsPlaying(const TimedObject& key) const {
    return std::binary_search(currentlyplaying.begin(), currentlyplaying.end(), key);
}

double SoundManager::Time() const {
    return config ? config->metronome.DspTime() : DspClockSource::Now();
}

void SoundManager::OnAwake() {
    currentlyplaying.reserve(EXPECTED_VOICES);
    const engine::AudioConfiguration c = engine::AudioSystem::GetConfiguration();
    engine::Debug::LogFormat(
        "Current audio settings - Sample Rate: {0}, Speaker Mode: {1}, DSP Buffer Size: {2}, "
        "#Voices: {3} real | {4} virtual",
        c.sampleRate, c.speakerMode, c.dspBufferSize, c.numRealVoices, c.numVirtualVoices);
}

void SoundManager::PlayUnique(Sound& sound, double dspTime, float volume, float pan) {
    TimedObject key(dspTime, sound);
    // A second request with an equal key is dropped whole, so two hits on one beat give one voice,
    // at the first one's volume and pan.
    if (!MarkPlaying(key)) return;
    _pooledInitParameters.sound = &sound;
    _pooledInitParameters.timedObject = key;
    _pooledInitParameters.volume = volume;
    _pooledInitParameters.pan = pan;
    // Null only when the pool has no usable template, which it has already reported.
    if (!Get(_pooledInitParameters)) Unmark(key);
}

void SoundManager::Initialize(PooledSound& voice, PooledInitParameters parameters) {
    voice.PlaySound(*parameters.sound, parameters.timedObject, parameters.volume, parameters.pan);
    // The voice is put back while it is still sounding, so being in the pool does not mean it is
    // free; InUse and Ended tell that.
    Put(voice);
}

bool SoundManager::Ended(PooledSound& voice) {
    // A virtual voice counts as ended although it is still playing, so an inaudible voice can be
    // reclaimed.
    if (voice.IsPlaying() && !voice.IsVirtual()) return false;
    // Has to come before Reset, which clears InUse; the other way round the key would stay marked
    // and block that sound at that instant.
    if (voice.InUse()) Unmark(voice.TimedObject());
    voice.Reset();
    return true;
}

void SoundManager::Remove(PooledSound& voice) {
    SoundManagerPool::Remove(voice);
    // A released voice no longer owns its key: a later voice may hold the same one.
    if (voice.InUse()) Unmark(voice.TimedObject());
}

// Inserting at the lower bound keeps the vector sorted and free of duplicates, which the binary
// searches here rely on.
bool SoundManager::MarkPlaying(const TimedObject& key) {
    auto at = std::lower_bound(currentlyplaying.begin(), currentlyplaying.end(), key);
    if (at != currentlyplaying.end() && *at == key) return false;
    currentlyplaying.insert(at, key);
    return true;
}

void SoundManager::Unmark(const TimedObject& key) {
    auto at = std::lower_bound(currentlyplaying.begin(), currentlyplaying.end(), key);
    // lower_bound yields the next greater key when this one is absent, so the equality test keeps
    // another voice's key from being erased.
    if (at != currentlyplaying.end() && *at == key) currentlyplaying.erase(at);
}

void SoundManager::Reflect(engine::TypeBuilder& t) {
    t.Field("config", &SoundManager::config);
}
