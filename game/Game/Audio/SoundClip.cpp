/*
 * Registers the single-clip sound, whose methods are all defined inline.
 */
#include "Game/Audio/SoundClip.h"

RONDO_REGISTER(SoundClip);
