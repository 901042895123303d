/*
 * Runs the start-up sequence as one routine: platform first, then the meta scene, then the removal
 * of the scene this object lives in. Awake checks the scene list and Start launches StartUp only
 * when there is one, so StartUp uses the list without a check. LateUpdate runs beside the routine
 * and draws the platform's debug output.
 */
#include "SceneManagement/SceneInitializer.h"

#include "Platform/Locator.h"
#include "SceneManagement/SceneList.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

RONDO_REGISTER(SceneInitializer);

void SceneInitializer::Reflect(engine::TypeBuilder& t) {
    t.Field("sceneList", &SceneInitializer::sceneList)
        .Field("initializer", &SceneInitializer::initializer);
}

std::string SceneInitializer::EditorScene() const {
    if (!sceneList) return "";
    const std::string& path = engine::Engine::Current().options().editorScene;
    if (path.empty()) return "";
    // The start-up and the meta scene are opened anyway.
    int index = engine::SceneManager::GetBuildIndexByPath(path);
    // With the meta scene at index 1, paths at 0 and 1 give "", while index 2 or a negative index
    // passes the path on.
    if (index >= 0 && index <= sceneList->MetaSceneIndex()) return "";
    return path;
}

void SceneInitializer::Awake() {
    if (!sceneList) {
        engine::Debug::LogError(engine::Format("SceneInitializer '{0}': field 'sceneList' names no "
                                               "SceneList; the game cannot start",
                                               gameObject().name()),
                                this);
        return;
    }
    if (!engine::Engine::Current().options().editorScene.empty())
        engine::Engine::Current().ClaimOption("--scene");
}

void SceneInitializer::Start() {
    if (sceneList) StartRoutine(StartUp());
}

void SceneInitializer::LateUpdate() {
    // Asked anew each frame, also while the platform is still initializing; a missing service or
    // an empty drawing function is skipped.
    if (Platform::IInitializer* platform = initializer.Service()) {
        if (const auto& gui = platform->DebugGUI()) gui();
    }
}

engine::Routine SceneInitializer::StartUp() {
    engine::Debug::Log(
        engine::Format("SceneInitializer: Initializing platform '{0}'", initializer.Name()), this);
    if (Platform::IInitializer* platform = initializer.Service()) {
        // Nothing is loaded until the platform has finished. Without an initializer the error is
        // logged and the start-up goes on.
        co_await platform->Initialize();
    } else {
        engine::Debug::LogError(
            "SceneInitializer: field 'initializer' names no initializer; the platform is not "
            "initialized",
            this);
    }
    // Disabled before the meta scene is requested, so that this locator has stepped back by the
    // time that scene's objects wake.
    if (Platform::Locator* locator = Platform::Locator::Instance()) locator->SetEnabled(false);

    int meta = sceneList->MetaSceneIndex();
    engine::Debug::Log(engine::Format("SceneInitializer: Loading scene {0}", meta), this);
    engine::Scene startUp = gameObject().scene();
    std::string editorScene = EditorScene();
    // Requested ahead of the meta scene and not awaited; SceneLoader::Awake looks for it among the
    // scenes present.
    if (!editorScene.empty()) engine::SceneManager::LoadSceneAsyncFromPath(editorScene);
    engine::AsyncOperationPtr load = engine::SceneManager::LoadSceneAsync(meta);
    // With no load operation there is nothing to wait for, and the start-up scene stays loaded.
    if (!load) co_return;
    // The meta scene becomes active as soon as it is there, before its objects start; a
    // content scene that its loader has made active meanwhile stays active.
    auto activate = [startUp, meta] {
        engine::Scene metaScene = engine::SceneManager::GetSceneByBuildIndex(meta);
        if (metaScene.isLoaded() && engine::SceneManager::GetActiveScene() == startUp)
            engine::SceneManager::SetActiveScene(metaScene);
    };
    engine::Subscription loaded =
        load->completed.Subscribe([activate](engine::AsyncOperation&) { activate(); });
    co_await load;
    // Covers the case that the completion callback did not activate the scene. Once the start-up
    // scene is no longer active this call changes nothing.
    activate();
    // This routine belongs to an object in the scene being unloaded, so no step may be placed
    // after it.
    co_await engine::SceneManager::UnloadSceneAsync(startUp);
}
