#pragma once
// One thing about an object that changes with the direction it faces, as a shared asset.

#include "Game/Timing/Direction.h"
#include "engine/core/Asset.h"

namespace engine {
class GameObject;
}

class RotatedAssetBase : public engine::Asset {
    RONDO_OBJECT(RotatedAssetBase, engine::Asset)
public:
    void SetDirection(engine::GameObject& object, Direction direction) const {
        ApplyDirection(object, direction);
    }

protected:
    virtual void ApplyDirection(engine::GameObject& object, Direction direction) const = 0;
    friend class AssetSwap;
};
