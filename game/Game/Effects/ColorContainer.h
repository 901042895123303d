#pragma once
// A shared colour value for colour variants of particles and trails.

#include "engine/core/Asset.h"

class ColorContainer : public engine::Asset {
    RONDO_OBJECT(ColorContainer, engine::Asset)
public:
    engine::Color color = engine::Color::white();
    static void Reflect(engine::TypeBuilder& t) { t.Field("color", &ColorContainer::color); }
};
