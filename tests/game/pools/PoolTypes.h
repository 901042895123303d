/*
 * Supplies the smallest concrete pools the tests can drive by hand. Both take a Request that
 * carries position and parent for the object handed out. VoicePool counts how often each voice is
 * initialized. TrailPool takes its clock, due time and end test from plain fields, so a test sets
 * now, releaseAt and done and then reads endedCalls and released.
 */
#pragma once
// Small pooled types for the pool tests: a voice pool that clones at once and a trail pool
// that releases on its own clock.

#include <vector>

#include "Framework/PooledObject.h"
#include "Game/Pools/IPooledInitParameter.h"
#include "Game/Pools/SceneObjectDelayedPool.h"
#include "Game/Pools/SceneObjectPool.h"

struct Request final : IPooledInitParameter {
    engine::Vector2 position;
    engine::Ref<engine::Transform> parent;

    Request(engine::Vector2 p = {}, engine::Transform* under = nullptr)
        : position(p), parent(under) {}
    engine::Vector2 Position() const override { return position; }
    engine::Transform* Parent() const override { return parent.get(); }
};

class Voice : public PooledObject<Voice> {
    RONDO_OBJECT(Voice, PooledObject<Voice>)
public:
    int initialized = 0;
};

// Declared ahead because the base takes the pool class itself as a parameter.
class VoicePool;
using VoicePoolBase = SceneObjectPool<VoicePool, Voice, Request>;

class VoicePool : public VoicePoolBase {
    RONDO_OBJECT(VoicePool, VoicePoolBase)
protected:
    void Initialize(Voice& voice, Request request) override {
        VoicePoolBase::Initialize(voice, request);
        ++voice.initialized;
    }
};

class Trail : public PooledObject<Trail> {
    RONDO_OBJECT(Trail, PooledObject<Trail>)
public:
    double releaseAt = 0;
    bool done = true;
    int endedCalls = 0;
};

class TrailPool;
using TrailPoolBase = SceneObjectDelayedPool<TrailPool, Trail, Request>;

class TrailPool : public TrailPoolBase {
    RONDO_OBJECT(TrailPool, TrailPoolBase)
public:
    double now = 0;
    std::vector<Trail*> released;

protected:
    double Time() const override { return now; }
    double PutDelayed(Trail& trail) override { return trail.releaseAt; }
    bool Ended(Trail& trail) override {
        // Counts before looking at done, so refusals are counted too, while released keeps only
        // the granted ones, in order.
        ++trail.endedCalls;
        if (trail.done) released.push_back(&trail);
        return trail.done;
    }
};
