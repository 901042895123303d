/*
 * Registers the named part; its one added field is reflected in the header.
 */
#include "Game/Audio/MusicPartNamed.h"

RONDO_REGISTER(MusicPartNamed);
