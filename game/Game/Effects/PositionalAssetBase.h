#pragma once
// One thing about an object that changes with the axis it lies on, as a shared asset.

#include "engine/core/Asset.h"

namespace engine {
class GameObject;
}

class PositionalAssetBase : public engine::Asset {
    RONDO_OBJECT(PositionalAssetBase, engine::Asset)
public:
    void SetHorizontal(engine::GameObject& object, bool horizontal) const {
        ApplyHorizontal(object, horizontal);
    }

protected:
    virtual void ApplyHorizontal(engine::GameObject& object, bool horizontal) const = 0;
    friend class AssetSwap;
};
