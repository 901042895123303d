/*
 * Turns a level form into JSON text and back, holding text that comes in to the same board rules
 * as a share code. Write puts down what the form holds and leaves out some fields that are at
 * their defaults. Read works in two stages: small readers check one field at a time for type and
 * range and put a default where a field is absent, then ShareCode's checks judge the board as a
 * whole. The readers share one error string and are chained so that the first refusal ends the
 * reading and gives the reason reported.
 */
#include "Editor/MadeLevelFile.h"

#include <nlohmann/json.hpp>

#include "Editor/ShareCode.h"

namespace {

using Json = nlohmann::json;

// The integer field `key` of `j` within [lo, hi]; `fallback` when absent.
bool Int(const Json& j, const char* key, int lo, int hi, int fallback, int& out,
         std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) {
        out = fallback;
        return true;
    }
    // Compared as 64 bits, so that 5000000000 is seen at its full size before the cast below
    // narrows it to an int. A number written 2.0 is a float to the JSON library and is refused,
    // though its value is whole.
    if (!it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi) {
        error = std::string("'") + key + "' is not a whole number from " + std::to_string(lo) +
                " to " + std::to_string(hi);
        return false;
    }
    out = static_cast<int>(it->get<int64_t>());
    return true;
}

bool Bool(const Json& j, const char* key, bool fallback, bool& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) {
        out = fallback;
        return true;
    }
    if (!it->is_boolean()) {
        error = std::string("'") + key + "' is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

// Kinds are stored by name and found by trying KindName on each number below COUNT, so the file
// does not depend on the enum's numbers. A missing kind has no default and is refused like an
// unknown name.
bool Kind(const Json& j, PieceKind& kind, std::string& error) {
    auto it = j.find("kind");
    if (it != j.end() && it->is_string())
        for (int k = 0; k < static_cast<int>(PieceKind::COUNT); ++k)
            if (*it == ShareCode::KindName(static_cast<PieceKind>(k))) {
                kind = static_cast<PieceKind>(k);
                return true;
            }
    error = "a piece of no kind the game knows";
    return false;
}

// The defaults for turn, flag and link must stay the values that Write leaves out: 0, false and
// -1. The ranges bound single values only; whether the piece fits its board is decided at the end
// of Read.
bool ReadPiece(const Json& j, LevelPiece& p, std::string& error) {
    const int most = 2 * ShareCode::MAX_SIDE;
    if (!j.is_object()) {
        error = "a piece is not an object";
        return false;
    }
    return Kind(j, p.kind, error) && Int(j, "x2", 0, most, 1, p.x2, error) &&
           Int(j, "y2", 0, most, 1, p.y2, error) && Int(j, "turn", 0, 3, 0, p.turn, error) &&
           Int(j, "color", 0, 3, 1, p.color, error) && Bool(j, "flag", false, p.flag, error) &&
           Bool(j, "horizontal", true, p.horizontal, error) &&
           Int(j, "length", 2, ShareCode::MAX_SIDE, 2, p.length, error) &&
           Int(j, "link", -1, ShareCode::MAX_PIECES - 1, -1, p.link, error);
}

bool ReadEvent(const Json& j, SolveEvent& e, std::string& error) {
    if (!j.is_object()) {
        error = "a press of the solve is not an object";
        return false;
    }
    // The ranges are those of a share code's bit fields: 9 bits of place less the offset of 100
    // give -100 to 411.
    return Bool(j, "drag", false, e.drag, error) && Int(j, "time", 0, 65535, 0, e.time, error) &&
           Int(j, "x", -100, 411, 0, e.x, error) && Int(j, "y", -100, 411, 0, e.y, error) &&
           Int(j, "toX", -100, 411, 0, e.toX, error) && Int(j, "toY", -100, 411, 0, e.toY, error) &&
           Int(j, "duration", 0, 255, 0, e.duration, error);
}

// Checks the list's type and length only, before any element is read. An absent list passes, as
// Read then takes an empty one.
bool ReadList(const Json& j, const char* key, size_t most, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() > most) {
        error = std::string("'") + key + "' is not a list of at most " + std::to_string(most);
        return false;
    }
    return true;
}

}  // namespace

std::string MadeLevelFile::Name(int number) {
    return "Made" + std::to_string(number) + ".level";
}

std::string MadeLevelFile::Write(const LevelForm& f) {
    Json pieces = Json::array();
    for (const LevelPiece& p : f.pieces) {
        Json j = {{"kind", ShareCode::KindName(p.kind)}, {"x2", p.x2}, {"y2", p.y2}};
        if (p.turn) j["turn"] = p.turn;
        j["color"] = p.color;
        if (p.flag) j["flag"] = true;
        // Other kinds read back with horizontal true and length 2, whatever the form held.
        if (p.kind == PieceKind::Rail) {
            j["horizontal"] = p.horizontal;
            j["length"] = p.length;
        }
        if (p.link >= 0) j["link"] = p.link;
        pieces.push_back(j);
    }
    Json solve = Json::array();
    for (const SolveEvent& e : f.solve) {
        Json j = {{"drag", e.drag}, {"time", e.time}, {"x", e.x}, {"y", e.y}};
        if (e.drag) {
            j["toX"] = e.toX;
            j["toY"] = e.toY;
            j["duration"] = e.duration;
        }
        solve.push_back(j);
    }
    Json file = {{"chapter", f.chapter},   {"width", f.width},         {"height", f.height},
                 {"needsAll", f.needsAll}, {"wallStart", f.wallStart}, {"pieces", pieces},
                 {"solve", solve}};
    return file.dump(1) + "\n";
}

bool MadeLevelFile::Read(std::string_view text, LevelForm& form, std::string& error) {
    if (text.size() > MAX_BYTES) {
        error = "the file is larger than " + std::to_string(MAX_BYTES / 1024) + " KB";
        return false;
    }
    // The last argument turns off the parser's exceptions, so broken text gives a discarded value.
    // The object test must come before value() is used below, which throws on other JSON types.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "the file is not a level (not a JSON object)";
        return false;
    }
    LevelForm f;
    // For wallStart, 127 is only the most that 7 bits hold; the board check compares it with the
    // walls this grid has.
    if (!Int(j, "chapter", 1, ShareCode::MAX_CHAPTER, 1, f.chapter, error) ||
        !Int(j, "width", 1, ShareCode::MAX_SIDE, 5, f.width, error) ||
        !Int(j, "height", 1, ShareCode::MAX_SIDE, 5, f.height, error) ||
        !Bool(j, "needsAll", true, f.needsAll, error) ||
        !Int(j, "wallStart", -1, 127, -1, f.wallStart, error) ||
        !ReadList(j, "pieces", ShareCode::MAX_PIECES, error) ||
        !ReadList(j, "solve", ShareCode::MAX_SOLVE_EVENTS, error))
        return false;
    for (const Json& p : j.value("pieces", Json::array())) {
        f.pieces.emplace_back();
        if (!ReadPiece(p, f.pieces.back(), error)) return false;
    }
    for (const Json& e : j.value("solve", Json::array())) {
        f.solve.emplace_back();
        if (!ReadEvent(e, f.solve.back(), error)) return false;
    }
    // A solved board is a whole level; one still being made only has to be a board.
    error = f.solve.empty() ? ShareCode::CheckBoard(f) : ShareCode::Check(f);
    if (!error.empty()) return false;
    form = std::move(f);
    return true;
}
