#pragma once
// A made level as its file in the data folder ("Made3.level"): the form as readable JSON,
//   {"chapter": 4, "width": 5, "height": 5, "needsAll": true, "wallStart": -1,
//    "pieces": [{"kind": "emitter", "x2": 2, "y2": 1, "turn": 0, "color": 1, ...}],
//    "solve": [{"drag": false, "time": 30, "x": 10, "y": 5}]}
// (places in half units, solve times in hundredths and places in tenths, as LevelForm holds
// them). The file is the player's to copy and may be damaged: reading trusts nothing and
// refuses, with one line saying why, anything that is not a board the editor could have made.

#include <string>
#include <string_view>

#include "Editor/LevelForm.h"

class MadeLevelFile {
public:
    static constexpr size_t MAX_BYTES = 64 * 1024;
    static constexpr int MAX_FILES = 99;  // Made1.level .. Made99.level

    // The file name of made level `number` (1 ..).
    static std::string Name(int number);
    static std::string Write(const LevelForm& form);
    // False with the reason; `form` untouched then.
    static bool Read(std::string_view text, LevelForm& form, std::string& error);
};
