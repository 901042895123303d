/*
 * Registers the ClipPlayer type, whose members are all defined in its class.
 */
#include "Game/Audio/ClipPlayer.h"

RONDO_REGISTER(ClipPlayer);
