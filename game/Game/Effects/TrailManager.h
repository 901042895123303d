#pragma once
// Hands out ball trails and takes them back once they have faded: a delayed-release pool on
// scaled game time.

#include "Game/Effects/Trail.h"
#include "Game/Pools/IPooledInitParameter.h"
#include "Game/Pools/SceneObjectDelayedPool.h"

// A trail request: the object it follows and its colour.
struct TrailRequest : IPooledInitParameter {
    engine::Transform* parent = nullptr;
    ColorType color = ColorType::White;
    engine::Vector2 Position() const override;
    engine::Transform* Parent() const override { return parent; }
};

class TrailManager;
using TrailPool = SceneObjectDelayedPool<TrailManager, Trail, TrailRequest>;

class TrailManager : public TrailPool {
    RONDO_OBJECT(TrailManager, TrailPool)
public:
    using PooledInitParameters = TrailRequest;

    // A trail attached to `parent`, coloured and emitting.
    Trail* Get(engine::Transform& parent, ColorType color);

protected:
    void Initialize(Trail& trail, TrailRequest parameters) override;
    double PutDelayed(Trail& trail) override;
    bool Ended(Trail& trail) override;

private:
    TrailRequest _initParameters;
};
