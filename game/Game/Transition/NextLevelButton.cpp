#include "Game/Transition/NextLevelButton.h"

#include "Game/Progress/Totem.h"
#include "Game/Transition/SceneTransition.h"
#include "SceneManagement/SceneCamera.h"
#include "SceneManagement/SceneEvents.h"
#include "SceneManagement/SceneLoader.h"
#include "engine/core/Log.h"

RONDO_REGISTER(NextLevelButton);

void NextLevelButton::Reflect(engine::TypeBuilder& t) {
    t.Field("transition", &NextLevelButton::transition);
}

void NextLevelButton::Start() {
    if (SceneEvents* events = SceneEvents::Instance())
        _levelChanged = events->levelChanged.Subscribe([this](int) { SetEnabled(true); });
}

void NextLevelButton::LateUpdate() {
    // Where the level's frame has room for it, at least a thumb's size.
    SceneCamera* view = SceneCamera::Of(gameObject().scene());
    if (!view || !view->Framed() || view->FrameRevision() == _frameRevision) return;
    _frameRevision = view->FrameRevision();
    const LevelFrame& f = view->Frame();
    engine::Vector3 p = transform().position();
    transform().SetPosition({f.next.x, f.next.y, p.z});
    transform().SetLocalScale({f.nextSize, f.nextSize, 1});
}

int NextLevelButton::TargetIndex() {
    SceneLoader* loader = SceneLoader::Instance();
    int next = loader->NextSceneIndex();
    // Past the last scene, or from a scene outside the build: back to the start.
    return next <= loader->MetaSceneIndex() ? loader->InitialSceneIndex() : next;
}

void NextLevelButton::FreezeTotem() {
    // The meta scene's totem holds still while the level leaves; the next scene change
    // enables it again.
    if (Totem* totem = Totem::Instance()) totem->SetEnabled(false);
}

void NextLevelButton::OnPointerDown(engine::PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    SceneTransition* t = transition ? transition.get() : SceneTransition::Instance();
    if (t) {
        if (t->IsLoading() || t->movementState() != SceneTransition::State::None) return;
        SetEnabled(false);
        FreezeTotem();
        t->ToNext(false);
        return;
    }
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader) {
        engine::Debug::LogError(
            "NextLevelButton: there is no SceneLoader (is the meta scene loaded?)", this);
        return;
    }
    if (loader->IsLoading()) return;
    SetEnabled(false);
    FreezeTotem();
    loader->LoadScene(TargetIndex(), true);
}
