#pragma once
// Scales its object up on screens narrower than `minAspectRatio`, by the factor the camera's
// fit (CameraMinAspectRatio) grows the view there, at most `maxScale`: a group laid out for a
// wide screen (the title's logo and Play control) then fills an upright phone's width instead
// of a small band in its middle. On wider screens its authored scale stays. With
// `minPointsPerUnit` it also grows (up to `maxScale`) wherever one world unit of it would cover
// fewer points of the screen than that (a phone on its side), so that a control and a text in it
// keep a size a thumb and an eye can use.
//
//   {"type": "PortraitScale", "minAspectRatio": 1.7777778, "maxScale": 2.5, "minPointsPerUnit": 48}

#include "engine/core/Behaviour.h"

class PortraitScale : public engine::Behaviour {
    RONDO_OBJECT(PortraitScale, engine::Behaviour)
public:
    float minAspectRatio = 16.0f / 9.0f;
    float maxScale = 2;
    float minPointsPerUnit = 0;

    // The factor for a screen of `aspect` (width / height).
    static float ScaleFor(float aspect, float minAspect, float maxScale);
    // The same where one world unit covers `pointsPerUnit` points, at least `minPointsPerUnit`.
    static float ScaleFor(float aspect, float minAspect, float maxScale, float pointsPerUnit,
                          float minPointsPerUnit);

    void Awake() override;
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    engine::Vector3 _authored{1, 1, 1};
};
