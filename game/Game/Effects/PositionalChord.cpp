/*
 * Sets the chord for the object's axis on its ChordPlayer, if there is one, without starting it
 * here.
 */
#include "Game/Effects/PositionalChord.h"

#include "Game/Audio/ChordPlayer.h"
#include "engine/core/GameObject.h"

void PositionalChord::ApplyHorizontal(engine::GameObject& object, bool horizontal) const {
    if (auto* player = object.GetComponent<ChordPlayer>()) player->chord = GetAsset(horizontal);
}

RONDO_REGISTER(PositionalChord);
