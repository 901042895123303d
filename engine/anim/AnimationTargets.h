#pragma once
// What an animation clip can drive on a component besides the Transform: a colour (and its
// alpha) and a sprite. Renderers implement these so that clips need not know them.

#include <memory>

#include "engine/core/Math.h"

namespace engine {

class Asset;

class IAnimatedColor {
public:
    virtual ~IAnimatedColor() = default;
    virtual Color GetAnimatedColor() const = 0;
    virtual void SetAnimatedColor(const Color& c) = 0;
};

class IAnimatedSprite {
public:
    virtual ~IAnimatedSprite() = default;
    // The sprite asset (the renderer's Sprite type); null clears.
    virtual void SetAnimatedSprite(const std::shared_ptr<Asset>& sprite) = 0;
};

}  // namespace engine
