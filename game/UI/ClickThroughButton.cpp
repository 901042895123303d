/*
 * Registers the type with the engine; all its behaviour is inline in the header.
 */
#include "UI/ClickThroughButton.h"

RONDO_REGISTER(ClickThroughButton);
