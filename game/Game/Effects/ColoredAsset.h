#pragma once
// A colour variant holding one value per ball colour.

#include "Game/Effects/ColoredAssetBase.h"

template <class T>
class ColoredAsset : public ColoredAssetBase {
    RONDO_OBJECT(ColoredAsset, ColoredAssetBase)
public:
    T white{}, red{}, orange{}, black{};

    // The value for `color`; an empty value for anything that is not one of the four colours.
    T GetAsset(ColorType color) const {
        switch (color) {
            case ColorType::White:
                return white;
            case ColorType::Red:
                return red;
            case ColorType::Orange:
                return orange;
            case ColorType::Black:
                return black;
        }
        return T{};
    }

    static void Reflect(engine::TypeBuilder& t) {
        t.Field("white", &ColoredAsset::white)
            .Field("red", &ColoredAsset::red)
            .Field("orange", &ColoredAsset::orange)
            .Field("black", &ColoredAsset::black);
    }
};
