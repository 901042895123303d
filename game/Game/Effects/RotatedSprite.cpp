/*
 * Puts the sprite that GetAsset picks for a direction on the object's renderer, if it has one.
 */
#include "Game/Effects/RotatedSprite.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

void RotatedSprite::ApplyDirection(engine::GameObject& object, Direction direction) const {
    if (auto* r = object.GetComponent<engine::SpriteRenderer>()) r->sprite = GetAsset(direction);
}

RONDO_REGISTER(RotatedSprite);
