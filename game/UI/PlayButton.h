#pragma once
// The title's Play control: a click loads the level the progress names (the first level on a
// fresh data folder), saving it as the current level. A click while a scene loads does nothing.
// Needs a collider on its object to be hit; `label` names the text on it.
//
//   {"type": "PlayButton", "label": {"ref": 4}}

#include "engine/input/PointerEventData.h"
#include "engine/ui/WorldControl.h"

class PlayButton : public engine::WorldControl, public engine::IPointerClickHandler {
    RONDO_OBJECT(PlayButton, engine::WorldControl)
public:
    // Loads the progress's level through the scene loader.
    void Play();

    void OnPointerClick(engine::PointerEventData& e) override;
    static void Reflect(engine::TypeBuilder& t);
};
