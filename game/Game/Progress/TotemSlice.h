#pragma once
// One coloured slice of the totem, standing for one goal of the level. It swells when its goal
// is hit and shrinks away when the goal goes dark, each time along a curve on game time.

#include "Game/Timing/ColorType.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"

class AssetSwap;

class TotemSlice : public engine::Behaviour {
    RONDO_OBJECT(TotemSlice, engine::Behaviour)
public:
    ColorType color = ColorType::Red;
    // The running scale curve; meaningful while Scaling().
    engine::AnimationCurve scaleCurve;
    double scaleStarted = 0;
    float scaleDuration = 0;

    ColorType Color() const { return color; }
    // White keeps the present colour; either way the slice's pictures are given the colour.
    void SetColor(ColorType value);
    // Runs `curve` from now, its last key giving the length; the scale for time 0 is applied at
    // once.
    void StartScale(const engine::AnimationCurve& curve);
    bool Scaling() const { return _scaling; }

    void Update() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    void ApplyScale(double elapsed);
    bool _scaling = false;
};
