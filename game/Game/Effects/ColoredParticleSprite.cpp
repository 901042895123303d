/*
 * Hands the sprite chosen for a colour to the object's particle system, where a null result brings
 * back the round dot.
 */
#include "Game/Effects/ColoredParticleSprite.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

void ColoredParticleSprite::ApplyColor(engine::GameObject& object, ColorType color) const {
    if (auto* particles = object.GetComponent<engine::ParticleSystem>())
        particles->sprite = GetAsset(color);
}

RONDO_REGISTER(ColoredParticleSprite);
