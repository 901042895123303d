#pragma once
// The tapped piece gives a small squash: pressing it flattens its picture (`target`, the piece's
// own transform when unset) by `amount` and lets it spring back over `duration` seconds of
// unscaled time. The squash is laid over whatever else scales the picture (a turn's animation),
// never in place of it. A press also gives a short vibration on touch devices (HapticFeedback).
//   {"type": "TapSquash", "target": {"ref": 10}, "amount": 0.12, "duration": 0.16}

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"

class TapSquash : public engine::Behaviour, public engine::IPointerDownHandler {
    RONDO_OBJECT(TapSquash, engine::Behaviour)
public:
    engine::Ref<engine::Transform> target;
    float amount = 0.12f;
    double duration = 0.16;

    void OnPointerDown(engine::PointerEventData& e) override;
    // Starts a squash now (what a press does).
    void Squash();
    bool Squashing() const { return _start >= 0; }
    // The factors the squash lays on the picture's scale now: (wider, flatter).
    engine::Vector2 Factors() const;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    engine::Transform* Target();
    void Restore();

    double _start = -1;          // unscaled time of the press, -1 while still
    engine::Vector3 _applied{};  // the scale this component last wrote
    engine::Vector3 _base{};     // the scale under the squash
};
