/*
 * Puts the sprite for the object's axis on its SpriteRenderer; an object without one is left
 * alone.
 */
#include "Game/Effects/PositionalSprite.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

void PositionalSprite::ApplyHorizontal(engine::GameObject& object, bool horizontal) const {
    if (auto* r = object.GetComponent<engine::SpriteRenderer>()) r->sprite = GetAsset(horizontal);
}

RONDO_REGISTER(PositionalSprite);
