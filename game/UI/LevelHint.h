#pragma once
// The first level's hint: a line of text beside the grid (above it on an upright screen, where
// the level's frame has room) that teaches by steps. It shows the
// first step until the player switches one of `emitters` on, then the second until one of
// `blocks` has turned, and is gone after the last; a step whose action is already done when
// it comes up is skipped. `steps` are the texts, one per step (two steps: emitter, block).
// The text is written into the `TextMesh` on the same object; with a `localization`, the steps
// are its ids and each is shown in the player's language (with the language's font).
//
//   {"type": "LevelHint", "steps": ["Hint.Emitter", "Hint.Block"],
//    "localization": "ui/Localization.asset.json", "emitters": [{"ref": 1600}],
//    "blocks": [{"ref": 1400}]}

#include <string>
#include <vector>

#include "Game/Timing/Direction.h"
#include "Platform/Localization.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {
class TextMesh;
}
class Emitter;
class RotatableBlock;

class LevelHint : public engine::Behaviour {
    RONDO_OBJECT(LevelHint, engine::Behaviour)
public:
    std::vector<std::string> steps;
    std::shared_ptr<Platform::Localization> localization;
    std::vector<engine::Ref<Emitter>> emitters;
    std::vector<engine::Ref<RotatableBlock>> blocks;

    // The step shown now: 0 for the emitter, 1 for the block, 2 when the hint is done.
    int Step() const { return _step; }

    // The smallest the hint is drawn (points).
    static constexpr float MIN_TEXT_POINTS = 13;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    bool Done(int step) const;
    void Show();
    void FollowFrame();

    int _step = 0;
    std::vector<Direction> _startFaces;
    engine::Ref<engine::TextMesh> _text;
    float _baseSize = 0;
    int _frameRevision = -1;
};
