#pragma once
// Colour-blind mode: a symbol of its own for each colour that carries meaning, drawn over the
// piece while the player's option is on (PlayerOptions::ColorBlind), so that every level can be
// played by symbol alone. Red is a triangle, orange a diamond, black a square; white (no
// colour) shows nothing. The colour is the one the piece gave its AssetSwap (`colorSource`, the
// AssetSwap on the same object when unset), so it follows recolouring. The symbol stays upright
// whatever the piece's rotation; `outline`, when set, is drawn behind it in the same shape.
//   {"type": "ColorSymbol", "symbol": {"ref": 91}, "outline": {"ref": 93}}

#include <memory>

#include "Game/Timing/ColorType.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class AssetSwap;

class ColorSymbol : public engine::Behaviour {
    RONDO_OBJECT(ColorSymbol, engine::Behaviour)
public:
    engine::Ref<engine::SpriteRenderer> symbol;
    engine::Ref<engine::SpriteRenderer> outline;
    engine::Ref<AssetSwap> colorSource;
    std::shared_ptr<engine::Sprite> red;
    std::shared_ptr<engine::Sprite> orange;
    std::shared_ptr<engine::Sprite> black;

    // The colour shown, White when none.
    ColorType Shown() const { return _shown; }
    // The symbol's sprite for `color`, null for White.
    const std::shared_ptr<engine::Sprite>& SymbolFor(ColorType color) const;

    void Awake() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    void Apply(ColorType color);

    ColorType _shown = ColorType::White;
    bool _applied = false;
};
