#pragma once
// Share codes: a level and its author's solve as a short, URL-safe text (docs/editor.md gives
// the format). Codes come from other players, so decoding trusts nothing: a code that is too
// long, of another version, damaged or describing an impossible board is refused with one
// line saying why, and the form is left as it was.

#include <string>
#include <string_view>

#include "Editor/LevelForm.h"

class ShareCode {
public:
    static constexpr int VERSION = 1;
    static constexpr size_t MAX_CODE_LENGTH = 1200;  // characters
    static constexpr int MAX_CHAPTER = 16;           // the sound sets a code can name
    static constexpr int MAX_SIDE = 15;              // cells on a side
    static constexpr int MAX_PIECES = 63;
    static constexpr int MAX_GOALS = 3;  // the totem shows three
    static constexpr int MAX_SOLVE_EVENTS = 127;

    // The code of `form`; false with the reason when the form cannot be shared as it is.
    static bool Encode(const LevelForm& form, std::string& code, std::string& error);
    // Reads a code into `form`; false with a one-line reason, `form` untouched.
    static bool Decode(std::string_view code, LevelForm& form, std::string& error);
    // "" when the board can be built and played, else what is wrong with it.
    static std::string Check(const LevelForm& form);
    // Check without the rules a board being made may break for now: it may have no emitter,
    // an unpaired portal or a rail without sliders yet, and its solve is not looked at.
    static std::string CheckBoard(const LevelForm& form);
    // The number of walls round a board: the range of `wallStart`.
    static int WallCount(int width, int height) { return 2 * (width + height) + 4; }
    // Whether a kind stands on a cell middle (else on an edge midpoint).
    static bool OnCell(PieceKind kind);
    // The kind's name in the level form ("quarter").
    static const char* KindName(PieceKind kind);
};
