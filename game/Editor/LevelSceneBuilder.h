#pragma once
// Builds a level scene from a level form in memory: the same objects, ids, notes and
// overrides that tools/make_levels.py writes for the same form, so that a level opened from a
// share code plays as the level it was made from. Pieces carry their default names.

#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Editor/LevelForm.h"

class LevelSceneBuilder {
public:
    // What a chapter's form sets for its levels (the lines before its first level).
    struct Chapter {
        int number = 1;
        int firstLevel = 1;  // the chapter's first level number: its music is the level's
        std::string wallsChord, piecesChord;  // empty: the prefab's own chord
        std::string floorColor, wallColor;    // empty: the template's
    };

    // Reads content/levels/chapterN.levels and the level template; false with the reason.
    bool Load(const std::string& contentDir, int chapter, std::string& error);
    const Chapter& chapter() const { return _chapter; }
    // The scene's name: the chapter's first level, so the level music is the chapter's.
    std::string SceneName() const;
    // The scene's JSON ({"objects": [...]}) of a form that ShareCode::Check accepts.
    nlohmann::json Build(const LevelForm& form) const;

private:
    Chapter _chapter;
    std::map<std::string, std::string> _template;  // the template's objects by name, as JSON
};
