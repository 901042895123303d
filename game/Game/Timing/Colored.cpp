/*
 * Looks up display colours; a negative value wraps to a huge index and gives White.
 */
#include "Game/Timing/Colored.h"

engine::Color Colored::GetColor(ColorType coloredType) {
    auto index = static_cast<size_t>(coloredType);
    if (index >= colorMap.size()) return colorMap[0];
    return colorMap[index];
}
