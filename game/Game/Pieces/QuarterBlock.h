#pragma once
// A rotatable block with one solid face; each tap turns it a quarter turn clockwise.

#include "Game/Pieces/RotatableBlock.h"

class QuarterBlock : public RotatableBlock {
    RONDO_OBJECT(QuarterBlock, RotatableBlock)
public:
    Direction faceDirection = Direction::Up;

    Direction FaceDirections() const override { return faceDirection; }
    void SetFaceDirections(Direction value) override { faceDirection = value; }
    Directions::Rotation Rotation() const override { return Directions::Rotation::CW; }
    Direction AlignmentDirection() const override { return faceDirection; }
    // "Up", "Right", "Down" or "Left".
    int AnimationStateHash() const override;

    static void Reflect(engine::TypeBuilder& t);
};
