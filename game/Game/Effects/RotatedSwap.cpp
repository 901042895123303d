/*
 * Keeps a sprite set, a controller set and a direction, and writes what they select to the
 * object's renderer and animator. ApplyDirection redraws at once, while the setters and Apply wait
 * until a direction has been stored. Both routes end in ApplyCurrent, which skips a half whose set
 * or component is absent.
 */
#include "Game/Effects/RotatedSwap.h"

#include "Game/Effects/RotatedAnimator.h"
#include "Game/Effects/RotatedSprite.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

void RotatedSwap::Awake() {
    _spriteRenderer = GetComponent<engine::SpriteRenderer>();
    _animator = GetComponent<engine::Animator>();
    _lookedUp = true;
}

void RotatedSwap::ApplyDirection(Direction direction) {
    _currentDirection = direction;
    // Direction{} is itself a value, so this flag alone tells a real choice from the default.
    _isDirectionSet = true;
    ApplyCurrent();
}

void RotatedSwap::SetSprite(std::shared_ptr<RotatedSprite> sprite) {
    rotatedSprite = std::move(sprite);
    if (_isDirectionSet) ApplyCurrent();
}

void RotatedSwap::SetAnimator(std::shared_ptr<RotatedAnimator> animator) {
    rotatedAnimator = std::move(animator);
    if (_isDirectionSet) ApplyCurrent();
}

void RotatedSwap::Apply() {
    if (_isDirectionSet) ApplyCurrent();
}

void RotatedSwap::ApplyCurrent() {
    // After OnDestroy, later calls still store their values but touch no component.
    if (_destroyed) return;
    // A swap used before its object woke (a template being set up) looks its parts up now.
    if (!_lookedUp) Awake();
    if (auto* animator = _animator.get(); rotatedAnimator && animator)
        animator->SetController(rotatedAnimator->GetAsset(_currentDirection));
    if (auto* renderer = _spriteRenderer.get(); rotatedSprite && renderer)
        renderer->sprite = rotatedSprite->GetAsset(_currentDirection);
}

void RotatedSwap::Reflect(engine::TypeBuilder& t) {
    t.Field("rotatedSprite", &RotatedSwap::rotatedSprite)
        .Field("rotatedAnimator", &RotatedSwap::rotatedAnimator);
    t.Operation("Apply", &RotatedSwap::Apply);
}

RONDO_REGISTER(RotatedSwap);
