#pragma once
// A scene object pool whose returned objects first finish what they are doing (a sound plays
// out, a trail fades). A returned object waits in a queue ordered by (release time, hash)
// and is released into the free set in the first frame whose clock reading is past its time
// plus END_TIME_BUFFER, and only once Ended confirms that it is done. The sweep and Put
// allocate nothing once the queue and its scratch lists have grown.

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Game/Pools/SceneObjectPool.h"
#include "Game/Timing/TimedObject.h"
#include "engine/core/Time.h"

template <class P, class T, class O>
class SceneObjectDelayedPool : public SceneObjectPool<P, T, O> {
    using PoolBase = SceneObjectPool<P, T, O>;
    RONDO_OBJECT(SceneObjectDelayedPool, PoolBase)
public:
    // Seconds on the pool's clock added to every release time.
    static constexpr double END_TIME_BUFFER = 0.1;

    // Queues the object for release at PutDelayed(object) + END_TIME_BUFFER. The same object
    // given back twice for the same time is logged and queued once.
    void Put(T& poolObject) final {
        TimedObject key(PutDelayed(poolObject) + END_TIME_BUFFER, poolObject);
        auto at = LowerBound(key);
        if (at != putDelayed.end() && at->first == key) {
            ReportDuplicate(poolObject, key);
            return;
        }
        putDelayed.insert(at, Entry{key, engine::Ref<T>(&poolObject)});
    }

    // Objects given back and not yet released.
    size_t QueuedCount() const { return putDelayed.size(); }

    // The per-frame sweep. A derived pool that overrides Update calls it.
    void Update() override { Sweep(); }

protected:
    // The pool's clock in seconds: scaled game time, standing still while the game is paused.
    virtual double Time() const { return engine::Time::time(); }
    // Called once when an object is given back: the time from which it may be released. May
    // begin the object's ending.
    virtual double PutDelayed(T& pooled) = 0;
    // Asked once the release time has passed: false to be asked again on a later frame, true
    // when done (the derived pool resets the object here).
    virtual bool Ended(T& pooled) = 0;

    // Calls `f` with every object given back and not yet released, in release order. `f` must
    // not give objects back or release them.
    template <class F>
    void ForEachQueued(F&& f) {
        for (const Entry& e : putDelayed)
            if (T* object = e.second.get()) f(*object);
    }

    // A destroyed object leaves the free set and the queue.
    void Remove(T& pooled) override {
        PoolBase::Remove(pooled);
        int hash = pooled.GetHashCode();
        for (const Entry& e : putDelayed)
            if (e.first.hash() == hash) _removedTrails.push_back(e.first);
        if (_removedTrails.empty()) return;
        for (const TimedObject& key : _removedTrails) EraseKey(key);
        _removedTrails.clear();
    }

    void Sweep() {
        double now = Time();
        // Due entries are copied out first: releasing may change the queue.
        for (const Entry& e : putDelayed) {
            if (!(e.first.time() < now)) break;
            _endedTrails.push_back(e);
        }
        if (_endedTrails.empty()) return;
        for (const Entry& e : _endedTrails)
            if (End(e.second.get())) EraseKey(e.first);
        _endedTrails.clear();
    }

private:
    using Entry = std::pair<TimedObject, engine::Ref<T>>;

    // One release attempt; true when the entry is done with.
    bool End(T* pooledObject) {
        if (!pooledObject) return true;  // destroyed meanwhile: just drop the entry
        if (!Ended(*pooledObject)) return false;
        PoolBase::Put(*pooledObject);
        return true;
    }

    typename std::vector<Entry>::iterator LowerBound(const TimedObject& key) {
        return std::lower_bound(putDelayed.begin(), putDelayed.end(), key,
                                [](const Entry& e, const TimedObject& k) { return e.first < k; });
    }

    void EraseKey(const TimedObject& key) {
        auto at = LowerBound(key);
        if (at != putDelayed.end() && at->first == key) putDelayed.erase(at);
    }

    void ReportDuplicate(T& poolObject, const TimedObject& key) {
        engine::Debug::LogException(
            std::invalid_argument("An item with the same key has already been added. Key: " +
                                  key.ToString()),
            &poolObject);
        // The hierarchy path of the object is an editor aid and empty at run time.
        engine::Debug::LogError(
            engine::Format("Could not add trail '{0}' to endingTrails list timedObject: '{1}'", "",
                           key.ToString()),
            &poolObject);
    }

    std::vector<Entry> putDelayed;  // sorted by key, keys unique
    std::vector<Entry> _endedTrails;
    std::vector<TimedObject> _removedTrails;
};
