#pragma once
// Draws a slider's rail: every frame the object's tiled sprite runs from end 0 to end 1 of the
// slider's rail, half a unit past each end, turned along the rail (the sprite's height is the
// rail's length).

#include "engine/core/Behaviour.h"

namespace engine {
class SpriteRenderer;
}

class Slider;

class AlignTiledSprite : public engine::Behaviour {
    RONDO_OBJECT(AlignTiledSprite, engine::Behaviour)
public:
    engine::Ref<Slider> slider;

    float Length() const { return length; }
    // The sprite becomes Length + 1 long, its width unchanged.
    void SetLength(float value);

    void Update() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    engine::SpriteRenderer* Sprite();

    float length = 0;
    engine::Ref<engine::SpriteRenderer> sprite;
};
