/*
 * Works out each edit on a copy of the form and hands that copy to Commit, the one gate through
 * which the edits change the board. Commit drops the solve, has ShareCode check the copy and then
 * moves the old form to the undo stack, so a refused edit leaves form, history and selection as
 * they were. Pieces name each other by index (a slider its rail, a portal its partner), and the
 * selection is an index too, so pieces are taken out through RemovePiece, which mends the links.
 * Undo and Redo move whole forms between two stacks.
 */
#include "Editor/LevelEditing.h"

#include <algorithm>
#include <cmath>

#include "Editor/ShareCode.h"

namespace {

// A rail counts as turning although it has no use for `turn`: Turn swaps its `horizontal` instead.
bool Turns(PieceKind k) {
    return k == PieceKind::Quarter || k == PieceKind::Half || k == PieceKind::Portal ||
           k == PieceKind::Emitter || k == PieceKind::Rail;
}

// The colours a kind cycles through: goals, emitters and separators are never white.
int NextColor(PieceKind k, int color) {
    // Characters run 0, 1, 2, 3 and back to 0; the other coloured kinds run 1, 2, 3 and back to 1.
    if (k == PieceKind::Character) return (color + 1) % 4;
    return color % 3 + 1;
}

bool Coloured(PieceKind k) {
    return k == PieceKind::Emitter || k == PieceKind::Goal || k == PieceKind::Separator ||
           k == PieceKind::Character;
}

// `rail` is the rail's index in the form's pieces, the same number its sliders hold in `link`.
int CountSliders(const LevelForm& f, int rail) {
    return static_cast<int>(std::count_if(
        f.pieces.begin(), f.pieces.end(),
        [&](const LevelPiece& p) { return p.kind == PieceKind::Slider && p.link == rail; }));
}

}  // namespace

LevelEditing::LevelEditing(LevelForm form) : _form(std::move(form)) {}

LevelForm LevelEditing::Empty() {
    LevelForm f;
    f.width = f.height = 5;
    return f;
}

const LevelPiece* LevelEditing::selectedPiece() const {
    // The index is checked against the form on each call, so callers can rely on null for no
    // selection.
    if (_selected < 0 || static_cast<size_t>(_selected) >= _form.pieces.size()) return nullptr;
    return &_form.pieces[static_cast<size_t>(_selected)];
}

// Rails are remembered while the search goes on, so a slider or character standing on a rail is
// found before the rail itself.
int LevelEditing::PieceAt(int x2, int y2) const {
    int rail = -1;
    for (size_t i = 0; i < _form.pieces.size(); ++i) {
        const LevelPiece& p = _form.pieces[i];
        if (p.kind != PieceKind::Rail) {
            if (p.x2 == x2 && p.y2 == y2) return static_cast<int>(i);
            continue;
        }
        const int along = p.horizontal ? x2 - p.x2 : y2 - p.y2;
        const bool inLine = p.horizontal ? y2 == p.y2 : x2 == p.x2;
        // Steps along a rail are two half units a cell. A rail from (1, 3) along its row with
        // length 3 covers x2 = 1, 3 and 5; x2 = 4 gives along = 3, which is odd and lies between
        // two cells.
        if (inLine && along >= 0 && along % 2 == 0 && along / 2 < p.length)
            rail = static_cast<int>(i);
    }
    return rail;
}

bool LevelEditing::PlaceFor(PieceKind kind, double x, double y, int& x2, int& y2) const {
    // Checked before the casts below: a number that is not finite cannot be turned into an int,
    // and with negatives gone the cast rounds down to the cell.
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0 || x >= _form.width ||
        y >= _form.height)
        return false;
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    x2 = 2 * cx + 1;
    y2 = 2 * cy + 1;
    if (ShareCode::OnCell(kind)) return true;
    const double fx = x - cx, fy = y - cy;
    // The comparisons with == below are exact because `nearest` is one of these four values. A tap
    // at (2.9, 1.4) starts from the middle (5, 3), finds 1 - fx nearest and moves to the edge
    // point (6, 3). In a tie the earlier test wins, so a tap in the very middle takes the edge on
    // the low x side.
    const double nearest = std::min({fx, 1 - fx, fy, 1 - fy});
    if (nearest == fx)
        --x2;
    else if (nearest == 1 - fx)
        ++x2;
    else if (nearest == fy)
        --y2;
    else
        ++y2;
    return true;
}

void LevelEditing::SelectAt(int x2, int y2) {
    _selected = PieceAt(x2, y2);
}

void LevelEditing::Select(int index) {
    // An index outside the pieces clears the selection instead of being kept.
    _selected = index >= 0 && static_cast<size_t>(index) < _form.pieces.size() ? index : -1;
}

// `next` is the caller's own copy, so nothing here touches the current form before the check has
// passed. `why` holds the reason after a refusal and is emptied on success, which also wipes a
// reason left by an earlier try.
bool LevelEditing::Commit(LevelForm next, int select, std::string& why) {
    next.solve.clear();
    if (std::string e = ShareCode::CheckBoard(next); !e.empty()) {
        why = e;
        return false;
    }
    _undo.push_back(std::move(_form));
    // The oldest form is dropped once there are more than HISTORY of them.
    if (_undo.size() > HISTORY) _undo.erase(_undo.begin());
    _redo.clear();
    _form = std::move(next);
    // Has to come after the new form is in place, since Select checks the index against the pieces
    // of _form.
    Select(select);
    why.clear();
    return true;
}

bool LevelEditing::Place(PieceKind kind, int x2, int y2, std::string& why) {
    // COUNT is not a piece, and neither is a larger number cast to the enum.
    if (kind >= PieceKind::COUNT) {
        why = "no such piece";
        return false;
    }
    LevelForm next = _form;
    LevelPiece p;
    p.kind = kind;
    p.x2 = x2;
    p.y2 = y2;
    // A new character starts red, though Recolour can make it white later; kinds without a colour
    // get 0.
    p.color = kind == PieceKind::Character ? 1 : Coloured(kind) ? 1 : 0;
    // The index the new piece will have once it is pushed; a waiting portal needs it for its link
    // before that.
    const int index = static_cast<int>(next.pieces.size());
    if (kind == PieceKind::Rail) {
        // A new rail has two cells and lies along the row when the next cell is still on the
        // board. With width 5, x2 = 7 gives 9 < 10 and fits; x2 = 9 gives 11, so the rail goes
        // along the column.
        p.horizontal = x2 + 2 < 2 * _form.width;
        if (!p.horizontal && y2 + 2 >= 2 * _form.height) {
            why = "a rail needs two cells in a row or a column";
            return false;
        }
    } else if (kind == PieceKind::Slider) {
        // PieceAt prefers other pieces to rails, so a rail cell that already holds a piece is
        // turned down here as well.
        const int rail = PieceAt(x2, y2);
        if (rail < 0 || _form.pieces[static_cast<size_t>(rail)].kind != PieceKind::Rail) {
            why = "a slider goes on a rail: place the rail first";
            return false;
        }
        if (CountSliders(_form, rail) >= 2) {
            why = "a rail takes two sliders at most";
            return false;
        }
        p.link = rail;
    } else if (kind == PieceKind::Portal) {
        // Joins the first portal still without a partner, setting the links on both sides. When
        // none is waiting, the new portal keeps link -1.
        for (size_t i = 0; i < next.pieces.size(); ++i) {
            LevelPiece& other = next.pieces[i];
            if (other.kind != PieceKind::Portal || other.link != -1) continue;
            other.link = index;
            p.link = static_cast<int>(i);
            break;
        }
    }
    next.pieces.push_back(p);
    return Commit(std::move(next), index, why);
}

bool LevelEditing::Turn(std::string& why) {
    const LevelPiece* at = selectedPiece();
    if (!at || !Turns(at->kind)) {
        why = at ? "this piece has no turn" : "select a piece first";
        return false;
    }
    LevelForm next = _form;
    LevelPiece& p = next.pieces[static_cast<size_t>(_selected)];
    if (p.kind != PieceKind::Rail) {
        p.turn = (p.turn + 1) % 4;
        return Commit(std::move(next), _selected, why);
    }
    // A rail swings round its first cell and takes its sliders with it.
    for (LevelPiece& s : next.pieces) {
        // Each slider keeps its distance from the rail's first cell. On a row rail from (3, 5), a
        // slider at (7, 5) has along = 4 and moves to (3, 9). The rail's own `horizontal` must
        // flip after this loop, which still reads the old direction.
        if (s.kind != PieceKind::Slider || s.link != _selected) continue;
        const int along = p.horizontal ? s.x2 - p.x2 : s.y2 - p.y2;
        s.x2 = p.x2 + (p.horizontal ? 0 : along);
        s.y2 = p.y2 + (p.horizontal ? along : 0);
    }
    p.horizontal = !p.horizontal;
    return Commit(std::move(next), _selected, why);
}

bool LevelEditing::Recolour(std::string& why) {
    const LevelPiece* at = selectedPiece();
    if (!at || !Coloured(at->kind)) {
        why = at ? "this piece has no colour" : "select a piece first";
        return false;
    }
    LevelForm next = _form;
    LevelPiece& p = next.pieces[static_cast<size_t>(_selected)];
    p.color = NextColor(p.kind, p.color);
    return Commit(std::move(next), _selected, why);
}

bool LevelEditing::Toggle(std::string& why) {
    const LevelPiece* at = selectedPiece();
    // COUNT stands for no selection, so one test covers both that and a kind without a switch.
    const PieceKind k = at ? at->kind : PieceKind::COUNT;
    if (k != PieceKind::Emitter && k != PieceKind::Slider && k != PieceKind::Rail) {
        why = at ? "this piece has no switch" : "select a piece first";
        return false;
    }
    LevelForm next = _form;
    LevelPiece& p = next.pieces[static_cast<size_t>(_selected)];
    if (k != PieceKind::Rail) {
        p.flag = !p.flag;
        return Commit(std::move(next), _selected, why);
    }
    // A rail tries one cell more first, and the board check decides whether it fits.
    ++p.length;
    if (Commit(next, _selected, why)) return true;
    // Past the edge or into another piece: back to the shortest rail its sliders allow.
    LevelForm shortest = _form;
    // The rail must still reach its farthest slider: one at x2 = 7 on a rail from x2 = 3 needs 1 +
    // 4 / 2 = 3 cells.
    LevelPiece& r = shortest.pieces[static_cast<size_t>(_selected)];
    r.length = 2;
    for (const LevelPiece& s : shortest.pieces)
        if (s.kind == PieceKind::Slider && s.link == _selected)
            r.length = std::max(r.length, 1 + (r.horizontal ? s.x2 - r.x2 : s.y2 - r.y2) / 2);
    // The rail is already as short as it can be; `why` still tells what stopped it from growing.
    if (r.length == _form.pieces[static_cast<size_t>(_selected)].length) return false;
    return Commit(std::move(shortest), _selected, why);
}

// Changes the form it is given without checking the result, so callers pass a copy and Commit it.
// `index` must be one of its pieces.
void LevelEditing::RemovePiece(LevelForm& f, int index) {
    // A rail's sliders go with it; the last first, so that the indices before it hold.
    std::vector<int> gone{index};
    if (f.pieces[static_cast<size_t>(index)].kind == PieceKind::Rail)
        for (size_t i = 0; i < f.pieces.size(); ++i)
            if (f.pieces[i].kind == PieceKind::Slider && f.pieces[i].link == index)
                gone.push_back(static_cast<int>(i));
    std::sort(gone.rbegin(), gone.rend());
    for (int g : gone) {
        f.pieces.erase(f.pieces.begin() + g);
        // Links past the gap move down with their pieces: after piece 3 goes, a link to 5 becomes
        // 4. This runs after each single erase, so the links fit the list as it is at that moment.
        for (LevelPiece& p : f.pieces) {
            if (p.link == g)
                p.link = -1;  // a portal left without its partner
            else if (p.link > g)
                --p.link;
        }
    }
}

bool LevelEditing::Remove(std::string& why) {
    if (!selectedPiece()) {
        why = "select a piece first";
        return false;
    }
    LevelForm next = _form;
    RemovePiece(next, _selected);
    return Commit(std::move(next), -1, why);
}

bool LevelEditing::Resize(int width, int height, std::string& why) {
    // Sizes out of range are pulled to the nearest limit, so asking for less than the smallest
    // board ends in the refusal below.
    width = std::clamp(width, MIN_SIDE, ShareCode::MAX_SIDE);
    height = std::clamp(height, MIN_SIDE, ShareCode::MAX_SIDE);
    if (width == _form.width && height == _form.height) {
        why = "the board cannot grow or shrink further that way";
        return false;
    }
    LevelForm next = _form;
    next.width = width;
    next.height = height;
    // wallStart counts walls round the frame, and another size makes that number mean another
    // wall.
    next.wallStart = -1;
    // Pieces the smaller board leaves off go, a rail that now runs off with its sliders.
    auto off = [&](const LevelPiece& p) {
        // A piece on the outer edge, at x2 = 2 * width, stays, while a rail is judged by its last
        // cell and goes as a whole instead of being cut short.
        const bool rail = p.kind == PieceKind::Rail;
        const int endX = p.x2 + (rail && p.horizontal ? 2 * (p.length - 1) : 0);
        const int endY = p.y2 + (rail && !p.horizontal ? 2 * (p.length - 1) : 0);
        return endX > 2 * width - (rail ? 1 : 0) || endY > 2 * height - (rail ? 1 : 0);
    };
    // The search starts anew after each removal, because RemovePiece can take several pieces and
    // shift the rest.
    for (auto at = std::find_if(next.pieces.begin(), next.pieces.end(), off);
         at != next.pieces.end(); at = std::find_if(next.pieces.begin(), next.pieces.end(), off))
        RemovePiece(next, static_cast<int>(at - next.pieces.begin()));
    return Commit(std::move(next), -1, why);
}

bool LevelEditing::SetChapter(int chapter, std::string& why) {
    // Choosing the same chapter again succeeds without a history entry and keeps the solve.
    if (chapter == _form.chapter) return true;
    LevelForm next = _form;
    next.chapter = chapter;
    return Commit(std::move(next), _selected, why);
}

// Each entry is a whole form with its solve, so undoing an edit also brings back the solve the
// board had before it. The selection is dropped because its index may name another piece in the
// restored form.
bool LevelEditing::Undo() {
    if (_undo.empty()) return false;
    _redo.push_back(std::move(_form));
    _form = std::move(_undo.back());
    _undo.pop_back();
    _selected = -1;
    return true;
}

bool LevelEditing::Redo() {
    if (_redo.empty()) return false;
    // Needs no trimming: undo and redo together never hold more than HISTORY forms, as each step
    // moves one across and a new edit empties the redo side.
    _undo.push_back(std::move(_form));
    _form = std::move(_redo.back());
    _redo.pop_back();
    _selected = -1;
    return true;
}
