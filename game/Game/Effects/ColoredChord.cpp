/*
 * Replaces the chord of the object's ChordPlayer with the colour's; without a player nothing
 * happens.
 */
#include "Game/Effects/ColoredChord.h"

#include "Game/Audio/ChordPlayer.h"
#include "engine/core/GameObject.h"

void ColoredChord::ApplyColor(engine::GameObject& object, ColorType color) const {
    if (auto* player = object.GetComponent<ChordPlayer>()) player->chord = GetAsset(color);
}

RONDO_REGISTER(ColoredChord);
