/*
 * Turns a share code into a playable scene held in memory, and a solve into JSON input. Open runs
 * decode, chapter load and scene build in that order, each step needing the one before, and the
 * form it stores is what SolveScript later reads.
 */
#include "Editor/SharedLevel.h"

#include <nlohmann/json.hpp>

#include "Editor/LevelSceneBuilder.h"
#include "Editor/ShareCode.h"

bool SharedLevel::Open(std::string_view code, const std::string& contentDir, std::string& error) {
    LevelForm form;
    // Work goes into a local form, so a failure here or in Load leaves the previously opened level
    // whole.
    if (!ShareCode::Decode(code, form, error)) return false;
    LevelSceneBuilder builder;
    if (!builder.Load(contentDir, form.chapter, error)) return false;
    _scenePath = "shared/" + builder.SceneName() + ".scene.json";
    nlohmann::json scene = builder.Build(form);
    // The author's solve, on request.
    if (!form.solve.empty())
        scene["objects"].push_back({{"id", 900000},
                                    {"name", "Opened Level"},
                                    {"components",
                                     {{{"type", "Canvas"},
                                       {"referenceResolution", {720, 720}},
                                       {"screenMatchMode", "Expand"},
                                       {"sortingOrder", 6}},
                                      {{"type", "ShowSolve"},
                                       {"code", std::string(code)},
                                       {"scenePath", _scenePath},
                                       {"localization", "ui/Localization.asset.json"},
                                       {"buttonSprite", "sprites/roundedSquare.sprite.json"}}}}});
    _scene = scene.dump();
    // Moved last, because the scene and the solve test above still read the local form.
    _form = std::move(form);
    return true;
}

std::string SharedLevel::SolveScript() const {
    // Stored times are hundredths of a second, so 150 becomes 1.5.
    return ScriptOf(_form.solve, [](int time) { return time / 100.0; });
}

std::string SharedLevel::ScriptOf(const std::vector<SolveEvent>& solve,
                                  const std::function<double(int)>& seconds) {
    nlohmann::json list = nlohmann::json::array();
    for (const SolveEvent& e : solve) {
        // Positions are stored in tenths of a world unit: x = 25 is written as 2.5.
        nlohmann::json j = {{"time", seconds(e.time)},
                            {"kind", e.drag ? "drag" : "tap"},
                            {"world", {e.x / 10.0, e.y / 10.0}}};
        // Only drags carry an end point and a duration; a tap entry lacks both keys.
        if (e.drag) {
            j["to"] = {e.toX / 10.0, e.toY / 10.0};
            j["duration"] = e.duration / 100.0;
        }
        list.push_back(j);
    }
    return list.dump();
}
