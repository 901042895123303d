#pragma once
// A place on the grid where a character may stand. While a character is dragged, the spot it
// would land on is marked in a colour; sliders block the spots they rest on or pass over, which
// moves the spot to the BlockedSpot layer, where dragged characters no longer meet it.

#include <memory>

#include "Game/Timing/ColorType.h"
#include "engine/core/Behaviour.h"

namespace engine {
class Collider2D;
class Sprite;
class SpriteRenderer;
}  // namespace engine

class AssetSwap;
class Character;

class Spot : public engine::Behaviour {
    RONDO_OBJECT(Spot, engine::Behaviour)
public:
    // Shown over the spot while a character is lifted and the spot cannot take it; optional.
    engine::Ref<engine::Behaviour> blockedMark;

    Character* Occupant() const;
    void SetOccupant(Character* character);
    bool IsOccupied() const { return Occupant() != nullptr; }

    int BlockCount() const { return _blockCount; }
    // Moves the spot between the Spot and BlockedSpot layers when the count crosses 0.
    void SetBlockCount(int value);
    bool IsBlocked() const { return _blockCount > 0; }
    // One blocker more (block) or less; `by` names it and is not used.
    void Block(const engine::Object* by, bool block);

    // Marks (or unmarks) the drop target of `character`: on an occupied spot the mark goes on
    // the character's own spot in the occupant's colour (where the occupant would go in a swap).
    void Highlight(Character& character, bool highlight);
    // Shows the spot in a colour.
    void SetColor(ColorType color);
    // Shows the unmarked picture again.
    void ShowOriginal();

    engine::Vector2 Position() const;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    static void Reflect(engine::TypeBuilder& t);

private:
    void Contact(engine::Collider2D& other, bool enter);

    std::shared_ptr<engine::Sprite> originalSprite;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<AssetSwap> colorSwap;
    engine::Ref<Character> _occupant;
    int _blockCount = 0;
};
