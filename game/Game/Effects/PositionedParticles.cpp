/*
 * Keeps one particle copy per anchor, keyed by the anchor's hash, and a queue of timed plays
 * sorted by instant and hash. Play with a future clock inserts into the queue, and Update moves
 * what is due into a scratch list, plays it and erases it. Unregister takes the anchor out of the
 * map and the queue, then parks its copy in a retiring list that Update clears once the particles
 * have gone.
 */
#include "Game/Effects/PositionedParticles.h"

#include <algorithm>

#include "Game/Timing/DspClockSource.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/VisualClock.h"

RONDO_REGISTER(PositionedParticles);

// Sound players find the service through their own layer's interface.
[[maybe_unused]] static const bool PROVIDED =
    SoundParticles::Provide([]() -> SoundParticles* { return PositionedParticles::Instance(); });

namespace {
// Requests a level keeps waiting at once; the lists grow past it only on a crowded beat.
constexpr size_t EXPECTED_REQUESTS = 64;
}  // namespace

void PositionedParticles::Awake() {
    Base::Awake();
    playQueue.reserve(EXPECTED_REQUESTS);
    _dueParticles.reserve(EXPECTED_REQUESTS);
    _toRemove.reserve(EXPECTED_REQUESTS);
    _retiring.reserve(EXPECTED_REQUESTS);
}

// Bursts are drawn: they follow the drawn clock, which waits for the sound to be heard.
double PositionedParticles::Now() const {
    // The metronome's clock or the DSP clock is converted to drawn time here, so queueing and
    // playing compare against the same clock.
    return engine::VisualClock::FromDsp(config ? config->metronome.Clock() : DspClockSource::Now());
}

void PositionedParticles::Register(engine::Transform& anchor,
                                   const engine::ParticleSystem& particlesTemplate) {
    const int hash = anchor.GetHashCode();
    if (particleSystems.contains(hash)) return;
    // The copy is parented to the anchor, so it moves with it.
    engine::ParticleSystem& copy = engine::Instantiate(particlesTemplate, &anchor);
    particleSystems.emplace(hash, Registered{engine::Ref<engine::Transform>(&anchor),
                                             engine::Ref<engine::ParticleSystem>(&copy)});
}

void PositionedParticles::Unregister(engine::Transform& anchor) {
    const int hash = anchor.GetHashCode();
    auto found = particleSystems.find(hash);
    if (found == particleSystems.end()) return;
    if (engine::ParticleSystem* system = found->second.system.get()) {
        // Stopping without clearing leaves live particles on screen, which is why the copy can't
        // be destroyed yet.
        system->Stop(includeChildren, false);  // what it shows fades as it would
        _retiring.push_back(found->second.system);
    }
    particleSystems.erase(found);
    // Keys are gathered first and erased afterwards, because erasing from the vector inside this
    // loop would invalidate its iterators.
    for (const Request& r : playQueue)
        if (r.first.hash() == hash) _toRemove.push_back(r.first);
    for (const TimedObject& key : _toRemove) EraseKey(key);
    _toRemove.clear();
}

bool PositionedParticles::IsRegistered(const engine::Transform& anchor) const {
    return particleSystems.contains(anchor.GetHashCode());
}

void PositionedParticles::Play(engine::Transform& anchor) {
    PlayRegistered(anchor.GetHashCode(), &anchor);
}

void PositionedParticles::Play(engine::Transform& anchor, double clock) {
    // An instant equal to now counts as due and skips the queue.
    if (clock <= Now()) {
        Play(anchor);
        return;
    }
    TimedObject key(clock, anchor);
    // The lower bound is both the place that keeps the queue sorted and the only place an equal
    // key could be, so one search serves the duplicate test and the insertion.
    auto at = LowerBound(key);
    if (at != playQueue.end() && at->first == key) return;
    playQueue.insert(at, Request{key, engine::Ref<engine::Transform>(&anchor)});
}

void PositionedParticles::DestroyFinished() {
    std::erase_if(_retiring, [](const engine::Ref<engine::ParticleSystem>& r) {
        engine::ParticleSystem* system = r.get();
        // A copy still playing stays in the list; one that no longer exists is dropped from it
        // without a Destroy.
        if (system && system->isPlaying()) return false;
        if (system) engine::Destroy(&system->gameObject());
        return true;
    });
}

void PositionedParticles::Update() {
    // This runs before the early return below, so retired copies are cleared even in frames with
    // no request due.
    if (!_retiring.empty()) DestroyFinished();
    for (const Request& r : playQueue) {
        // The queue is sorted by time, so the first future request ends the scan: with requests at
        // 1.0, 1.5 and 2.0 and a clock of 1.6, two are taken.
        if (r.first.time() > Now()) break;
        _dueParticles.push_back(r);
    }
    if (_dueParticles.empty()) return;
    // Working from copies lets EraseKey shrink the queue during the loop. The system is found by
    // hash; the anchor reference only gives the error log its object.
    for (const Request& r : _dueParticles) {
        PlayRegistered(r.first.hash(), r.second.get());
        EraseKey(r.first);
    }
    _dueParticles.clear();
}

void PositionedParticles::PlayRegistered(int hash, const engine::Object* anchor) {
    auto found = particleSystems.find(hash);
    engine::ParticleSystem* system =
        found == particleSystems.end() ? nullptr : found->second.system.get();
    if (!system) {
        // The hierarchy path of the anchor is an editor aid and empty at run time.
        engine::Debug::LogError(
            engine::Format("Trying to play particles for unregistered object '{0}'", ""), anchor);
        return;
    }
    system->Play(includeChildren);
}

std::vector<PositionedParticles::Request>::iterator PositionedParticles::LowerBound(
    const TimedObject& key) {
    // The binary search needs the queue ordered by TimedObject's operator<, so insert only at the
    // position it returns.
    return std::lower_bound(playQueue.begin(), playQueue.end(), key,
                            [](const Request& r, const TimedObject& k) { return r.first < k; });
}

void PositionedParticles::EraseKey(const TimedObject& key) {
    auto at = LowerBound(key);
    if (at != playQueue.end() && at->first == key) playQueue.erase(at);
}

void PositionedParticles::Reflect(engine::TypeBuilder& t) {
    t.Field("includeChildren", &PositionedParticles::includeChildren)
        .Field("config", &PositionedParticles::config);
}
