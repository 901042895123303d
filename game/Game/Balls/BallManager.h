#pragma once
// The ball pool: balls are taken at their emission point and come back when they retire.

#include <memory>
#include <vector>

#include "Game/Balls/Ball.h"
#include "Game/Pools/IPooledInitParameter.h"
#include "Game/Pools/SceneObjectPool.h"

namespace engine {
class Collider2D;
}

class BallManager;

struct BallPooledInitParameters : public IPooledInitParameter {
    engine::Vector2 position;
    ColorType color = ColorType::White;

    BallPooledInitParameters() = default;
    BallPooledInitParameters(engine::Vector2 p, ColorType c) : position(p), color(c) {}
    engine::Vector2 Position() const override { return position; }
    // Balls are created at the emission point without a parent.
    engine::Transform* Parent() const override { return nullptr; }
};

using BallPool = SceneObjectPool<BallManager, Ball, BallPooledInitParameters>;

class BallManager : public BallPool {
    RONDO_OBJECT(BallManager, BallPool)
public:
    using PooledInitParameters = BallPooledInitParameters;

    std::shared_ptr<RhythmConfig> config;
    // Width and height of the box ClearCell empties.
    engine::Vector2 clearArea{1, 1};

    // A live ball at `position`.
    Ball* Get(engine::Vector2 position, ColorType color) {
        return BallPool::Get({position, color});
    }
    // Every ball overlapping the clearArea box around `position` retires in its next step.
    void ClearCell(engine::Vector2 position);

    static void Reflect(engine::TypeBuilder& t);

protected:
    void Initialize(Ball& ball, PooledInitParameters parameters) override;

private:
    std::vector<engine::Collider2D*> _overlaps;  // reused by ClearCell
};
