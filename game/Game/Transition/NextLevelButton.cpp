#include "Game/Transition/NextLevelButton.h"

#include "SceneManagement/SceneEvents.h"
#include "SceneManagement/SceneLoader.h"
#include "engine/core/Log.h"

RONDO_REGISTER(NextLevelButton);

void NextLevelButton::Reflect(engine::TypeBuilder&) {}

void NextLevelButton::Start() {
    if (SceneEvents* events = SceneEvents::Instance())
        _levelChanged = events->levelChanged.Subscribe([this](int) { SetEnabled(true); });
}

int NextLevelButton::TargetIndex() {
    SceneLoader* loader = SceneLoader::Instance();
    int next = loader->NextSceneIndex();
    // Past the last scene, or from a scene outside the build: back to the start.
    return next <= loader->MetaSceneIndex() ? loader->InitialSceneIndex() : next;
}

void NextLevelButton::OnPointerDown(engine::PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader) {
        engine::Debug::LogError(
            "NextLevelButton: there is no SceneLoader (is the meta scene loaded?)", this);
        return;
    }
    if (loader->IsLoading()) return;
    SetEnabled(false);
    loader->LoadScene(TargetIndex(), true);
}
