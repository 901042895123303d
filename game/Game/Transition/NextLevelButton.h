#pragma once
// The next-level control in a level: a press disables it and the meta scene's totem (which
// holds still until the next scene change) and starts the level transition to the next scene
// in build order (intermissions included; the initial scene after the last one). Each new
// level enables it again. It stands where the level's frame (SceneCamera) puts it: beside the
// board on a wide screen, under it on an upright one. Without a transition in the meta scene (test
// content) the next scene is loaded directly.
//
//   {"type": "NextLevelButton", "transition": {"ref": 1}}   // none: the transition's instance

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/input/PointerEventData.h"

class SceneTransition;

class NextLevelButton : public engine::Behaviour, public engine::IPointerDownHandler {
    RONDO_OBJECT(NextLevelButton, engine::Behaviour)
public:
    engine::Ref<SceneTransition> transition;

    // The scene a direct load goes to: the next one, or the initial scene from the last (or
    // from a scene outside the build).
    static int TargetIndex();

    void Start() override;
    void LateUpdate() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    static void Reflect(engine::TypeBuilder& t);

private:
    static void FreezeTotem();
    engine::Subscription _levelChanged;
    int _frameRevision = -1;
};
