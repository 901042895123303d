/*
 * Shows a sprite chosen by a piece's colour on up to two renderers while the colour-blind option
 * is on. White doubles as "show nothing" throughout. LateUpdate polls Wanted for the colour, calls
 * Apply only when the answer changes, and calls Place in each frame with a colour to show, so the
 * sprites keep up with a moving or turning piece.
 */
#include "Game/Effects/ColorSymbol.h"

#include "Game/Effects/AssetSwap.h"
#include "Game/Effects/OptionsInForce.h"
#include "engine/core/GameObject.h"

RONDO_REGISTER(ColorSymbol);

void ColorSymbol::Reflect(engine::TypeBuilder& t) {
    t.Field("symbol", &ColorSymbol::symbol)
        .Field("outline", &ColorSymbol::outline)
        .Field("colorSource", &ColorSymbol::colorSource)
        .Field("follow", &ColorSymbol::follow)
        .Field("offset", &ColorSymbol::offset)
        .Field("turnWithDirection", &ColorSymbol::turnWithDirection)
        .Field("red", &ColorSymbol::red)
        .Field("orange", &ColorSymbol::orange)
        .Field("black", &ColorSymbol::black);
}

const std::shared_ptr<engine::Sprite>& ColorSymbol::SymbolFor(ColorType color) const {
    // Static because the function returns a reference, which must stay valid after the call. This
    // null sprite, like a colour left without one, makes Apply hide the renderers.
    static const std::shared_ptr<engine::Sprite> none;
    switch (color) {
        case ColorType::Red:
            return red;
        case ColorType::Orange:
            return orange;
        case ColorType::Black:
            return black;
        default:
            return none;
    }
}

void ColorSymbol::Awake() {
    // An authored source wins; otherwise the swap on the same object supplies colour and
    // direction.
    if (!colorSource) colorSource = GetComponent<AssetSwap>();
    // A piece made in code is given its renderers after it wakes: its first frame applies.
    if (symbol || outline) Apply(ColorType::White);
}

// Turns the offset clockwise in quarter turns from its authored position. For (1, 2), Right gives
// (2, -1), Down (-1, -2) and Left (-2, 1).
engine::Vector2 ColorSymbol::TurnedOffset(engine::Vector2 offset, Direction direction) {
    switch (direction) {
        case Direction::Right:
            return {offset.y, -offset.x};
        case Direction::Down:
            return {-offset.x, -offset.y};
        case Direction::Left:
            return {-offset.y, offset.x};
        default:
            return offset;
    }
}

ColorType ColorSymbol::Wanted() const {
    if (!OptionsInForce::ColorBlind()) return ColorType::White;
    // With a followed renderer, the symbol disappears whenever that renderer is not active and
    // enabled; without one, this condition is skipped.
    if (follow) {
        const engine::SpriteRenderer* body = follow.get();
        if (!body || !body->isActiveAndEnabled()) return ColorType::White;
    }
    const AssetSwap* swap = colorSource.get();
    return swap && swap->colorSet() ? swap->currentColor() : ColorType::White;
}

void ColorSymbol::LateUpdate() {
    const ColorType color = Wanted();
    // _applied forces the first pass even when the wanted colour equals the initial _shown.
    if (!_applied || color != _shown) Apply(color);
    if (color != ColorType::White) Place();
}

// Upright on screen whatever the piece's turn, and beside its centre by `offset`.
void ColorSymbol::Place() {
    engine::Vector2 at = offset;
    if (turnWithDirection)
        if (const AssetSwap* swap = colorSource.get())
            at = TurnedOffset(offset, swap->currentDirection());
    const engine::Vector3 centre = transform().position();
    for (engine::SpriteRenderer* r : {symbol.get(), outline.get()}) {
        if (!r) continue;
        engine::Transform& t = r->transform();
        t.SetRotation(engine::Quaternion::identity());
        const engine::Vector3 p = t.position();
        // Only x and y follow the piece; each renderer keeps its own z, so their depth order
        // survives.
        t.SetPosition({centre.x + at.x, centre.y + at.y, p.z});
    }
}

void ColorSymbol::Apply(ColorType color) {
    _shown = color;
    _applied = true;
    const std::shared_ptr<engine::Sprite>& sprite = SymbolFor(color);
    for (engine::SpriteRenderer* r : {symbol.get(), outline.get()}) {
        if (!r) continue;
        // When hiding, the old sprite stays assigned and only the renderer is disabled.
        if (sprite) r->sprite = sprite;
        r->SetEnabled(sprite != nullptr);
    }
}
