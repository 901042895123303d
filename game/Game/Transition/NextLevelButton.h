#pragma once
// The next-level control in a level: a press disables it and loads the next scene in build
// order (intermissions included; the initial scene after the last one), saving the progress.
// Each new level enables it again. Until the animated level transition exists the load is
// direct, through the scene loader.
//
//   {"type": "NextLevelButton"}

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/input/PointerEventData.h"

class NextLevelButton : public engine::Behaviour, public engine::IPointerDownHandler {
    RONDO_OBJECT(NextLevelButton, engine::Behaviour)
public:
    // The scene a press goes to: the next one, or the initial scene from the last (or from a
    // scene outside the build).
    static int TargetIndex();

    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    static void Reflect(engine::TypeBuilder& t);

private:
    engine::Subscription _levelChanged;
};
