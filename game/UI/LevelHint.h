#pragma once
// A chapter's first level's hint: a line of text beside the grid (above it on an upright screen,
// where the level's frame has room) that teaches by steps. It
// shows the first step until the player switches one of `emitters` on, then the second until
// one of `blocks` has turned or one of `movers` (sliders, characters) stands elsewhere, and is
// gone after the last; a step whose action is already done when it comes up is skipped (a level
// with nothing to turn or move has the first step only). `steps` are the texts, one per step
// (two steps: emitter, piece).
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
#include "engine/core/Event.h"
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
    std::vector<engine::Ref<engine::GameObject>> movers;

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
    // The language's font and size factor over the authored font and size.
    void ApplyFont();
    void FollowFrame();

    int _step = 0;
    std::vector<Direction> _startFaces;
    std::vector<engine::Vector2> _startPlaces;
    engine::Ref<engine::TextMesh> _text;
    std::string _authoredFont;
    float _authoredSize = 0;
    engine::Subscription _languageChanged;
    float _baseSize = 0;  // the language's size, which the frame may enlarge
    int _frameRevision = -1;
};
