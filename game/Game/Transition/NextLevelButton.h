#pragma once
// The next-level control in a level: a press disables it and the meta scene's totem (which
// holds still until the next scene change) and starts the level transition to the next scene
// in build order (intermissions included; the initial scene after the last one). Each new
// level enables it again. It stands where the level's frame (SceneCamera) puts it: beside the
// board on a wide screen, under it on an upright one. Without a transition in the meta scene (test
// content) the next scene is loaded directly.
//
// It works before the level is solved too; once the totem says it is (Totem::solved) the control
// shows it: its picture takes `solvedColor` and glows (it brightens towards white by up to
// `pulse` and back every `pulsePeriod` seconds), so the way on is plain to see. Its size stays,
// so the control's place on screen does not move.
//
//   {"type": "NextLevelButton", "transition": {"ref": 1}}   // none: the transition's instance

#include "engine/core/Event.h"
#include "engine/input/PointerEventData.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/WorldControl.h"

class SceneTransition;

class NextLevelButton : public engine::WorldControl, public engine::IPointerDownHandler {
    RONDO_OBJECT(NextLevelButton, engine::WorldControl)
public:
    engine::Ref<SceneTransition> transition;
    engine::Color solvedColor{1.0f, 0.82f, 0.4f, 1};
    float pulse = 0.45f;
    float pulsePeriod = 1.2f;

    // Whether the level was solved since the control arrived.
    bool Solved() const { return _solved; }
    // Shows the level as solved (what the totem's solved event does).
    void ShowSolved();

    // The scene a direct load goes to: the next one, or the initial scene from the last (or
    // from a scene outside the build).
    static int TargetIndex();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    static void Reflect(engine::TypeBuilder& t);

private:
    static void FreezeTotem();
    engine::Subscription _levelChanged, _totemSolved;
    engine::Ref<engine::SpriteRenderer> _picture;
    double _solvedAt = 0;  // unscaled seconds
    bool _solved = false;
    int _frameRevision = -1;
};
