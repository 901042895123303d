#pragma once
// What the level editor keeps while the player goes between it and its test-play: the level
// being made with its history, the made-level file it belongs to and a line for the editor to
// show when it opens again. One per run; scenes come and go, the session stays.

#include <string>

#include "Editor/LevelEditing.h"

struct EditorSession {
    LevelEditing editing;
    int fileNumber = 0;         // the Made file it was saved to or opened from; 0: none yet
    std::string message;        // shown by the editor when it opens, then cleared
    bool solvedInTest = false;  // the last test-play ended with the board solved

    // The run's session.
    static EditorSession& Current();
    // Back to an empty board and no file (a new level, or a test starting afresh).
    void Reset();
};
