#pragma once
// The scenes of made and shared levels: the editor, a test-play of the level being made and a
// level opened from a share code, each loaded through the scene loader in place of the scene
// being played. A level's scene is built in memory (LevelSceneBuilder) under the name of its
// chapter's first level, so it plays that chapter's music.

#include <string>

#include "Editor/LevelForm.h"

class MadeLevelScenes {
public:
    static constexpr const char* EDITOR_SCENE = "scenes/Editor.scene.json";

    static bool OpenEditor();
    // Checks the form and plays it with the test-play controls in place of the next-level one.
    static bool TestPlay(const LevelForm& form, std::string& why);
    // Opens a code (ShareCode's one-line reason when it is refused; nothing else happens then).
    static bool OpenCode(const std::string& code, std::string& why);
    // The chapters whose forms the content has (1 .. n, without a gap).
    static int ChapterCount();
    static std::string ContentDir();
};
