#pragma once
// A level being made: its form, the piece selected and the history that undo and redo walk.
// Every edit keeps the board one that ShareCode::CheckBoard accepts (an edit that would break
// it is refused with a reason and changes nothing) and forgets the author's solve, since a
// changed board has to be solved again before it can be shared.

#include <string>
#include <vector>

#include "Editor/LevelForm.h"

class LevelEditing {
public:
    static constexpr int MIN_SIDE = 2;
    static constexpr size_t HISTORY = 200;  // edits undo reaches back

    LevelEditing() : LevelEditing(Empty()) {}
    explicit LevelEditing(LevelForm form);
    // A 5 x 5 board of the first chapter with nothing on it.
    static LevelForm Empty();

    const LevelForm& form() const { return _form; }
    // The selected piece's index, or -1.
    int selected() const { return _selected; }
    const LevelPiece* selectedPiece() const;

    // The piece standing at (x2, y2) in half units: a piece on that point, else the rail over
    // that cell; -1 when there is none.
    int PieceAt(int x2, int y2) const;
    // The point a piece of `kind` takes for a tap at (x, y) in cell units: the cell's middle,
    // or the middle of the edge of that cell nearest to the tap for edge pieces. False off the
    // board.
    bool PlaceFor(PieceKind kind, double x, double y, int& x2, int& y2) const;
    // Selects what stands at (x2, y2) (nothing there: no selection).
    void SelectAt(int x2, int y2);
    void Select(int index);

    // The edits. False with the reason when refused.
    bool Place(PieceKind kind, int x2, int y2, std::string& why);
    bool Turn(std::string& why);
    bool Recolour(std::string& why);
    // A kind's own switch: an emitter on from the start, a free spot under a slider, a rail one
    // cell longer (back to two past the board's edge).
    bool Toggle(std::string& why);
    bool Remove(std::string& why);
    bool Resize(int width, int height, std::string& why);
    bool SetChapter(int chapter, std::string& why);

    // The author's solve of the board as it is now (not an edit: undo does not take it away).
    void SetSolve(std::vector<SolveEvent> solve) { _form.solve = std::move(solve); }

    bool canUndo() const { return !_undo.empty(); }
    bool canRedo() const { return !_redo.empty(); }
    bool Undo();
    bool Redo();

private:
    // Takes `next` as the new form when CheckBoard accepts it, the old one going to the history.
    bool Commit(LevelForm next, int select, std::string& why);
    static void RemovePiece(LevelForm& f, int index);

    LevelForm _form;
    int _selected = -1;
    std::vector<LevelForm> _undo, _redo;
};
