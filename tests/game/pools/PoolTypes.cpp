/*
 * Registers the pooled test types and their pools, outside the header.
 */
#include "game/pools/PoolTypes.h"

RONDO_REGISTER(Voice);
RONDO_REGISTER(VoicePool);
RONDO_REGISTER(Trail);
RONDO_REGISTER(TrailPool);
