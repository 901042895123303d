/*
 * Turns a LevelForm into the JSON of a level scene. Load has to succeed first: it reads the
 * chapter's chords, colours and first level number and keeps the named template objects as text,
 * which Build parses anew for each scene. Build writes the template objects, then the walls of the
 * frame, then the pieces kind by kind, with the rails, characters and spots last. Notes are
 * numbered for the whole board before the pieces are written. The lists by kind and the notes hold
 * pointers into the form's pieces, so that vector must not change during a build.
 */
#include "Editor/LevelSceneBuilder.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

using Json = nlohmann::json;

namespace {

// These tables are indexed straight by a piece's `color` and `turn`, so both must lie within 0 to
// 3.
const char* const COLORS[] = {"White", "Red", "Orange", "Black"};
const char* const FACINGS[] = {"Up", "Right", "Down", "Left"};
const char* const ORIENTATIONS[] = {"NE", "SE", "SW", "NW"};

// First object id of each kind, as the level tools number them.
constexpr int WALL_ID = 1100, BLOCK_ID = 1300, QUARTER_ID = 1400, HALF_ID = 1500, EMITTER_ID = 1600,
              GOAL_ID = 1700, SEPARATOR_ID = 1900, PORTAL_ID = 2000, RAIL_ID = 2200,
              CHARACTER_ID = 2400, SPOT_ID = 2500;
// Free spots get this as a third coordinate; the other pieces are placed with x and y alone.
constexpr double SPOT_DEPTH = 0.1;

// A half-unit coordinate as the tools write it: a whole number when it is one.
Json Half(int v2) {
    // Dividing by 2 gives a JSON integer and by 2.0 a fraction: 6 is written as 3, 7 as 3.5.
    return v2 % 2 == 0 ? Json(v2 / 2) : Json(v2 / 2.0);
}
Json Place(const LevelPiece& p) {
    return Json::array({Half(p.x2), Half(p.y2)});
}
std::string CellName(const char* prefix, const LevelPiece& p) {
    // Whole division turns a cell's middle into the cell's number: x2 = 5 gives 2.
    return std::string(prefix) + " " + std::to_string(p.x2 / 2) + " " + std::to_string(p.y2 / 2);
}
std::string Prefab(const char* name) {
    return std::string("prefabs/") + name + ".prefab.json";
}

// `text` is written only when the file opens.
bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// The words of a form line; "double quotes" keep a text with blanks together.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    // `any` tells that a word has begun, even one without letters yet, so "" counts as an empty
    // word while a run of blanks yields none.
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    // The last word has no blank after it to end it; a quote left open runs to the end of the
    // line.
    if (any) out.push_back(word);
    return out;
}

// The pieces of each kind in the code's order, with their index among the form's pieces.
using ByKind = std::map<PieceKind, std::vector<const LevelPiece*>>;

// Each named default ("Red Emitter") numbered when the colour comes more than once.
std::vector<std::string> ColorNames(const std::vector<const LevelPiece*>& pieces,
                                    const std::string& before, const std::string& after) {
    // Counting comes first, because the first of several needs its number too. Two red emitters
    // and a black one become "Red Emitter 1", "Red Emitter 2" and "Black Emitter". The names come
    // in the order of the pieces, so callers use one index for both.
    std::map<int, int> counts, taken;
    for (const LevelPiece* p : pieces) ++counts[p->color];
    std::vector<std::string> names;
    for (const LevelPiece* p : pieces) {
        int n = ++taken[p->color];
        names.push_back(before + COLORS[p->color] + after +
                        (counts[p->color] > 1 ? " " + std::to_string(n) : ""));
    }
    return names;
}

}  // namespace

// Returns false with `error` set when the chapter or the template cannot be used. The chapter is
// reset first, so nothing of an earlier one lingers after a failure; the old template is dropped
// only once the new one has parsed.
bool LevelSceneBuilder::Load(const std::string& contentDir, int chapter, std::string& error) {
    _chapter = Chapter{};
    _chapter.number = chapter;
    std::string form = "levels/chapter" + std::to_string(chapter) + ".levels", text;
    if (!ReadText(contentDir + "/" + form, text)) {
        error = "no chapter " + std::to_string(chapter) + " (" + form + ")";
        return false;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> w = Words(line);
        // rfind with position 0 tests just the start of the word, so this skips comment lines.
        if (w.empty() || w[0].rfind("//", 0) == 0) continue;
        // The first level line ends the reading, so the chapter's settings must stand above it.
        // "Level12" gives 12, the number after the five letters.
        if (w[0] == "level") {
            if (w.size() > 1 && w[1].rfind("Level", 0) == 0)
                _chapter.firstLevel = std::atoi(w[1].c_str() + 5);
            break;
        }
        // After the first word come pairs of a key and its value; a key left without a value is
        // passed over. From `chords walls Low pieces High` the walls get
        // sounds/chords/Low.chord.json and the pieces sounds/chords/High.chord.json.
        for (size_t i = 1; i + 1 < w.size(); i += 2) {
            if (w[0] == "chords" && w[i] == "walls")
                _chapter.wallsChord = "sounds/chords/" + w[i + 1] + ".chord.json";
            if (w[0] == "chords" && w[i] == "pieces")
                _chapter.piecesChord = "sounds/chords/" + w[i + 1] + ".chord.json";
            if (w[0] == "palette" && w[i] == "floor") _chapter.floorColor = w[i + 1];
            if (w[0] == "palette" && w[i] == "walls") _chapter.wallColor = w[i + 1];
        }
    }
    std::string templ;
    Json parsed;
    // Parsing with exceptions turned off gives a discarded value for broken JSON, and that fails
    // is_object like any other wrong content.
    if (!ReadText(contentDir + "/levels/Level.template.json", templ) ||
        !(parsed = Json::parse(templ, nullptr, false)).is_object() || !parsed.contains("objects") ||
        !parsed["objects"].is_array()) {
        error = "the level template levels/Level.template.json cannot be read";
        return false;
    }
    _template.clear();
    // Objects without a text for a name are skipped, and of two with the same name the later one
    // is kept.
    for (const Json& o : parsed["objects"])
        if (o.is_object() && o.contains("name") && o["name"].is_string())
            _template[o["name"].get<std::string>()] = o.dump();
    // Build fetches these four with at(), which throws for a missing name, so a template without
    // them is refused here.
    for (const char* needed : {"View", "Managers", "Floor", "Next"})
        if (!_template.count(needed)) {
            error = std::string("the level template has no '") + needed + "'";
            return false;
        }
    return true;
}

// Depends on the loaded chapter alone, so every form built with it gets the same scene name.
std::string LevelSceneBuilder::SceneName() const {
    return "Level" + std::to_string(_chapter.firstLevel);
}

namespace {

// Keyed by the piece's address, which lets a piece be looked up whatever order it is visited in.
struct Notes {
    std::map<const LevelPiece*, int> own, pass;  // pass: a separator's note when it lets through
};

// The ChordPlayer.sortId of every piece: each chord counts on from the kind before it (the
// walls first on theirs).
Notes NoteRanks(const ByKind& byKind, int walls) {
    // One run of notes: a kind, whether these are its `pass` notes, which of the two chords they
    // count on, and the lowest number the run may start at.
    struct Step {
        PieceKind kind;
        bool pass;
        bool wallsChord;
        int base;
    };
    // The order matters, since each run starts no lower than the end of the run before it on the
    // same chord. Separators stand here twice, with their own note on the walls' chord and the
    // pass note on the pieces' chord; Build has to hand out the chords in the same way.
    static const Step ORDER[] = {
        {PieceKind::Quarter, false, false, 0},   {PieceKind::Half, false, false, 4},
        {PieceKind::Portal, false, false, 70},   {PieceKind::Separator, true, false, 80},
        {PieceKind::Separator, false, true, 60}, {PieceKind::Slider, false, true, 80},
        {PieceKind::Block, false, true, 90}};
    Notes notes;
    // The next free number on each chord, indexed by `wallsChord`. A 5 x 5 board has 24 walls, so
    // its walls hold 0 to 23.
    int end[2] = {0, walls};  // pieces, walls
    for (const Step& s : ORDER) {
        // The fixed start gives way when earlier kinds need more room: with 3 quarters the halves
        // start at 4, with 6 quarters at 6. This keeps two pieces on one chord from sharing a
        // number.
        int base = std::max(s.base, end[s.wallsChord]);
        auto it = byKind.find(s.kind);
        size_t count = it == byKind.end() ? 0 : it->second.size();
        for (size_t i = 0; i < count; ++i)
            (s.pass ? notes.pass : notes.own)[it->second[i]] = base + static_cast<int>(i);
        end[s.wallsChord] = base + static_cast<int>(count);
    }
    return notes;
}

Json ChordOverride(int sortId, const std::string& chord) {
    Json c = {{"sortId", sortId}};
    // When the chapter names no chord the key is left out, rather than written with an empty name.
    if (!chord.empty()) c["chord"] = chord;
    return c;
}

// The walls round the frame as the tools number them: along the bottom, up the right side,
// back along the top and down the left side.
std::vector<std::pair<int, int>> WallCells(int w, int h) {
    // Each corner comes once: the bottom takes both of its corners, the right side the upper right
    // one and the top the upper left one. That makes 2w + 2h + 4 walls, 12 for a 2 x 2 board. Wall
    // ids and the form's wallStart count in this order, so changing it would move both.
    std::vector<std::pair<int, int>> cells;
    for (int x = -1; x <= w; ++x) cells.push_back({x, -1});
    for (int y = 0; y <= h; ++y) cells.push_back({w, y});
    for (int x = w - 1; x >= -1; --x) cells.push_back({x, h});
    for (int y = h - 1; y >= 0; --y) cells.push_back({-1, y});
    return cells;
}

// Rails with their sliders, characters (each brings its home spot) and free spots.
void AddMovingPieces(const LevelForm& form, const ByKind& byKind, const Notes& notes,
                     const LevelSceneBuilder::Chapter& ch, Json& objects) {
    // Hands out a copy, which lets the list of spots below be extended without touching `byKind`.
    auto of = [&](PieceKind k) {
        auto it = byKind.find(k);
        return it == byKind.end() ? std::vector<const LevelPiece*>{} : it->second;
    };
    int ri = 0;
    // Goes through the form's own list instead of `byKind`, because a slider's link is an index
    // into that list.
    for (size_t k = 0; k < form.pieces.size(); ++k) {
        const LevelPiece& rail = form.pieces[k];
        if (rail.kind != PieceKind::Rail) continue;
        // Each rail has ten ids to itself: the rail, its track at + 1, its ends at + 2 and + 3 and
        // its sliders from + 4 on. The second rail is 2210 and its first slider 2214.
        const int rid = RAIL_ID + 10 * ri;
        const int endX2 = rail.x2 + (rail.horizontal ? 2 * (rail.length - 1) : 0);
        const int endY2 = rail.y2 + (rail.horizontal ? 0 : 2 * (rail.length - 1));
        // The rail object sits in the middle of its cells. Adding two half-unit values and
        // dividing by 4 gives the middle in cells: from x2 = 3 with length 3 the end is 7 and the
        // middle 2.5.
        const double midX = (rail.x2 + endX2) / 4.0, midY = (rail.y2 + endY2) / 4.0;
        // Children are placed relative to the rail: in that example the first end lands at 1.5 -
        // 2.5 = -1.
        auto local = [&](int x2, int y2) {
            return Json::array({x2 / 2.0 - midX, y2 / 2.0 - midY});
        };
        const char* alignment = rail.horizontal ? "Horizontal" : "Vertical";
        Json follow = {{"follow", {{"ref", rid}}}, {"alignment", alignment}};
        Json children = Json::array();
        // The track refers to rid + 4, the id given to the first slider further down, so the two
        // numbers must change together.
        children.push_back({{"id", rid + 1},
                            {"name", "Track"},
                            {"components",
                             {{{"type", "SpriteRenderer"},
                               {"sprite", "sprites/Rail.png"},
                               {"drawMode", "Tiled"},
                               {"size", {1, 1}},
                               {"sortingLayer", "Background"},
                               {"order", 0}},
                              {{"type", "AlignTiledSprite"}, {"slider", {{"ref", rid + 4}}}}}}});
        int ends[2][2] = {{rail.x2, rail.y2}, {endX2, endY2}};
        for (int e = 0; e < 2; ++e) {
            Json aligned = follow;
            aligned["type"] = "FollowAligned";
            children.push_back({{"id", rid + 2 + e},
                                {"name", "End " + std::to_string(e)},
                                {"position", local(ends[e][0], ends[e][1])},
                                {"components",
                                 {aligned,
                                  {{"type", "SpriteRenderer"},
                                   {"sprite", "sprites/RailEnd.png"},
                                   {"sortingLayer", "Background"},
                                   {"order", 0}}}}});
        }
        std::vector<const LevelPiece*> on;
        for (const LevelPiece* s : of(PieceKind::Slider))
            if (s->link == static_cast<int>(k)) on.push_back(s);
        // Slider ids follow the position along the rail, not the order of placing, so rid + 4 is
        // the slider nearest the rail's start. Their notes are looked up by piece and are not
        // changed by the sorting.
        std::stable_sort(on.begin(), on.end(), [&](const LevelPiece* a, const LevelPiece* b) {
            return rail.horizontal ? a->x2 < b->x2 : a->y2 < b->y2;
        });
        int si = 0;
        for (const LevelPiece* s : on) {
            children.push_back(
                {{"prefab", Prefab("Slider")},
                 {"id", rid + 4 + si++},
                 {"name", CellName("Slider", *s)},
                 {"position", local(s->x2, s->y2)},
                 {"override",
                  {{"FollowAligned", follow},
                   {"Slider", {{"horizontal", rail.horizontal}}},
                   {"ChordPlayer", ChordOverride(notes.own.at(s), ch.wallsChord)}}}});
        }
        objects.push_back({{"id", rid},
                           {"name", "Rail " + std::to_string(ri + 1)},
                           {"position", {midX, midY}},
                           {"components", {{{"type", "GridAligned"}, {"snapMode", "Middle"}}}},
                           {"children", children}});
        ++ri;
    }
    // Characters number their notes from 0 on their own, apart from NoteRanks, and are given no
    // chord from the chapter.
    auto characters = of(PieceKind::Character);
    auto names = ColorNames(characters, "", " Character");
    for (size_t c = 0; c < characters.size(); ++c)
        objects.push_back({{"prefab", Prefab("Character")},
                           {"id", CHARACTER_ID + static_cast<int>(c)},
                           {"name", names[c]},
                           {"position", Place(*characters[c])},
                           {"override",
                            {{"Character", {{"color", COLORS[characters[c]->color]}}},
                             {"ChordPlayer", {{"sortId", static_cast<int>(c)}}}}}});
    // Spot pieces come first, then one spot under each slider whose flag is set, with ids running
    // on through both: two spots and one such slider give 2500, 2501 and 2502.
    auto spots = of(PieceKind::Spot);
    for (const LevelPiece* s : of(PieceKind::Slider))
        if (s->flag) spots.push_back(s);
    for (size_t s = 0; s < spots.size(); ++s)
        objects.push_back({{"prefab", Prefab("Spot")},
                           {"id", SPOT_ID + static_cast<int>(s)},
                           {"name", CellName("Spot", *spots[s])},
                           {"position", {Half(spots[s]->x2), Half(spots[s]->y2), SPOT_DEPTH}}});
}

}  // namespace

// Expects a board with each portal joined to another and each slider's link naming a rail, since
// the at() lookups throw for a missing entry.
Json LevelSceneBuilder::Build(const LevelForm& form) const {
    const Chapter& ch = _chapter;
    const int w = form.width, h = form.height;
    Json objects = Json::array();

    Json view = Json::parse(_template.at("View"));
    // View and frame follow the size of the board: 5 x 5 puts the view at (2.5, 1.9) with an
    // orthographic size of 4.6. Both the view and the floor are changed through their first
    // component, so the order of components in the template matters.
    view["position"] = {w / 2.0, h / 2.0 - 0.6};
    view["components"][0]["orthographicSize"] = h / 2.0 + 2.1;
    Json floor = Json::parse(_template.at("Floor"));
    floor["position"] = {w / 2.0, h / 2.0};
    floor["components"][0]["size"] = {w, h};
    if (!ch.floorColor.empty()) floor["components"][0]["color"] = ch.floorColor;
    Json arrow = Json::parse(_template.at("Next"));
    arrow["position"] = {w / 2.0 + 6, h / 2.0 - 0.6};
    Json managers = Json::parse(_template.at("Managers"));
    // Each manager that has a config is pointed at this chapter's rhythm file; the others stay as
    // the template has them.
    for (Json& c : managers["components"])
        if (c.contains("config"))
            c["config"] = "levels/chapter" + std::to_string(ch.number) + ".rhythm.json";
    objects.push_back(view);
    objects.push_back(managers);
    objects.push_back(floor);
    objects.push_back(arrow);

    // Starts as an empty object because update() below accepts nothing else, and then adds nothing
    // when the chapter has no wall colour.
    Json wallLook = Json::object();
    if (!ch.wallColor.empty()) wallLook = {{"SpriteRenderer", {{"color", ch.wallColor}}}};
    auto cells = WallCells(w, h);
    const int count = static_cast<int>(cells.size());
    const int first = form.wallStart < 0 ? 0 : form.wallStart;
    for (int i = 0; i < count; ++i) {
        // Numbers the notes round the frame from the chosen wall. With 24 walls and wallStart 20,
        // wall 20 gets 0, wall 23 gets 3 and wall 0 gets 4; adding `count` keeps the walls before
        // the first one from going negative.
        Json override = {
            {"ChordPlayer", ChordOverride((i - first + count) % count, ch.wallsChord)}};
        override.update(wallLook);
        // Wall cells are whole numbers, and adding 0.5 moves to the middle of the cell: column -1
        // is centred at -0.5, just outside the board.
        objects.push_back({{"prefab", Prefab("Block")},
                           {"id", WALL_ID + i},
                           {"name", "Wall " + std::to_string(cells[static_cast<size_t>(i)].first) +
                                        " " + std::to_string(cells[static_cast<size_t>(i)].second)},
                           {"position",
                            {cells[static_cast<size_t>(i)].first + 0.5,
                             cells[static_cast<size_t>(i)].second + 0.5}},
                           {"override", override}});
    }

    ByKind byKind;
    for (const LevelPiece& p : form.pieces) byKind[p.kind].push_back(&p);
    const Notes notes = NoteRanks(byKind, count);
    // Returns a reference, so a kind the form lacks needs the lasting empty list to refer to.
    auto of = [&](PieceKind k) -> const std::vector<const LevelPiece*>& {
        static const std::vector<const LevelPiece*> NONE;
        auto it = byKind.find(k);
        return it == byKind.end() ? NONE : it->second;
    };
    auto piece = [](const std::string& prefab, int id, const std::string& name, const LevelPiece& p,
                    Json override) {
        return Json{{"prefab", Prefab(prefab.c_str())},
                    {"id", id},
                    {"name", name},
                    {"position", Place(p)},
                    {"override", std::move(override)}};
    };

    // Counts within one kind and starts again for the next, so each kind's ids run on from its own
    // first id.
    int i = 0;
    // Blocks use the walls' prefab, chord and colour, and differ in having ids and notes of their
    // own.
    for (const LevelPiece* p : of(PieceKind::Block)) {
        Json o = {{"ChordPlayer", ChordOverride(notes.own.at(p), ch.wallsChord)}};
        o.update(wallLook);
        objects.push_back(piece("Block", BLOCK_ID + i++, CellName("Block", *p), *p, o));
    }
    i = 0;
    // The same turn reads differently by kind: 1 is "Right" for a quarter and "SE" for a half.
    for (const LevelPiece* p : of(PieceKind::Quarter))
        objects.push_back(piece("QuarterBlock", QUARTER_ID + i++, CellName("Turner", *p), *p,
                                {{"QuarterBlock", {{"faceDirection", FACINGS[p->turn]}}},
                                 {"ChordPlayer", ChordOverride(notes.own.at(p), ch.piecesChord)}}));
    i = 0;
    for (const LevelPiece* p : of(PieceKind::Half))
        objects.push_back(piece("HalfBlock", HALF_ID + i++, CellName("Half", *p), *p,
                                {{"HalfBlock", {{"faceOrientation", ORIENTATIONS[p->turn]}}},
                                 {"ChordPlayer", ChordOverride(notes.own.at(p), ch.piecesChord)}}));
    auto names = ColorNames(of(PieceKind::Emitter), "", " Emitter");
    i = 0;
    for (const LevelPiece* p : of(PieceKind::Emitter)) {
        Json e = {{"orientation", ORIENTATIONS[p->turn]}, {"color", COLORS[p->color]}};
        // Written only for an emitter that is on from the start; otherwise the key is left out.
        if (p->flag) e["emitting"] = true;
        objects.push_back(
            piece("Emitter", EMITTER_ID + i, names[static_cast<size_t>(i)], *p, {{"Emitter", e}}));
        ++i;
    }
    names = ColorNames(of(PieceKind::Separator), "", " Fence");
    i = 0;
    for (const LevelPiece* p : of(PieceKind::Separator)) {
        // A separator lies on an edge, and an odd x2 means that edge is above or below a cell: (5,
        // 4) is horizontal, (4, 5) upright. It carries two notes, one on each chord.
        Json o = {{"Separator", {{"horizontal", p->x2 % 2 == 1}, {"color", COLORS[p->color]}}},
                  {"ChordPlayer", ChordOverride(notes.own.at(p), ch.wallsChord)},
                  {"Pass:ChordPlayer", ChordOverride(notes.pass.at(p), ch.piecesChord)}};
        objects.push_back(
            piece("Separator", SEPARATOR_ID + i, names[static_cast<size_t>(i)], *p, o));
        ++i;
    }
    // A portal's partner by its index in the code: the id of that portal.
    std::map<int, int> portalIds;
    // The ids are given out before any portal is written, since a portal may refer to one that
    // comes later. Portals at indices 2 and 7 get 2000 and 2001, and the first then refers to
    // 2001. The loop below visits them in the same order, so its PORTAL_ID + i gives the same ids.
    i = 0;
    for (size_t k = 0; k < form.pieces.size(); ++k)
        if (form.pieces[k].kind == PieceKind::Portal)
            portalIds[static_cast<int>(k)] = PORTAL_ID + i++;
    i = 0;
    for (const LevelPiece* p : of(PieceKind::Portal)) {
        Json o = {{"Portal",
                   {{"faceOrientation", ORIENTATIONS[p->turn]},
                    {"other", {{"ref", portalIds.at(p->link)}}}}},
                  {"ChordPlayer", ChordOverride(notes.own.at(p), ch.piecesChord)}};
        objects.push_back(piece("Portal", PORTAL_ID + i, "Portal " + std::to_string(i + 1), *p, o));
        ++i;
    }
    names = ColorNames(of(PieceKind::Goal), "Goal ", "");
    i = 0;
    for (const LevelPiece* p : of(PieceKind::Goal)) {
        objects.push_back(piece("Goal", GOAL_ID + i, names[static_cast<size_t>(i)], *p,
                                {{"Goal", {{"color", COLORS[p->color]}}}}));
        ++i;
    }
    AddMovingPieces(form, byKind, notes, ch, objects);
    return Json{{"objects", objects}};
}
