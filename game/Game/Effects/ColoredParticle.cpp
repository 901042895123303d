/*
 * Tints an object's particles by writing the chosen container's colour into the system's start
 * colour; if either the system or the container is missing, nothing changes.
 */
#include "Game/Effects/ColoredParticle.h"

#include "Game/Effects/ColorContainer.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

void ColoredParticle::ApplyColor(engine::GameObject& object, ColorType color) const {
    auto* particles = object.GetComponent<engine::ParticleSystem>();
    auto container = GetAsset(color);
    if (particles && container) particles->main.startColor = container->color;
}

RONDO_REGISTER(ColoredParticle);

RONDO_REGISTER(ColorContainer);
