#pragma once
// "Show solve" in a level opened from a share code that holds its author's solve: the level
// starts again and the solve plays as scripted input, timed to this level's grid (SolveClock).
// SharedLevel puts it, with the code, on a canvas of the level's scene. The solve takes the
// place of any script the run was playing.
//
//   {"type": "ShowSolve", "code": "ATRIRBB...", "scenePath": "shared/Level16.scene.json",
//    "localization": "ui/Localization.asset.json", "buttonSprite":
//    "sprites/roundedSquare.sprite.json"}

#include <memory>
#include <string>

#include "Platform/Localization.h"
#include "UI/EditorButtons.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class ShowSolve : public engine::Behaviour {
    RONDO_OBJECT(ShowSolve, engine::Behaviour)
public:
    std::string code;
    std::string scenePath;
    std::shared_ptr<Platform::Localization> localization;
    std::shared_ptr<engine::Sprite> buttonSprite;

    // Starts the level again and plays the author's solve in it.
    void Show();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void Play();

    EditorButtons::Made _button;
    engine::Subscription _click;
    double _arrivedDsp = 0;
    bool _playPending = false;
};
