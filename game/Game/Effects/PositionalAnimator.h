/*
 * Stores two animator controllers, one per axis, as a shared asset. The base's SetHorizontal
 * forwards to ApplyHorizontal, which picks one through GetAsset.
 */
#pragma once
// The controller of the object's animator, by axis.

#include "Game/Effects/PositionalAsset.h"
#include "engine/anim/AnimatorController.h"

using PositionalAnimatorBase = PositionalAsset<std::shared_ptr<engine::AnimatorController>>;

class PositionalAnimator : public PositionalAnimatorBase {
    RONDO_OBJECT(PositionalAnimator, PositionalAnimatorBase)
protected:
    void ApplyHorizontal(engine::GameObject& object, bool horizontal) const override;
};
