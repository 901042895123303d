#pragma once
// The end credits as a roll: the title, then every section of `list` (a localized heading, and
// per entry its name, what it does, its copyright line and its licence), then `endText`, scroll up
// the screen at `speed` canvas units a second from below its bottom edge, and stop with
// `endText` in the middle. The roll is laid out once at start from inactive templates (one per
// kind of line; each clone's height is its template's), in `container`, a rectangle anchored
// at the canvas centre with its pivot on its top edge. The credits music starts `musicDelay`
// seconds after start. Game time: the roll stops while the game is paused.
//
// The player may leave at any moment through the menu's continue prompt (a tap shows "Tap to
// continue", the next goes on); `continueOverride`'s wait is set to the roll's length plus
// `holdAtEnd`, so the prompt comes by itself once the roll has stopped.
//
//   {"type": "CreditsRoll", "list": "ui/Credits.asset.json", "container": {"ref": 30},
//    "titleTemplate": {"ref": 31}, "headingTemplate": {"ref": 32}, "nameTemplate": {"ref": 33},
//    "detailTemplate": {"ref": 34}, "licenceTemplate": {"ref": 36}, "endTemplate": {"ref": 35},
//    "speed": 70,
//    "localization": "ui/Localization.asset.json", "continueOverride": {"ref": 4}}

#include <memory>
#include <string>
#include <vector>

#include "Platform/Localization.h"
#include "UI/ContinueTimeoutOverride.h"
#include "UI/CreditsList.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

class CreditsRoll : public engine::Behaviour {
    RONDO_OBJECT(CreditsRoll, engine::Behaviour)
public:
    std::shared_ptr<CreditsList> list;
    std::shared_ptr<Platform::Localization> localization;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::GameObject> titleTemplate, headingTemplate, nameTemplate, detailTemplate,
        licenceTemplate, endTemplate;
    engine::Ref<engine::AudioSource> creditsMusic;
    engine::Ref<ContinueTimeoutOverride> continueOverride;
    std::string title = "Rondo";
    std::string endText = "Credits.Thanks";
    float speed = 70;        // canvas units a second
    float sectionGap = 56;   // canvas units before each heading
    float entryGap = 14;     // canvas units after each entry
    float initialDelay = 1;  // seconds before the roll moves
    float musicDelay = 1;
    float holdAtEnd = 4;  // seconds the last line stays before the prompt comes by itself

    // The laid-out roll: from the container's top edge down to the end line's centre.
    float endCentre() const { return _endCentre; }
    // The texts of the roll, top to bottom.
    const std::vector<std::string>& texts() const { return _texts; }
    // Seconds from start until the roll stops.
    double Duration() const;
    // The container's y (canvas units, from the canvas centre) `t` seconds after start on a
    // canvas `height` units high.
    float ScrollAt(double t, float height) const;

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void Layout();
    // Adds a clone of `templ` showing `text` below the last line; localized texts get the
    // language's font.
    void AddLine(engine::GameObject* templ, const std::string& text, bool localized);

    float _cursor = 0;
    float _endCentre = 0;
    double _startTime = 0;
    float _height = 720;  // of the canvas, read each frame
    std::vector<std::string> _texts;
};
