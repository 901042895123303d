#pragma once
// Scales its object up on screens narrower than `minAspectRatio`, by the factor the camera's
// fit (CameraMinAspectRatio) grows the view there, at most `maxScale`: a group laid out for a
// wide screen (the title's logo and Play control) then fills an upright phone's width instead
// of a small band in its middle. On wider screens its authored scale stays.
//
//   {"type": "PortraitScale", "minAspectRatio": 1.7777778, "maxScale": 2.2}

#include "engine/core/Behaviour.h"

class PortraitScale : public engine::Behaviour {
    RONDO_OBJECT(PortraitScale, engine::Behaviour)
public:
    float minAspectRatio = 16.0f / 9.0f;
    float maxScale = 2;

    // The factor for a screen of `aspect` (width / height).
    static float ScaleFor(float aspect, float minAspect, float maxScale);

    void Awake() override;
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    engine::Vector3 _authored{1, 1, 1};
};
