#pragma once
// Physics layers by name. The indices come from the project settings of the running engine
// (content/project.json), so each accessor resolves its name there; -1 when the project does
// not name the layer.

#include <cstdint>
#include <initializer_list>

class Layers {
public:
    static int None();
    static int Ball();
    static int Block();
    static int Dragged();
    static int Spot();
    static int BlockedSpot();
    static int Slider();
    static int MovingBlock();
    static int TurningBlock();

    // Bit (layer mod 32) for each layer given. An unknown layer (-1) adds no bit rather
    // than the top one, so a missing project entry cannot select an unrelated layer.
    static uint32_t Mask(std::initializer_list<int> layers);
};
