#pragma once
// The end credits: the logo, then each credit line in turn on the one `textLine`, float up the
// screen from the first to the second of `verticalAnchors` (world y) along `verticalMove`,
// with a sideways wobble (`horizontalMove` x `wobbleStrength`) and a tilt (`rotationCurve` x
// `rotationStrength` degrees); at the end the logo comes back and stops halfway. The credits
// music starts `musicDelay` seconds after Begin. Game time: the credits stop while the game is
// paused. The lines are identifiers of `localization` when one is set (their text otherwise).
//
//   {"type": "Credits", "logo": {"ref": 2}, "textLine": {"ref": 3}, "verticalAnchors": [-6, 6],
//    "lines": ["Credits.Made", "Credits.Thanks"], "localization": "ui/Localization.asset.json"}

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Localization.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/render/TextMesh.h"

class Credits : public engine::Behaviour {
    RONDO_OBJECT(Credits, engine::Behaviour)
public:
    engine::Ref<engine::Transform> logo;
    engine::Ref<engine::TextMesh> textLine;
    engine::Ref<engine::AudioSource> creditsMusic;
    engine::Vector2 verticalAnchors;
    engine::AnimationCurve verticalMove = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve horizontalMove = engine::AnimationCurve::Constant(0, 1, 0);
    engine::AnimationCurve rotationCurve = engine::AnimationCurve::Constant(0, 1, 0);
    float wobbleStrength = 0.1f;
    float rotationStrength = 3;
    float initialDelay = 1;
    float itemDuration = 5;
    float itemDelay = 0;
    float musicDelay = 1;
    bool autoStart = true;
    std::vector<std::string> lines;
    std::shared_ptr<Platform::Localization> localization;

    // Starts from the logo: it moves `initialDelay` seconds from now.
    void Begin();

    engine::Transform* currentItem() const { return _currentItem.get(); }
    bool finished() const { return _finished; }
    double itemStartTime() const { return _itemStartTime; }

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void NextItem(double now);

    int _textIndex = -1;
    engine::Ref<engine::Transform> _currentItem;
    double _itemStartTime = std::numeric_limits<double>::infinity();
    bool _finished = false;
    engine::Vector3 itemPosition;
};
