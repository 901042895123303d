#pragma once
// An axis variant holding a horizontal and a vertical value.

#include "Game/Effects/PositionalAssetBase.h"

template <class T>
class PositionalAsset : public PositionalAssetBase {
    RONDO_OBJECT(PositionalAsset, PositionalAssetBase)
public:
    T horizontal{}, vertical{};

    T GetAsset(bool isHorizontal) const { return isHorizontal ? horizontal : vertical; }

    static void Reflect(engine::TypeBuilder& t) {
        t.Field("horizontal", &PositionalAsset::horizontal)
            .Field("vertical", &PositionalAsset::vertical);
    }
};
