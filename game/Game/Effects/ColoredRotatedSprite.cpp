/*
 * Passes the sprite set chosen for a colour to the object's RotatedSwap, if it has one.
 */
#include "Game/Effects/ColoredRotatedSprite.h"
#include "Game/Effects/RotatedSwap.h"
#include "engine/core/GameObject.h"

void ColoredRotatedSprite::ApplyColor(engine::GameObject& object, ColorType color) const {
    if (auto* s = object.GetComponent<RotatedSwap>()) s->SetSprite(GetAsset(color));
}

RONDO_REGISTER(ColoredRotatedSprite);
