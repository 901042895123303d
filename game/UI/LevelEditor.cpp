/*
 * Builds the editor's widgets once in Start, then keeps repainting them from the LevelForm that
 * EditorSession holds. This object keeps the widgets, the chosen tool and the measured sizes,
 * while the level being edited lives in the session. A button or a cell tap changes the session's
 * LevelEditing, and Report or Refresh then draws the result. Refresh first calls BuildBoard, which
 * makes new cells when the board's size has changed and marks the layout stale; Layout then places
 * everything and calls Refresh back to paint. Controls are looked up by name, so Build has to run
 * before either of them.
 */
#include "UI/LevelEditor.h"

#include <algorithm>
#include <optional>

#include "Editor/EditorSession.h"
#include "Editor/MadeLevelFile.h"
#include "Editor/ShareCode.h"
#include "Platform/Locator.h"
#include "SceneManagement/SceneLoader.h"
#include "UI/EditorCell.h"
#include "UI/MadeLevelScenes.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

RONDO_REGISTER(LevelEditor);

void LevelEditor::Reflect(engine::TypeBuilder& t) {
    t.Field("localization", &LevelEditor::localization)
        .Field("buttonSprite", &LevelEditor::buttonSprite);
}

namespace {

using engine::Color;

const Color CELL{0.14f, 0.2f, 0.29f, 1};
const Color CELL_SELECTED{0.32f, 0.42f, 0.58f, 1};
const Color BUTTON{0.18f, 0.29f, 0.43f, 1};
const Color TOOL{0.55f, 0.42f, 0.16f, 1};

// Colour 1 has no case of its own: it shares the default red with any number outside 0 to 3, so an
// unknown colour still draws.
Color PieceColor(int color) {
    switch (color) {
        case 0:
            return {0.96f, 0.94f, 0.88f, 1};
        case 2:
            return {0.96f, 0.63f, 0.25f, 1};
        case 3:
            return {0.08f, 0.08f, 0.1f, 1};
        default:
            return {0.9f, 0.34f, 0.29f, 1};
    }
}

const char* DIAGONAL[] = {"\u2197", "\u2198", "\u2199", "\u2196"};  // NE SE SW NW

// The mark a piece shows on the board, in DejaVu Sans.
std::string Glyph(const LevelPiece& p) {
    static const char* FACING[] = {"\u25B2", "\u25B6", "\u25BC", "\u25C0"};
    static const char* HALF[] = {"\u25E5", "\u25E2", "\u25E3", "\u25E4"};
    // Keeps the index inside the four-entry tables. A turn of 5 draws like 3; it does not wrap
    // round to 1.
    const int turn = std::clamp(p.turn, 0, 3);
    switch (p.kind) {
        case PieceKind::Block:
            return "\u25A0";
        case PieceKind::Quarter:
            return FACING[turn];
        case PieceKind::Half:
            return HALF[turn];
        case PieceKind::Portal:
            return std::string("\u25CE") + DIAGONAL[turn];
        case PieceKind::Emitter:
            return std::string(p.flag ? "\u25C9" : "\u25CF") + DIAGONAL[turn];
        case PieceKind::Goal:
            return "\u25C6";
        case PieceKind::Separator:
            // Piece positions count half cells, so an even x2 lies on a line between columns and
            // gets the upright bar. For example, x2 = 4 is the line between columns 1 and 2, while
            // x2 = 3 is the middle of column 1 and gets the flat bar.
            return p.x2 % 2 == 0 ? "\u2503" : "\u2501";
        case PieceKind::Rail:
            return p.horizontal ? "\u2550" : "\u2551";
        case PieceKind::Slider:
            return p.flag ? "\u25AE\u25CB" : "\u25AE";
        case PieceKind::Character:
            return "\u263B";
        case PieceKind::Spot:
            return "\u25CB";
        default:
            return "?";
    }
}

// The name does three jobs: it is the button's object name, the key Find looks up, and the ending
// of the label's id after "Editor.".
struct KindButton {
    PieceKind kind;
    const char* name;
};
// COUNT is no piece and stands for the select tool here, as it does in _tool. Layout copies twelve
// names by number, so its counts must change together with this table.
const KindButton PALETTE[] = {
    {PieceKind::COUNT, "Select"},        {PieceKind::Block, "Block"},
    {PieceKind::Quarter, "Quarter"},     {PieceKind::Half, "Half"},
    {PieceKind::Portal, "Portal"},       {PieceKind::Emitter, "Emitter"},
    {PieceKind::Goal, "Goal"},           {PieceKind::Separator, "Separator"},
    {PieceKind::Rail, "Rail"},           {PieceKind::Slider, "Slider"},
    {PieceKind::Character, "Character"}, {PieceKind::Spot, "Spot"}};
// These names must match the ones Build gives to AddControl, because Place passes over a name it
// can't find and the button would stay where it was made. Their order here is their order on the
// screen.
const char* ACTIONS[] = {"Editor Back", "New",  "Open",  "Save", "Undo",
                         "Redo",        "Test", "Share", "Paste"};
const char* PIECE_CONTROLS[] = {"Turn", "Colour", "Switch", "Remove"};
const char* SIZE_CONTROLS[] = {"Narrower", "Wider", "Shorter", "Taller"};

// Lays `names` out in rows of `columns` from the top of `area`, each `rowHeight` high.
struct Rows {
    engine::Rect area;
    int columns = 1;
    float rowHeight = 72, gap = 8;
    // Item k fills rows from left to right, and rows go down from yMax because y grows upwards.
    // With 4 columns in a width of 424 and a gap of 8, w is 100; item 5 is then in row 1, column
    // 1, at x + 108 and at yMax - 152 for rows 72 high.
    engine::Rect At(int k) const {
        const float w =
            (area.width - gap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
        const int row = k / columns, column = k % columns;
        return {
            area.x + static_cast<float>(column) * (w + gap),
            area.yMax() - static_cast<float>(row + 1) * rowHeight - static_cast<float>(row) * gap,
            w, rowHeight};
    }
    float Height(int count) const {
        // Rounds up, so a part-filled row counts in full: 9 items in 5 columns give (9 + 4) / 5 =
        // 2 rows, which at a height of 84 take 2 * 84 + 8 = 176.
        const int rows = (count + columns - 1) / columns;
        return static_cast<float>(rows) * rowHeight + static_cast<float>(rows - 1) * gap;
    }
};

void Trace(const char* event, const std::string& detail = "") {
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r;
    r["kind"] = "editor";
    r["event"] = event;
    if (!detail.empty()) r["detail"] = detail;
    engine::Trace::Write(r);
}

}  // namespace

void LevelEditor::Start() {
    _style.localization = localization;
    _style.sprite = buttonSprite;
    _style.color = BUTTON;
    _style.fontSize = 26;
    _chapters = MadeLevelScenes::ChapterCount();
    Build();
    // The session can bring a message or a solved mark from another scene. Both are cleared once
    // said, so that they don't show again the next time the editor starts.
    EditorSession& session = EditorSession::Current();
    Say(session.message.empty() ? EditorButtons::Localize(_style, "Editor.Start")
                                : session.message);
    // Said second, so it replaces the message above in the status line; with tracing on, both are
    // recorded.
    if (session.solvedInTest) Say(EditorButtons::Localize(_style, "Editor.Solved"));
    session.message.clear();
    session.solvedInTest = false;
    Refresh();
    Layout();
}

void LevelEditor::OnDestroy() {
    // The click handlers capture this object, so they have to be gone before it is.
    for (Control& c : _controls) c.click.Unsubscribe();
}

void LevelEditor::AddControl(const std::string& name, const std::string& labelId,
                             std::function<void()> act) {
    Control c;
    c.name = name;
    c.made = EditorButtons::Add(gameObject(), name, labelId, _style);
    c.click = c.made.button->onClick.AddListener(std::move(act));
    // Taken before Fit has touched the label, so that each later layout fits from the language's
    // size and not from the result of the last fit.
    c.fontSize = c.made.label->fontSize;
    _controls.push_back(std::move(c));
}

// The pointer goes into _controls and would dangle if the vector grew. Controls are added during
// Build alone, so later callers can use it at once but shouldn't store it.
LevelEditor::Control* LevelEditor::Find(const std::string& name) {
    for (Control& c : _controls)
        if (c.name == name) return &c;
    return nullptr;
}

void LevelEditor::Build() {
    _board = &EditorButtons::Child(gameObject(), "Board");
    AddControl("Editor Back", "Editor.Title", [] {
        if (SceneLoader* loader = SceneLoader::Instance())
            loader->LoadScene(loader->InitialSceneIndex(), false);
    });
    AddControl("New", "Editor.New", [this] { New(); });
    AddControl("Open", "Editor.Open", [this] { Open(); });
    AddControl("Save", "Editor.Save", [this] { Save(); });
    AddControl("Undo", "Editor.Undo", [this] {
        EditorSession::Current().editing.Undo();
        Refresh();
    });
    AddControl("Redo", "Editor.Redo", [this] {
        EditorSession::Current().editing.Redo();
        Refresh();
    });
    AddControl("Test", "Editor.Test", [this] { Test(); });
    AddControl("Share", "Editor.Share", [this] { Share(); });
    AddControl("Paste", "Title.Paste", [this] { Paste(); });
    // Each palette button hands its own kind to Choose. Copying the kind into the lambda leaves
    // nothing tied to the loop variable.
    for (const KindButton& k : PALETTE)
        AddControl(k.name, std::string("Editor.") + k.name,
                   [this, kind = k.kind] { Choose(kind); });
    // The four lambdas below keep a reference to the session's editing member, so the session
    // object has to stay in place while the editor lives. Open fits this, as it assigns a new
    // value into that member.
    LevelEditing& e = EditorSession::Current().editing;
    AddControl("Turn", "Editor.Turn", [this, &e] {
        std::string w;
        Report(e.Turn(w), w);
    });
    AddControl("Colour", "Editor.Colour", [this, &e] {
        std::string w;
        Report(e.Recolour(w), w);
    });
    AddControl("Switch", "Editor.Switch", [this, &e] {
        std::string w;
        Report(e.Toggle(w), w);
    });
    AddControl("Remove", "Editor.Remove", [this, &e] {
        std::string w;
        Report(e.Remove(w), w);
    });
    AddControl("Narrower", "Editor.Narrower", [this] { Resize(-1, 0); });
    AddControl("Wider", "Editor.Wider", [this] { Resize(1, 0); });
    AddControl("Shorter", "Editor.Shorter", [this] { Resize(0, -1); });
    AddControl("Taller", "Editor.Taller", [this] { Resize(0, 1); });
    // Has no label id because its text contains the chapter number; Refresh writes it.
    AddControl("Sounds", "", [this] { NextChapter(); });
    EditorButtons::Style status = _style;
    status.fontSize = 26;
    _status = &EditorButtons::Text(gameObject(), "Editor Status", status);
    EditorButtons::SetLabel(*_status, "", status);  // the language's face
}

// Makes one cell button per board square, and does nothing while the size is unchanged, so that
// Refresh can call it each time at little cost.
void LevelEditor::BuildBoard() {
    const LevelForm& f = EditorSession::Current().editing.form();
    if (f.width == _cellsWide && f.height == _cellsHigh) return;
    for (Cell& c : _cells) engine::Destroy(c.object);
    _cells.clear();
    _cellsWide = f.width;
    _cellsHigh = f.height;
    EditorButtons::Style cellStyle = _style;
    cellStyle.color = CELL;
    cellStyle.sprite = nullptr;
    // Row by row from y = 0, so cell (x, y) is at index y * width + x. Layout and Refresh both
    // rely on this order.
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            EditorButtons::Made made = EditorButtons::Add<EditorCell>(
                *_board, engine::Format("Cell {0} {1}", x, y), "", cellStyle);
            auto* cell = static_cast<EditorCell*>(made.button);
            cell->editor = engine::Ref<LevelEditor>(this);
            cell->cx = x;
            cell->cy = y;
            made.label->font = "DejaVuSans";
            _cells.push_back({made.object, made.image, made.label});
        }
    }
    // Refresh tests for this zero and goes through Layout before it paints.
    _laidOutWidth = 0;  // lay the new cells out
}

// Compares the canvas with the size last laid out, so turning the screen or resizing the window
// arranges everything again without an event.
void LevelEditor::Update() {
    auto* canvas = gameObject().GetComponent<engine::Canvas>();
    if (!canvas) return;
    const engine::Rect root = canvas->rootRect();
    if (root.width != _laidOutWidth || root.height != _laidOutHeight) Layout();
}

// Works inwards from the edges: actions from the top, the status line at the bottom, then the
// panel, and the board in what remains. The cells must already exist, since the board's size in
// cells divides the remaining room.
void LevelEditor::Layout() {
    auto* canvas = gameObject().GetComponent<engine::Canvas>();
    if (!canvas) return;
    const engine::Rect root = canvas->rootRect();
    _laidOutWidth = root.width;
    _laidOutHeight = root.height;
    const float m = 12;
    // A nearly square screen counts as upright: 1050 by 1000 is upright, 1200 by 1000 is wide.
    const bool wide = root.width >= root.height * 1.1f;
    const float row = wide ? 72 : 84;
    engine::Rect inner{m, m, root.width - 2 * m, root.height - 2 * m};

    // The actions along the top: one row on a wide screen, two on an upright one.
    Rows actions{inner, wide ? 9 : 5, row};
    float top = inner.yMax() - actions.Height(9) - 12;
    for (int k = 0; k < 9; ++k) Place(ACTIONS[k], actions.At(k));
    const float statusHeight = wide ? 44 : 64;
    EditorButtons::Place(_status->gameObject(), {inner.x, inner.y, inner.width, statusHeight});
    const float bottom = inner.y + statusHeight + 8;

    // The panel: palette, the piece's controls, the board's size and sounds.
    const float panelWidth = wide ? std::min(inner.width * 0.42f, 560.0f) : inner.width;
    const int columns = 4;
    Rows probe{{0, 0, panelWidth, 0}, columns, row};
    // Three palette rows, then one row each for the piece's controls, the size and the sounds,
    // with three spaces of 16 between the sections. Upright, with rows of 84, that is 268 + 252 +
    // 48 = 568. It must agree with the section calls below, or the board would overlap the panel
    // or leave a hole.
    const float panelHeight = probe.Height(12) + probe.Height(4) * 3 + 3 * 16;
    engine::Rect panel =
        wide ? engine::Rect{inner.xMax() - panelWidth, bottom, panelWidth, top - bottom}
             : engine::Rect{inner.x, bottom, panelWidth, panelHeight};
    float y = panel.yMax();
    // Places one group with its top at y, then lowers y past the group and a space of 16, so the
    // order of the calls is the order down the panel.
    auto section = [&](const char* const* names, int count, int cols) {
        Rows r{{panel.x, 0, panel.width, 0}, cols, row};
        r.area.height = r.Height(count);
        r.area.y = y - r.area.height;
        for (int k = 0; k < count; ++k) Place(names[k], r.At(k));
        y = r.area.y - 16;
    };
    const char* palette[12];
    for (int k = 0; k < 12; ++k) palette[k] = PALETTE[k].name;
    const char* sounds[] = {"Sounds"};
    section(palette, 12, columns);
    section(PIECE_CONTROLS, 4, columns);
    section(SIZE_CONTROLS, 4, columns);
    section(sounds, 1, 1);

    // The board: the room that is left, its cells square.
    engine::Rect area =
        wide ? engine::Rect{inner.x, bottom, panel.x - 24 - inner.x, top - bottom}
             : engine::Rect{inner.x, panel.yMax() + 16, inner.width, top - panel.yMax() - 16};
    // The tighter direction decides, so the cells stay square and the board fits both ways. An
    // area of 600 by 400 with 8 by 5 cells gives min(75, 80) = 75; the board is then 600 by 375
    // and sits 12.5 above the area's lower edge.
    const float cell = std::min(area.width / static_cast<float>(_cellsWide),
                                area.height / static_cast<float>(_cellsHigh));
    const float bw = cell * static_cast<float>(_cellsWide),
                bh = cell * static_cast<float>(_cellsHigh);
    EditorButtons::Place(*_board,
                         {area.x + (area.width - bw) / 2, area.y + (area.height - bh) / 2, bw, bh});
    for (int y2 = 0; y2 < _cellsHigh; ++y2)
        for (int x2 = 0; x2 < _cellsWide; ++x2) {
            const Cell& c = _cells[static_cast<size_t>(y2 * _cellsWide + x2)];
            EditorButtons::Place(
                *c.object, {static_cast<float>(x2) * cell + 1, static_cast<float>(y2) * cell + 1,
                            cell - 2, cell - 2});
            c.label->fontSize = cell * 0.55f;
        }
    // Edge marks take their size and place from the board's width, so they are made again now that
    // it has changed.
    Refresh();
}

void LevelEditor::Place(const char* name, engine::Rect rect) {
    Control* c = Find(name);
    if (!c) return;
    EditorButtons::Place(*c->made.object, rect);
    EditorButtons::Fit(*c->made.label, c->fontSize, rect.width);
}

// Repaints everything from the session's form and keeps no record of what changed, so it can
// follow any edit.
void LevelEditor::Refresh() {
    BuildBoard();
    // Layout ends by calling Refresh again, with the new sizes stored by then, so the painting
    // below is left to that call.
    if (_laidOutWidth == 0) {
        Layout();
        return;
    }
    EditorSession& session = EditorSession::Current();
    const LevelEditing& e = session.editing;
    const LevelForm& f = e.form();
    // The passes below write to occupied cells alone, so the old marks and highlights have to be
    // wiped first.
    for (Cell& c : _cells) {
        c.image->color = CELL;
        c.label->text.clear();
    }
    for (engine::GameObject* o : _edges) engine::Destroy(o);
    _edges.clear();
    auto* boardRect = _board->GetComponent<engine::RectTransform>();
    const float cell =
        boardRect && _cellsWide > 0 ? boardRect->sizeDelta.x / static_cast<float>(_cellsWide) : 0;
    // Rails first, so that a slider's mark goes over its rail's.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < f.pieces.size(); ++i) {
            const LevelPiece& p = f.pieces[i];
            // The first pass takes the rails and leaves the other pieces to the second.
            if ((p.kind == PieceKind::Rail) != (pass == 0)) continue;
            const bool selected = static_cast<int>(i) == e.selected();
            // Pieces that sit on cell edges have no cell label to write in and get an object of
            // their own over the board.
            if (!ShareCode::OnCell(p.kind)) {
                AddEdgeMark(p, selected, cell);
                continue;
            }
            const int length = p.kind == PieceKind::Rail ? p.length : 1;
            for (int k = 0; k < length; ++k) {
                // Turns half-cell positions into cell numbers, one step of 2 per cell of a rail. A
                // flat rail of length 3 that starts at x2 = 3 covers 3 / 2, 5 / 2 and 7 / 2, which
                // are columns 1, 2 and 3.
                const int cx = (p.x2 + (p.kind == PieceKind::Rail && p.horizontal ? 2 * k : 0)) / 2;
                const int cy =
                    (p.y2 + (p.kind == PieceKind::Rail && !p.horizontal ? 2 * k : 0)) / 2;
                // Cells of a piece that reach past the board are skipped; without this the index
                // below could leave _cells.
                if (cx < 0 || cy < 0 || cx >= _cellsWide || cy >= _cellsHigh) continue;
                Cell& c = _cells[static_cast<size_t>(cy * _cellsWide + cx)];
                c.label->text = Glyph(p);
                c.label->color = p.kind == PieceKind::Character ? PieceColor(p.color)
                                                                : Color{0.85f, 0.88f, 0.93f, 1};
                // Set but never reset in this loop, so a selected rail keeps its highlight under a
                // slider drawn later on the same cell.
                if (selected) c.image->color = CELL_SELECTED;
            }
        }
    }
    for (const KindButton& k : PALETTE)
        if (Control* c = Find(k.name)) c->made.image->color = k.kind == _tool ? TOOL : BUTTON;
    const LevelPiece* sel = e.selectedPiece();
    for (const char* name : PIECE_CONTROLS)
        if (Control* c = Find(name)) c->made.button->SetInteractable(sel != nullptr);
    // Undo, Redo and Share are used without a null check, so Build must go on making controls with
    // exactly these names.
    Find("Undo")->made.button->SetInteractable(e.canUndo());
    Find("Redo")->made.button->SetInteractable(e.canRedo());
    Find("Share")->made.button->SetInteractable(!f.solve.empty());
    if (Control* c = Find("Sounds")) {
        EditorButtons::SetLabel(
            *c->made.label,
            engine::Format(EditorButtons::Localize(_style, "Editor.Sounds"), f.chapter), _style);
        // The new text can need another fit than the old one, so the size is read again after
        // SetLabel and fitted to the button's present width.
        c->fontSize = c->made.label->fontSize;
        if (auto* r = c->made.object->GetComponent<engine::RectTransform>())
            EditorButtons::Fit(*c->made.label, c->fontSize, r->sizeDelta.x);
    }
}

void LevelEditor::AddEdgeMark(const LevelPiece& p, bool selected, float cell) {
    engine::GameObject& mark = EditorButtons::Child(*_board, "Edge Mark");
    const float s = cell * 0.5f;
    // Half cells times cell / 2 give the mark's centre, and s / 2 is taken off to reach its
    // corner. With cells of 60, a piece at x2 = 4, y2 = 3 has its centre at (120, 90) and a square
    // of 30 from (105, 75).
    EditorButtons::Place(mark, {static_cast<float>(p.x2) * cell / 2 - s / 2,
                                static_cast<float>(p.y2) * cell / 2 - s / 2, s, s});
    if (selected) {
        auto& back = mark.AddComponent<engine::Image>();
        back.sprite = buttonSprite;
        back.color = CELL_SELECTED;
        // The highlight must not catch the tap meant for the cell beneath it.
        back.raycastTarget = false;
    }
    engine::UIText& t = EditorButtons::Text(mark, "Edge Mark Text", _style);
    // Twice the mark's width and moved left by half of it, so the text stays centred and an
    // emitter's two characters fit on one line.
    EditorButtons::Place(t.gameObject(), {-s / 2, 0, 2 * s, s});
    t.font = "DejaVuSans";
    t.text = Glyph(p);
    t.wrap = false;
    t.fontSize = cell * 0.32f;
    t.color = PieceColor(p.color);
    _edges.push_back(&mark);
}

void LevelEditor::Say(const std::string& text) {
    if (_status) _status->text = text;
    Trace("status", text);
}

// Common end of the editing actions: the reason is shown when the edit failed and gave one, and
// the board is redrawn either way.
void LevelEditor::Report(bool done, const std::string& why) {
    if (!done && !why.empty()) Say(why);
    Refresh();
}

void LevelEditor::Choose(PieceKind kind) {
    _tool = kind;
    Refresh();
}

void LevelEditor::TapCell(int cx, int cy, float fx, float fy) {
    LevelEditing& e = EditorSession::Current().editing;
    // The tap in cell units over the whole board: the middle of cell 2 is 2.5.
    const double x = static_cast<double>(cx) + fx, y = static_cast<double>(cy) + fy;
    int x2 = 0, y2 = 0;
    if (_tool == PieceKind::COUNT) {
        // An edge piece near the tap goes before the cell's own.
        const bool nearEdge = std::min({fx, 1 - fx, fy, 1 - fy}) < 0.25f;
        // Goal serves here as a sample edge piece: PlaceFor turns the tap into an edge position,
        // and nothing is placed. Without a piece there, the tap falls through to the cell.
        if (nearEdge && e.PlaceFor(PieceKind::Goal, x, y, x2, y2) && e.PieceAt(x2, y2) >= 0) {
            e.SelectAt(x2, y2);
        } else {
            // A cell's middle in half cells: cell (2, 0) is (5, 1).
            e.SelectAt(2 * cx + 1, 2 * cy + 1);
        }
        Refresh();
        return;
    }
    if (!e.PlaceFor(_tool, x, y, x2, y2)) return;
    const int at = e.PieceAt(x2, y2);
    const bool onRail = at >= 0 && e.form().pieces[static_cast<size_t>(at)].kind == PieceKind::Rail;
    // A slider may go on a spot that a rail already holds; for other tools a taken spot is not
    // built on.
    if (at >= 0 && !(_tool == PieceKind::Slider && onRail)) {
        e.Select(at);  // taken: the piece there is selected instead
        Refresh();
        return;
    }
    std::string why;
    Report(e.Place(_tool, x2, y2, why), why);
}

void LevelEditor::New() {
    EditorSession::Current().Reset();
    Say(EditorButtons::Localize(_style, "Editor.Start"));
    Refresh();
}

void LevelEditor::Open() {
    EditorSession& session = EditorSession::Current();
    Platform::IFileManager& files = Platform::Locator::File();
    // The next saved level after the one open, round to the first.
    for (int step = 1; step <= MadeLevelFile::MAX_FILES; ++step) {
        // Counts on from the open file and wraps within 1 to MAX_FILES. If MAX_FILES were 5 and
        // file 3 open, the order would be 4, 5, 1, 2 and at last 3 again; with no file open (0) it
        // starts at 1.
        const int n = (session.fileNumber + step - 1) % MadeLevelFile::MAX_FILES + 1;
        const std::string name = MadeLevelFile::Name(n);
        if (!files.Exists(name)) continue;
        LevelForm form;
        std::string why;
        std::optional<std::string> text = files.Read(name);
        if (!text || !MadeLevelFile::Read(*text, form, why)) {
            session.Reset();
            // The number is kept even though the file failed, so the next Open goes on to the one
            // after it and doesn't stop here again.
            session.fileNumber = n;
            Say(engine::Format(EditorButtons::Localize(_style, "Editor.BadFile"), name) + ": " +
                (text ? why : "it cannot be read"));
            engine::Debug::LogWarning("Editor: '" + name + "' is not a level: " + why);
            Refresh();
            return;
        }
        session.editing = LevelEditing(std::move(form));
        session.fileNumber = n;
        Say(engine::Format(EditorButtons::Localize(_style, "Editor.Opened"), name));
        Refresh();
        return;
    }
    // Reached when no number has a file; the level being edited is left as it is.
    Say(EditorButtons::Localize(_style, "Editor.NoneSaved"));
}

void LevelEditor::Save() {
    EditorSession& session = EditorSession::Current();
    Platform::IFileManager& files = Platform::Locator::File();
    // Number 0 means the level has no file yet, so it takes the lowest free one: with files 1 and
    // 2 present it becomes 3. Later saves keep that number and write over the same file.
    if (session.fileNumber == 0)
        for (int n = 1; n <= MadeLevelFile::MAX_FILES && session.fileNumber == 0; ++n)
            if (!files.Exists(MadeLevelFile::Name(n))) session.fileNumber = n;
    if (session.fileNumber == 0) {
        Say(EditorButtons::Localize(_style, "Editor.Full"));
        return;
    }
    const std::string name = MadeLevelFile::Name(session.fileNumber);
    files.Write(name, MadeLevelFile::Write(session.editing.form()));
    Say(engine::Format(EditorButtons::Localize(_style, "Editor.Saved"), name));
}

void LevelEditor::Test() {
    std::string why;
    if (!MadeLevelScenes::TestPlay(EditorSession::Current().editing.form(), why)) Say(why);
}

void LevelEditor::Share() {
    const LevelForm& f = EditorSession::Current().editing.form();
    // Refresh disables the button in this state too, but the rule is also held here for a call
    // that comes another way.
    if (f.solve.empty()) {
        Say(EditorButtons::Localize(_style, "Editor.SolveFirst"));
        return;
    }
    std::string code, why;
    if (!ShareCode::Encode(f, code, why)) {
        Say(why);
        return;
    }
    engine::Clipboard::Set(code);
    Say(engine::Format(EditorButtons::Localize(_style, "Editor.Copied"), code));
    if (!engine::Trace::enabled()) return;
    // A record of its own, besides the status text that Say traces, so the bare code can be read
    // without parsing a sentence in the player's language.
    engine::TraceRecord r;
    r["kind"] = "editor";
    r["event"] = "shared";
    r["code"] = code;
    engine::Trace::Write(r);
}

void LevelEditor::Paste() {
    std::string why;
    if (!MadeLevelScenes::OpenCode(engine::Clipboard::Get(), why)) Say(why);
}

void LevelEditor::Resize(int dw, int dh) {
    LevelEditing& e = EditorSession::Current().editing;
    std::string why;
    // The limits are left to LevelEditing: a refusal comes back with its reason, and after a
    // success the Refresh in Report builds the new cells.
    Report(e.Resize(e.form().width + dw, e.form().height + dh, why), why);
}

void LevelEditor::NextChapter() {
    LevelEditing& e = EditorSession::Current().editing;
    std::string why;
    // Chapters count from 1, so the remainder is taken before adding 1: of 4 chapters, 3 leads to
    // 4 and 4 leads back to 1.
    Report(e.SetChapter(e.form().chapter % _chapters + 1, why), why);
}
