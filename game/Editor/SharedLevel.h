#pragma once
// A level opened from a share code: the decoded form, its scene built in memory and the
// author's solve as scripted input.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Editor/LevelForm.h"

class SharedLevel {
public:
    // Decodes `code` and builds its scene from the content folder's chapter forms; false with
    // a one-line reason, and nothing else happens.
    bool Open(std::string_view code, const std::string& contentDir, std::string& error);

    const LevelForm& form() const { return _form; }
    // The content path the scene is loaded under (it has no file).
    const std::string& scenePath() const { return _scenePath; }
    // The scene's JSON text.
    const std::string& scene() const { return _scene; }
    bool hasSolve() const { return !_form.solve.empty(); }
    // The author's solve as a scripted input list (JSON text).
    std::string SolveScript() const;
    // A solve as a scripted input list, each press at `seconds(event.time)`.
    static std::string ScriptOf(const std::vector<SolveEvent>& solve,
                                const std::function<double(int)>& seconds);

private:
    LevelForm _form;
    std::string _scenePath;
    std::string _scene;
};
