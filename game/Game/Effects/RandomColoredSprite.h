#pragma once
// A random sprite with a colour that belongs to each sprite (`colors` runs parallel to
// `sprites`): the level transition takes the background colour of a level from it. Its index
// starts at 0 whatever the renderer shows.
//
//   {"type": "RandomColoredSprite", "sprites": [...], "colors": ["#203048", "#3a2440"]}

#include <vector>

#include "Game/Effects/RandomSprite.h"
#include "engine/core/Math.h"

class RandomColoredSprite : public RandomSprite {
    RONDO_OBJECT(RandomColoredSprite, RandomSprite)
public:
    std::vector<engine::Color> colors;

    // The colour at the index; opaque black when `colors` is shorter than `sprites`.
    engine::Color CurrentColor() const;

    static void Reflect(engine::TypeBuilder& t);

protected:
    void ChooseInitialIndex() override {}
};
