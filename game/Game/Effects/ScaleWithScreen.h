#pragma once
// Base of the components that size an object to the screen: at start, and again whenever the
// window changes shape or the camera's size changes (a scene reframes it), UpdateSize is
// called with the camera's aspect (pixel width / pixel height).

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

class ScaleWithScreen : public engine::Behaviour {
    RONDO_OBJECT(ScaleWithScreen, engine::Behaviour)
public:
    // None: the main camera.
    engine::Ref<engine::Camera> screenCamera;

    virtual void UpdateSize(float aspectRatio) = 0;

    // The camera sized against: screenCamera, else the main camera (none when neither is).
    engine::Camera* ScreenCamera() const;

    void Start() override;
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void Refresh(engine::Camera& camera);
    int _width = 0, _height = 0;
    float _size = -1;
};
