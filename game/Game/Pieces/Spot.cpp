/*
 * Keeps who stands on a grid place and how many blockers cover it, and turns trigger contacts into
 * calls on the character or into changes of the block count. The count alone decides the layer
 * and, while a character is dragged, the blocked mark.
 */
#include "Game/Pieces/Spot.h"

#include "Game/Effects/AssetSwap.h"
#include "Game/Pieces/Character.h"
#include "Game/Pieces/Slider.h"
#include "Util/Layers.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"

RONDO_REGISTER(Spot);

void Spot::Reflect(engine::TypeBuilder& t) {
    t.Field("blockedMark", &Spot::blockedMark);
}

void Spot::Awake() {
    spriteRenderer = GetComponentInChildren<engine::SpriteRenderer>(true);
    colorSwap = GetComponentInChildren<AssetSwap>(true);
    // Taken before a colour is shown, since ShowOriginal puts back exactly this picture.
    if (engine::SpriteRenderer* r = spriteRenderer.get()) originalSprite = r->sprite;
    if (engine::Behaviour* mark = blockedMark.get()) mark->SetEnabled(false);
}

Character* Spot::Occupant() const {
    return _occupant.get();
}

void Spot::SetOccupant(Character* character) {
    _occupant = character;
}

engine::Vector2 Spot::Position() const {
    return transform().position();
}

void Spot::SetBlockCount(int value) {
    bool was = _blockCount > 0;
    _blockCount = value;
    bool is = _blockCount > 0;
    // A slider's contact and its rest can both count: 1 on contact, 2 at rest, 1 on setting off, 0
    // on leaving. Only the first and last of these change the layer.
    if (was != is) gameObject().SetLayer(is ? Layers::BlockedSpot() : Layers::Spot());
}

void Spot::Block(const engine::Object* /*by*/, bool block) {
    SetBlockCount(_blockCount + (block ? 1 : -1));
}

void Spot::SetColor(ColorType color) {
    if (AssetSwap* swap = colorSwap.get()) swap->SetColor(color);
}

void Spot::ShowOriginal() {
    if (engine::SpriteRenderer* r = spriteRenderer.get()) r->sprite = originalSprite;
}

void Spot::Highlight(Character& character, bool highlight) {
    Character* occupant = Occupant();
    // The target is worked out afresh on both calls, so unmarking must come before the occupant or
    // the character's spot changes, or another spot would be restored.
    Spot* target = occupant ? character.GetSpot() : this;
    if (!target) return;
    if (!highlight) {
        target->ShowOriginal();
        return;
    }
    target->SetColor(occupant ? occupant->Color() : character.Color());
}

void Spot::Update() {
    // While a character is in the air, a spot it cannot land on says so.
    engine::Behaviour* mark = blockedMark.get();
    if (!mark) return;
    bool show = IsBlocked() && Character::draggedCharacter.get() != nullptr;
    if (mark->enabled() != show) mark->SetEnabled(show);
}

void Spot::OnTriggerEnter2D(engine::Collider2D& other) {
    Contact(other, true);
}

void Spot::OnTriggerExit2D(engine::Collider2D& other) {
    Contact(other, false);
}

void Spot::Contact(engine::Collider2D& other, bool enter) {
    if (Character* character = other.GetComponent<Character>()) {
        if (enter)
            character->EnterSpot(*this);
        else
            character->ExitSpot(*this);
        return;
    }
    Slider* slider = other.GetComponent<Slider>();
    // A slider on a neighbouring line may touch the spot without covering it. Its line stays the
    // same during a slide, so enter and exit get the same answer and the count balances.
    if (slider && slider->IsOnRail(Position())) Block(slider, enter);
}
