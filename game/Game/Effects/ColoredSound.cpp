/*
 * Sets the sound chosen for a colour on the object's ClipPlayer without starting it here.
 */
#include "Game/Effects/ColoredSound.h"

#include "Game/Audio/ClipPlayer.h"
#include "engine/core/GameObject.h"

void ColoredSound::ApplyColor(engine::GameObject& object, ColorType color) const {
    if (auto* player = object.GetComponent<ClipPlayer>()) player->sound = GetAsset(color);
}

RONDO_REGISTER(ColoredSound);
