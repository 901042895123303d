#pragma once
// The editor's test-play of a made level: an "Edit" control back to the editor (the board as
// it was), and the recorder of the author's presses. Each press on the board (a tap, or a drag
// from where it went down to where it came up; not a press on Edit, the pause control or the
// open pause menu) is kept with its frame; when the totem first
// reaches its top stage the presses so far become the level's solve (SolveClock times them as
// a share code's), and the level can be shared.
//
//   {"type": "EditorTestPlay", "localization": "ui/Localization.asset.json",
//    "buttonSprite": "sprites/roundedSquare.sprite.json"}   // on a canvas

#include <memory>
#include <vector>

#include "Editor/LevelForm.h"
#include "Platform/Localization.h"
#include "UI/EditorButtons.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

class EditorTestPlay : public engine::Behaviour {
    RONDO_OBJECT(EditorTestPlay, engine::Behaviour)
public:
    std::shared_ptr<Platform::Localization> localization;
    std::shared_ptr<engine::Sprite> buttonSprite;

    // Back to the editor.
    void Edit();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    struct Press {
        double downDsp = 0, upDsp = 0;
        engine::Vector2 from, to;  // world
    };
    void Record();
    bool OnControl(engine::Vector2 screen) const;
    void Solved();

    EditorButtons::Made _edit;
    engine::Subscription _click, _solved;
    std::vector<Press> _presses;
    bool _down = false, _ignored = false, _done = false;
    double _arrivedDsp = 0;
};
