#pragma once
// Shows one sprite of a list at random on the object's sprite renderer, never the one shown
// last twice in a row (while `preventRepeat` is set and there is more than one). The level
// transition uses it for its borders and its loading indicator.
//
//   {"type": "RandomSprite", "sprites": ["sprites/ring.sprite.json",
//   "sprites/diamond.sprite.json"]}
//
// The draws come from the engine's shared random source, so a run with a fixed --seed shows
// the same sprites every time.

#include <climits>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class RandomSprite : public engine::Behaviour {
    RONDO_OBJECT(RandomSprite, engine::Behaviour)
public:
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    bool preventRepeat = true;

    // Chooses a new index and shows its sprite. Nothing happens with an empty list.
    void Randomize();
    // The sprite at `index` (null with an empty list).
    std::shared_ptr<engine::Sprite> CurrentSprite() const;
    int Index() const { return index; }

    void Awake() override;
    static void Reflect(engine::TypeBuilder& t);

protected:
    // Where the sprite renderer's present sprite sits in `sprites` (0 when it is not there).
    virtual void ChooseInitialIndex();
    engine::SpriteRenderer* Renderer();

    int lastIndex = INT_MAX;
    int index = 0;

private:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    bool _rendererLooked = false;
};
