#pragma once
// The title's Play control: a click loads the level the progress names (the first level on a
// fresh data folder), saving it as the current level. A click while a scene loads does nothing.
// Needs a collider (or an interface graphic) on its object to be hit.
//
//   {"type": "PlayButton"}

#include "engine/core/Behaviour.h"
#include "engine/input/PointerEventData.h"

class PlayButton : public engine::Behaviour, public engine::IPointerClickHandler {
    RONDO_OBJECT(PlayButton, engine::Behaviour)
public:
    // Loads the progress's level through the scene loader.
    void Play();

    void OnPointerClick(engine::PointerEventData& e) override;
    static void Reflect(engine::TypeBuilder& t);
};
