/*
 * Looks up each layer index by name on every call, keeping no copy, and packs such indices into a
 * bit mask.
 */
#include "Util/Layers.h"

#include "engine/core/ProjectSettings.h"

int Layers::None() {
    return engine::LayerMask::NameToLayer("None");
}
int Layers::Ball() {
    return engine::LayerMask::NameToLayer("Ball");
}
int Layers::Block() {
    return engine::LayerMask::NameToLayer("Block");
}
int Layers::Dragged() {
    return engine::LayerMask::NameToLayer("Dragged");
}
int Layers::Spot() {
    return engine::LayerMask::NameToLayer("Spot");
}
int Layers::BlockedSpot() {
    return engine::LayerMask::NameToLayer("BlockedSpot");
}
int Layers::Slider() {
    return engine::LayerMask::NameToLayer("Slider");
}
int Layers::MovingBlock() {
    return engine::LayerMask::NameToLayer("MovingBlock");
}
int Layers::TurningBlock() {
    return engine::LayerMask::NameToLayer("TurningBlock");
}

uint32_t Layers::Mask(std::initializer_list<int> layers) {
    uint32_t mask = 0;
    for (int layer : layers) {
        if (layer < 0) continue;
        // Layers 3 and 5 give 8 | 32 = 40. The modulo keeps the shift below 32, where it is
        // defined, so layers 3 and 35 share a bit.
        mask |= 1u << (layer % 32);
    }
    return mask;
}
