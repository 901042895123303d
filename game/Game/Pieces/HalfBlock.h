#pragma once
// A rotatable block with two adjacent solid faces, cut by a diagonal; each tap turns it half
// a turn (NE and SW, SE and NW).

#include "Game/Pieces/RotatableBlock.h"

class HalfBlock : public RotatableBlock {
    RONDO_OBJECT(HalfBlock, RotatableBlock)
public:
    Orientation faceOrientation = Orientation::NE;

    Direction FaceDirections() const override { return Directions::AsDirections(faceOrientation); }
    void SetFaceDirections(Direction value) override {
        faceOrientation = Directions::AsOrientation(value);
    }
    Directions::Rotation Rotation() const override { return Directions::Rotation::HALF; }
    Direction AlignmentDirection() const override {
        return Directions::DominantDirection(faceOrientation);
    }
    // "East" for NE and SE, "West" for SW and NW.
    int AnimationStateHash() const override;

    static void Reflect(engine::TypeBuilder& t);
};
