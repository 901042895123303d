#pragma once
// One thing about an object that changes with the colour it shows, as a shared asset.

#include "Game/Timing/ColorType.h"
#include "engine/core/Asset.h"

namespace engine {
class GameObject;
}

class ColoredAssetBase : public engine::Asset {
    RONDO_OBJECT(ColoredAssetBase, engine::Asset)
public:
    void SetColor(engine::GameObject& object, ColorType color) const { ApplyColor(object, color); }

protected:
    virtual void ApplyColor(engine::GameObject& object, ColorType color) const = 0;
    friend class AssetSwap;
};
