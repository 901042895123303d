/*
 * Picks a list entry at random and shows it on the object's sprite renderer. Awake starts the
 * index at the entry already shown there, and Randomize then moves it, remembering each draw so
 * that the next can avoid it.
 */
#include "Game/Effects/RandomSprite.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"

RONDO_REGISTER(RandomSprite);

void RandomSprite::Reflect(engine::TypeBuilder& t) {
    t.Field("sprites", &RandomSprite::sprites).Field("preventRepeat", &RandomSprite::preventRepeat);
    t.Operation("Randomize", &RandomSprite::Randomize);
}

engine::SpriteRenderer* RandomSprite::Renderer() {
    // The flag records the lookup itself, so it runs once even when no renderer is found.
    if (!_rendererLooked) {
        spriteRenderer = GetComponent<engine::SpriteRenderer>();
        _rendererLooked = true;
    }
    return spriteRenderer.get();
}

void RandomSprite::Awake() {
    ChooseInitialIndex();
}

void RandomSprite::ChooseInitialIndex() {
    engine::SpriteRenderer* renderer = Renderer();
    if (!renderer || !renderer->sprite) return;
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (sprites[i] == renderer->sprite) {
            index = static_cast<int>(i);
            return;
        }
    }
}

void RandomSprite::Randomize() {
    int n = static_cast<int>(sprites.size());
    if (n == 0) return;
    int r;
    if (preventRepeat && n > 1) {
        // Every index but the last one shown is equally likely.
        r = engine::Random::Range(0, n - 1);
        // Steps over the previous draw: with four sprites and lastIndex 1, draws of 0, 1 and 2
        // become 0, 2 and 3.
        if (r >= lastIndex) ++r;
    } else {
        r = engine::Random::Range(0, n);
    }
    index = r;
    if (engine::SpriteRenderer* renderer = Renderer())
        renderer->sprite = sprites[static_cast<size_t>(index)];
    lastIndex = index;
}

std::shared_ptr<engine::Sprite> RandomSprite::CurrentSprite() const {
    if (index < 0 || index >= static_cast<int>(sprites.size())) return nullptr;
    return sprites[static_cast<size_t>(index)];
}
