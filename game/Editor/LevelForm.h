#pragma once
// A level as the editor and share codes hold it: the grid, its pieces, the chapter whose
// sounds it uses and, once its author has solved it, that solve. Plain data; ShareCode reads
// and writes it and LevelSceneBuilder turns it into a level scene.

#include <cstdint>
#include <vector>

// Every kind of piece the level set uses, in the order share codes number them.
enum class PieceKind : uint8_t {
    Block,
    Quarter,
    Half,
    Portal,
    Emitter,
    Goal,
    Separator,
    Rail,
    Slider,
    Character,
    Spot,
    COUNT
};

// One piece. Positions are in half units (x2 = 2x), so a cell middle has two odd coordinates
// and an edge midpoint one odd and one even.
struct LevelPiece {
    PieceKind kind = PieceKind::Block;
    int x2 = 1, y2 = 1;
    int turn = 0;  // quarter facing (Up, Right, Down, Left); half, portal, emitter (NE, SE, SW, NW)
    int color = 1;           // White 0, Red 1, Orange 2, Black 3
    bool flag = false;       // an emitter emitting from the start; a free spot under a slider
    bool horizontal = true;  // a rail: along a row (else a column), from (x2, y2) on
    int length = 2;          // a rail's cells
    int link = -1;           // a portal's partner, a slider's rail: an index into the pieces

    bool operator==(const LevelPiece&) const = default;
};

// One scripted press of an author's solve, in hundredths of a second and tenths of a unit.
struct SolveEvent {
    bool drag = false;
    int time = 0;
    int x = 0, y = 0;
    int toX = 0, toY = 0;
    int duration = 0;

    bool operator==(const SolveEvent&) const = default;
};

struct LevelForm {
    int chapter = 1;  // the chapter whose sound set, colours and tempo the level uses
    int width = 4, height = 4;
    int wallStart = -1;  // the wall that takes the first note (round the frame), -1 the first
    bool needsAll = true;
    std::vector<LevelPiece> pieces;
    std::vector<SolveEvent> solve;  // empty: not solved yet

    bool operator==(const LevelForm&) const = default;
};
