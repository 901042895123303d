#pragma once
// Keeps a camera from showing less width than a screen of `minAspectRatio` would: on a
// narrower screen (a 4:3 tablet, a phone held upright) the orthographic size grows by
// minAspectRatio / aspect, so the visible width is that of a minAspectRatio screen at the
// size the camera was given, and the visible height grows. On wider screens nothing changes.
//
// The size the camera is given (its authored size, or the one a scene's view sets) is kept
// as the base; whenever it changes, or the window changes shape, the fit is worked out again
// from that base, so a window can be resized and a scene can reframe the camera at any time.
//
//   {"type": "CameraMinAspectRatio", "minAspectRatio": 1.7777778}

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

class CameraMinAspectRatio : public engine::Behaviour {
    RONDO_OBJECT(CameraMinAspectRatio, engine::Behaviour)
public:
    float minAspectRatio = 16.0f / 9.0f;

    // The orthographic size that shows at least the width of a `minAspect` screen at
    // `baseSize`, on a screen of `aspect` (width / height).
    static float FitSize(float baseSize, float minAspect, float aspect);

    // The size before fitting.
    float baseSize() const { return _baseSize; }
    // Fits the camera now (done when created, and after each change of size or shape).
    void Fit();

    void Awake() override;
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    engine::Ref<engine::Camera> cam;
    float _baseSize = 0;
    float _appliedSize = -1;  // what Fit gave the camera; anything else is a new base
    int _fitWidth = 0, _fitHeight = 0;
};
