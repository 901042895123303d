/*
 * Remembers the colour, direction and axis last asked for and passes each change on, first to its
 * own assets of that kind and then to the linked swaps, which do the same in turn. The state is
 * stored before anything is told of it.
 */
#include "Game/Effects/AssetSwap.h"

#include "engine/core/GameObject.h"

void AssetSwap::SetColor(ColorType color) {
    // _colorSet lets the first call through even when it asks for White, the value _currentColor
    // starts with.
    if (cacheState && _colorSet && color == _currentColor) return;
    _currentColor = color;
    for (auto& asset : coloredAssets)
        if (asset) asset->ApplyColor(gameObject(), _currentColor);
    // Set before the links are told, so a ring of links ends when the call returns to a swap with
    // cacheState on. A ring with it off throughout would never end.
    _colorSet = true;
    for (auto& sync : syncAssetSwaps)
        if (AssetSwap* other = sync.get()) other->SetColor(color);
}

void AssetSwap::SetDirection(Direction direction) {
    if (cacheState && direction == _currentDirection) return;
    _currentDirection = direction;
    for (auto& asset : rotatedAssets)
        if (asset) asset->ApplyDirection(gameObject(), _currentDirection);
    for (auto& sync : syncAssetSwaps)
        if (AssetSwap* other = sync.get()) other->SetDirection(direction);
}

void AssetSwap::SetHorizontal(bool horizontal) {
    if (cacheState && _positionalSet && horizontal == _currentlyHorizontal) return;
    _currentlyHorizontal = horizontal;
    for (auto& asset : positionalAssets)
        if (asset) asset->ApplyHorizontal(gameObject(), _currentlyHorizontal);
    _positionalSet = true;
    for (auto& sync : syncAssetSwaps)
        if (AssetSwap* other = sync.get()) other->SetHorizontal(horizontal);
}

void AssetSwap::PostProcess() {
    if (!editorOnly) return;
    coloredAssets.clear();
    rotatedAssets.clear();
    positionalAssets.clear();
}

void AssetSwap::Reflect(engine::TypeBuilder& t) {
    t.Field("coloredAssets", &AssetSwap::coloredAssets)
        .Field("rotatedAssets", &AssetSwap::rotatedAssets)
        .Field("positionalAssets", &AssetSwap::positionalAssets)
        .Field("syncAssetSwaps", &AssetSwap::syncAssetSwaps)
        .Field("cacheState", &AssetSwap::cacheState)
        .Field("editorOnly", &AssetSwap::editorOnly);
}

RONDO_REGISTER(AssetSwap);
