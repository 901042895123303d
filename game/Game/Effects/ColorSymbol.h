#pragma once
// Colour-blind mode: a symbol of its own for each colour that carries meaning, drawn over the
// piece while the player's option is on (OptionsInForce::ColorBlind), so that every level can be
// played by symbol alone. Red is a triangle, orange a diamond, black a square; white (no
// colour) shows nothing. The colour is the one the piece gave its AssetSwap (`colorSource`, the
// AssetSwap on the same object when unset), so it follows recolouring. The symbol stays upright
// whatever the piece's rotation; `outline`, when set, is drawn behind it in the same shape.
//
// `offset` puts the symbol beside the piece's centre (world units, upright on screen), clear of
// what the piece draws there (an emitter's arrow, a character's face); with `turnWithDirection`
// the offset, authored for Up, turns a quarter clockwise for each step of the direction the
// piece gave its AssetSwap, so it stays on the side away from the arrow. With `follow` set the
// symbol shows only while that renderer does: a ball back in its pool hides its body, and its
// symbol goes with it.
//   {"type": "ColorSymbol", "symbol": {"ref": 91}, "outline": {"ref": 93}, "follow": {"ref": 2},
//    "offset": [-0.29, -0.29], "turnWithDirection": true}

#include <memory>

#include "Game/Timing/ColorType.h"
#include "Game/Timing/Direction.h"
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
    engine::Ref<engine::SpriteRenderer> follow;
    engine::Vector2 offset;
    bool turnWithDirection = false;
    std::shared_ptr<engine::Sprite> red;
    std::shared_ptr<engine::Sprite> orange;
    std::shared_ptr<engine::Sprite> black;

    // The colour shown, White when none.
    ColorType Shown() const { return _shown; }
    // The symbol's sprite for `color`, null for White.
    const std::shared_ptr<engine::Sprite>& SymbolFor(ColorType color) const;
    // `offset` for a piece facing `direction` (Up, or a set that is not one direction: as
    // authored; Right a quarter turn clockwise, and so on).
    static engine::Vector2 TurnedOffset(engine::Vector2 offset, Direction direction);

    void Awake() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    void Apply(ColorType color);
    // The colour to show now: White while the option is off or the followed body is hidden.
    ColorType Wanted() const;
    void Place();

    ColorType _shown = ColorType::White;
    bool _applied = false;
};
