/*
 * Looks up the colour at the index RandomSprite keeps; any index outside the colour list gives
 * opaque black.
 */
#include "Game/Effects/RandomColoredSprite.h"

RONDO_REGISTER(RandomColoredSprite);

void RandomColoredSprite::Reflect(engine::TypeBuilder& t) {
    t.Field("colors", &RandomColoredSprite::colors);
}

engine::Color RandomColoredSprite::CurrentColor() const {
    if (index < 0 || index >= static_cast<int>(colors.size())) return engine::Color{0, 0, 0, 1};
    return colors[static_cast<size_t>(index)];
}
