/*
 * Puts the sprite chosen for a colour on the object's SpriteRenderer, if it has one.
 */
#include "Game/Effects/ColoredSprite.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

void ColoredSprite::ApplyColor(engine::GameObject& object, ColorType color) const {
    if (auto* r = object.GetComponent<engine::SpriteRenderer>()) r->sprite = GetAsset(color);
}

RONDO_REGISTER(ColoredSprite);
