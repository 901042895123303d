#pragma once
// Combines a colour choice (a whole set of four directional sprites or controllers) with a
// direction choice within the set. Whichever changes last, the object shows the current
// colour's set for the current direction.

#include <memory>

#include "Game/Timing/Direction.h"
#include "engine/core/Behaviour.h"

class RotatedSprite;
class RotatedAnimator;
namespace engine {
class SpriteRenderer;
class Animator;
}  // namespace engine

class RotatedSwap : public engine::Behaviour {
    RONDO_OBJECT(RotatedSwap, engine::Behaviour)
public:
    std::shared_ptr<RotatedSprite> rotatedSprite;
    std::shared_ptr<RotatedAnimator> rotatedAnimator;

    // Stores the direction and shows it at once.
    void ApplyDirection(Direction direction);
    // Store the set; when a direction is known it is shown again at once.
    void SetSprite(std::shared_ptr<RotatedSprite> sprite);
    void SetAnimator(std::shared_ptr<RotatedAnimator> animator);
    // Shows the stored direction again (for the object's animations).
    void Apply();

    Direction currentDirection() const { return _currentDirection; }
    bool isDirectionSet() const { return _isDirectionSet; }

    void Awake() override;
    void OnDestroy() override { _destroyed = true; }

    static void Reflect(engine::TypeBuilder& t);

private:
    void ApplyCurrent();

    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    engine::Ref<engine::Animator> _animator;
    bool _lookedUp = false;
    Direction _currentDirection{};
    bool _isDirectionSet = false;
    bool _destroyed = false;
};
