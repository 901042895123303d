/*
 * Decides each frame which colour's symbol to show and changes the renderers only when that
 * differs from the one shown. White serves as "nothing to show" throughout: it is the result when
 * the option is off, the source is gone or the source was never given a colour.
 */
#include "Game/Effects/ColorSymbol.h"

#include "Game/Effects/AssetSwap.h"
#include "UI/PlayerOptions.h"
#include "engine/core/GameObject.h"

RONDO_REGISTER(ColorSymbol);

void ColorSymbol::Reflect(engine::TypeBuilder& t) {
    t.Field("symbol", &ColorSymbol::symbol)
        .Field("outline", &ColorSymbol::outline)
        .Field("colorSource", &ColorSymbol::colorSource)
        .Field("red", &ColorSymbol::red)
        .Field("orange", &ColorSymbol::orange)
        .Field("black", &ColorSymbol::black);
}

const std::shared_ptr<engine::Sprite>& ColorSymbol::SymbolFor(ColorType color) const {
    // Static because a reference is returned, which must outlive the call.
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
    if (!colorSource) colorSource = GetComponent<AssetSwap>();
    // Hides both renderers from the start, whatever sprites they were authored with.
    Apply(ColorType::White);
}

void ColorSymbol::LateUpdate() {
    ColorType color = ColorType::White;
    if (PlayerOptions::ColorBlind())
        if (const AssetSwap* swap = colorSource.get(); swap && swap->colorSet())
            color = swap->currentColor();
    if (!_applied || color != _shown) Apply(color);
    // Upright on screen whatever the piece's turn.
    if (color == ColorType::White) return;
    // Repeated every frame while a symbol shows, since the piece can turn without changing colour.
    if (engine::SpriteRenderer* s = symbol.get())
        s->transform().SetRotation(engine::Quaternion::identity());
    if (engine::SpriteRenderer* o = outline.get())
        o->transform().SetRotation(engine::Quaternion::identity());
}

void ColorSymbol::Apply(ColorType color) {
    _shown = color;
    _applied = true;
    const std::shared_ptr<engine::Sprite>& sprite = SymbolFor(color);
    for (engine::SpriteRenderer* r : {symbol.get(), outline.get()}) {
        if (!r) continue;
        if (sprite) r->sprite = sprite;
        // Disabling is what hides the symbol; the old sprite stays in place. A colour with no
        // sprite assigned is hidden in the same way.
        r->SetEnabled(sprite != nullptr);
    }
}
