#pragma once
// A direction variant holding one value per single direction.

#include "Game/Effects/RotatedAssetBase.h"

template <class T>
class RotatedAsset : public RotatedAssetBase {
    RONDO_OBJECT(RotatedAsset, RotatedAssetBase)
public:
    T up{}, right{}, down{}, left{};

    // The value for one of the four directions; an empty value (the zero vector for
    // positions) for a combination or no direction.
    T GetAsset(Direction direction) const {
        switch (static_cast<int32_t>(direction)) {
            case static_cast<int32_t>(Direction::Up):
                return up;
            case static_cast<int32_t>(Direction::Right):
                return right;
            case static_cast<int32_t>(Direction::Down):
                return down;
            case static_cast<int32_t>(Direction::Left):
                return left;
            default:
                return T{};
        }
    }

    static void Reflect(engine::TypeBuilder& t) {
        t.Field("up", &RotatedAsset::up)
            .Field("right", &RotatedAsset::right)
            .Field("down", &RotatedAsset::down)
            .Field("left", &RotatedAsset::left);
    }
};
