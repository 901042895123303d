/*
 * Opens the level editor and levels made with it. A test play or a shared code is first turned
 * into scene JSON and registered with the asset database as a memory scene, then loaded by its
 * path like any other scene. Each step that fails stops the rest, and TestPlay and OpenCode pass
 * its reason back in `why`.
 */
#include "UI/MadeLevelScenes.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "Editor/LevelSceneBuilder.h"
#include "Editor/ShareCode.h"
#include "Editor/SharedLevel.h"
#include "SceneManagement/SceneLoader.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

// True means the loader has been given the path, not that the scene is up. A load in progress is
// never interrupted, and `why` is written only on refusal.
bool Load(const std::string& path, std::string& why) {
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader || loader->IsLoading()) {
        why = "a scene is loading";
        return false;
    }
    loader->LoadScenePath(path);
    return true;
}

}  // namespace

std::string MadeLevelScenes::ContentDir() {
    return engine::Engine::HasCurrent() ? engine::Engine::Current().assets().contentRoot() : "";
}

// Counts chapter files from 1 up to the first gap: with chapters 1, 2 and 4 present the answer is
// 2. The error code overload makes an unreadable path end the count instead of throwing. The
// result is at least 1, even with no files.
int MadeLevelScenes::ChapterCount() {
    int n = 0;
    std::error_code ec;
    while (n < ShareCode::MAX_CHAPTER &&
           std::filesystem::is_regular_file(std::filesystem::path(ContentDir()) / "levels" /
                                                ("chapter" + std::to_string(n + 1) + ".levels"),
                                            ec))
        ++n;
    return std::max(n, 1);
}

bool MadeLevelScenes::OpenEditor() {
    std::string why;
    return Load(EDITOR_SCENE, why);
}

bool MadeLevelScenes::TestPlay(const LevelForm& form, std::string& why) {
    LevelForm played = form;
    // The solve is cleared on the copy, so the check and the built scene do without it and the
    // caller's form keeps its own.
    played.solve.clear();
    why = ShareCode::Check(played);
    if (!why.empty()) return false;
    LevelSceneBuilder builder;
    if (!builder.Load(ContentDir(), form.chapter, why)) return false;
    nlohmann::json scene = builder.Build(played);
    // The way on is back to the editor, not the next level of the game.
    auto& objects = scene["objects"];
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->value("name", "") == "Next") {
            objects.erase(it);
            // Erasing invalidates the iterator, so the loop has to end here; only the first object
            // of that name goes.
            break;
        }
    objects.push_back({{"id", 900000},
                       {"name", "Test Play"},
                       {"components",
                        {{{"type", "Canvas"},
                          {"referenceResolution", {720, 720}},
                          {"screenMatchMode", "Expand"},
                          {"sortingOrder", 6}},
                         {{"type", "EditorTestPlay"},
                          {"localization", "ui/Localization.asset.json"},
                          {"buttonSprite", "sprites/roundedSquare.sprite.json"}}}}});
    const std::string path = "made/" + builder.SceneName() + ".scene.json";
    // Registered before Load, because the path names no file on disk and the loader is given
    // nothing but the path.
    engine::Engine::Current().assets().AddMemoryScene(path, scene.dump());
    return Load(path, why);
}

// `why` comes from SharedLevel when the code can't be opened and from Load when the loader is
// busy; in the first case no scene is registered.
bool MadeLevelScenes::OpenCode(const std::string& code, std::string& why) {
    SharedLevel shared;
    if (!shared.Open(code, ContentDir(), why)) return false;
    engine::Engine::Current().assets().AddMemoryScene(shared.scenePath(), shared.scene());
    engine::Debug::Log("Made levels: opened a shared level of chapter " +
                       std::to_string(shared.form().chapter));
    return Load(shared.scenePath(), why);
}
