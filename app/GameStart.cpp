#include "GameStart.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "Editor/SharedLevel.h"
#include "Fail.h"
#include "OutputChecks.h"
#include "SceneManagement/SceneExtensions.h"
#include "UI/FilmExport.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void ListScenes() {
    for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
        auto* s = SceneManager::GetBuildScene(i);
        std::string number = "-";
        if (int level = SceneExtensions::GetLevelNumber(s->name); level >= 0)
            number = "level " + std::to_string(level);
        else if (int intermission = SceneExtensions::GetIntermissionNumber(s->name);
                 intermission >= 0)
            number = "intermission " + std::to_string(intermission);
        std::printf("%d\t%s\t%s\t%s\n", i, s->name.c_str(), s->path.c_str(), number.c_str());
    }
}

// The scene the command line names, as a content path ("" for none or the start-up scene
// itself), or the error. A content scene outside the build list is found by its name in scenes/.
std::string FindEditorScene(Engine& engine, const CommandLine& cl, SharedLevel& shared,
                            std::string& editorScene) {
    if (!cl.playCode.empty()) {
        engine.assets().AddMemoryScene(shared.scenePath(), shared.scene());
        editorScene = shared.scenePath();
        FilmExport::RememberCode(shared.scenePath(), cl.playCode);  // its film opens it again
    } else if (cl.buildIndex >= 0) {
        if (cl.buildIndex >= SceneManager::sceneCountInBuildSettings())
            return "no scene with build index " + std::to_string(cl.buildIndex);
        editorScene = SceneManager::GetBuildScene(static_cast<int>(cl.buildIndex))->path;
    } else if (!cl.sceneName.empty()) {
        if (int index = SceneManager::GetBuildIndexByName(cl.sceneName); index >= 0) {
            editorScene = SceneManager::GetBuildScene(index)->path;
        } else {
            // A plain name only: nothing on the command line reaches outside scenes/.
            bool plain =
                cl.sceneName.find_first_of("/\\") == std::string::npos && cl.sceneName[0] != '.';
            std::string path = "scenes/" + cl.sceneName + ".scene.json";
            std::error_code ec;
            if (!plain || (!fs::is_regular_file(fs::path(cl.options.contentDir) / path, ec) &&
                           !engine.assets().packages().Arriving(path)))
                return "no scene named '" + cl.sceneName +
                       "' in the build list or in scenes/ (see --list-scenes)";
            editorScene = path;
        }
    }
    if (editorScene == SceneManager::GetBuildScene(0)->path) editorScene.clear();
    return "";
}

// Its content is checked now, so that a bad scene is a bad argument like a bad first scene. A
// scene whose content is still on its way (the browser's later chapters) is read when it has
// arrived: its load waits for it.
std::string CheckEditorScene(Engine& engine, const std::string& editorScene, bool inMemory) {
    if (engine.assets().packages().WaitingFor(editorScene, inMemory)) return "";
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<std::string> errors;
    bool loaded = ContentLoader::LoadSceneObjects(engine.assets(), editorScene, roots, errors);
    if (!errors.empty()) return errors.front();
    if (!loaded) return "could not load the scene '" + editorScene + "'";
    return "";
}

// The game always starts at build index 0, its start-up scene. A scene named on the command
// line is opened beside it, as the editor does.
int LoadFirstScene(Engine& engine, const CommandLine& cl, SharedLevel& shared, HeldLog& held) {
    if (SceneManager::sceneCountInBuildSettings() == 0) return Fail("the build list has no scenes");
    std::string editorScene;
    if (std::string error = FindEditorScene(engine, cl, shared, editorScene); !error.empty())
        return Fail(error);
    if (!editorScene.empty()) {
        if (std::string error = CheckEditorScene(engine, editorScene, !cl.playCode.empty());
            !error.empty())
            return Fail(error);
        engine.SetEditorScene(editorScene);
    }
    const int start = 0;

    Scene first = SceneManager::LoadScene(start, LoadSceneMode::Additive);
    // Content whose first scene does not open the named scene itself gets it beside.
    if (first.IsValid() && !editorScene.empty() && !engine.IsOptionClaimed("--scene"))
        SceneManager::LoadSceneFromPath(editorScene);
    held.Release();
    if (const std::string* e = held.FirstError()) return Fail(*e);
    if (!first.IsValid()) return Fail("could not load the first scene");
    held.Print();
    return KEEP_RUNNING;
}

}  // namespace

std::string PrepareRun(CommandLine& cl, SharedLevel& shared) {
    EngineOptions& options = cl.options;
    if (options.contentDir.empty()) options.contentDir = DefaultContentDir();
    options.clipCache = DefaultClipCache();
    std::error_code ec;
    if (!fs::is_directory(options.contentDir, ec))
        return "content folder '" + options.contentDir + "' does not exist";
    if (std::string error = CheckOutputs(cl); !error.empty()) return error;
    if (!cl.playCode.empty()) {
        std::string error;
        if (!shared.Open(cl.playCode, options.contentDir, error)) return error;
        if (cl.authorSolve && !shared.hasSolve())
            return "the code holds no solve: its author has not solved it";
        if (cl.authorSolve) options.inputScript = shared.SolveScript();
    }
    return "";
}

int StartGame(Engine& engine, const CommandLine& cl, SharedLevel& shared, HeldLog& held) {
    std::string error;
    if (!engine.Initialize(error)) return Fail(error);
    for (auto& o : cl.usedOptions)
        if (!engine.IsOptionClaimed(o)) return Fail(o + " is not supported by this build yet");
    if (const std::string* e = held.FirstError()) return Fail(*e);
    // Without a display the window would be drawn off screen, unseen, until killed.
    if (!cl.options.headless && !engine.IsOptionClaimed("--window"))
        return Fail(
            "no display available: run with --headless (scripts/play.sh runs the headless demo)",
            1);
    if (cl.listScenes) {
        ListScenes();
        return 0;
    }
    return LoadFirstScene(engine, cl, shared, held);
}
