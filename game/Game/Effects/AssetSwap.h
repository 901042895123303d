#pragma once
// Switches an object's looks and sounds to the variant of a colour, a direction or an axis:
// every listed asset of the matching kind changes its part of the object, then the linked
// swaps hear the same change. With cacheState a repeat of the remembered state is skipped.
//
// Swaps marked editorOnly keep their asset lists for authoring only: the shipped content is
// the build, so such a swap empties its lists when it wakes (PostProcess) and from then on only
// records and passes on the state.

#include <memory>
#include <vector>

#include "Game/Effects/ColoredAssetBase.h"
#include "Game/Effects/PositionalAssetBase.h"
#include "Game/Effects/RotatedAssetBase.h"
#include "engine/core/Behaviour.h"

class AssetSwap : public engine::Behaviour {
    RONDO_OBJECT(AssetSwap, engine::Behaviour)
public:
    std::vector<std::shared_ptr<ColoredAssetBase>> coloredAssets;
    std::vector<std::shared_ptr<RotatedAssetBase>> rotatedAssets;
    std::vector<std::shared_ptr<PositionalAssetBase>> positionalAssets;
    std::vector<engine::Ref<AssetSwap>> syncAssetSwaps;
    bool cacheState = true;
    bool editorOnly = true;

    void SetColor(ColorType color);
    void SetDirection(Direction direction);
    void SetHorizontal(bool horizontal);
    // The build step: empties the asset lists of an editorOnly swap.
    void PostProcess();

    bool colorSet() const { return _colorSet; }
    ColorType currentColor() const { return _currentColor; }
    Direction currentDirection() const { return _currentDirection; }

    void Awake() override { PostProcess(); }

    static void Reflect(engine::TypeBuilder& t);

private:
    bool _colorSet = false;
    ColorType _currentColor = ColorType::White;
    Direction _currentDirection{};
    bool _positionalSet = false;
    bool _currentlyHorizontal = false;
};
