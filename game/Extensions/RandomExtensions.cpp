/*
 * Passes a vector's x and y as the bounds of one engine random draw.
 */
#include "Extensions/RandomExtensions.h"

#include "engine/core/Application.h"

float RandomExtensions::Random(engine::Vector2 range) {
    return engine::Random::Range(range.x, range.y);
}
