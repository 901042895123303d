/*
 * Places and starts pooled balls, and empties a cell by marking its balls for retirement.
 */
#include "Game/Balls/BallManager.h"

#include "Util/Layers.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

RONDO_REGISTER(BallManager);

void BallManager::Reflect(engine::TypeBuilder& t) {
    t.Field("config", &BallManager::config).Field("clearArea", &BallManager::clearArea);
}

void BallManager::Initialize(Ball& ball, PooledInitParameters parameters) {
    // The position comes first, because initializing the ball starts its trail at the transform.
    ball.transform().SetPosition(engine::Vector3(parameters.position.x, parameters.position.y, 0));
    ball.Initialize(config, parameters.color);
}

void BallManager::ClearCell(engine::Vector2 position) {
    engine::Physics2D::OverlapBoxAll(position, clearArea, 0, _overlaps,
                                     Layers::Mask({Layers::Ball()}));
    for (engine::Collider2D* collider : _overlaps) {
        // Only sets a deadline, so no ball returns to the pool during the loop.
        if (Ball* ball = collider->GetComponent<Ball>()) ball->Remove();
    }
    _overlaps.clear();
}
