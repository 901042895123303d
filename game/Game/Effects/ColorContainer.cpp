/*
 * Registers the colour asset's type; its single field is reflected in the header.
 */
#include "Game/Effects/ColorContainer.h"

RONDO_REGISTER(ColorContainer);
