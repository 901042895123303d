/*
 * Drives LevelEditing through its public calls and reads the board back with form(). Coordinates
 * are doubled: a cell's centre has two odd numbers and an edge has one even number, so on the 5 x
 * 5 board x2 and y2 run from 0 to 10. Pieces are named by their index in form().pieces, so the
 * order of the Put calls fixes the indices and links that the later checks use.
 */
#include <gtest/gtest.h>

#include <string>

#include "Editor/LevelEditing.h"
#include "Editor/ShareCode.h"

namespace {

// Places a piece and expects it to be taken.
void Put(LevelEditing& e, PieceKind kind, int x2, int y2) {
    // A failed ASSERT in a helper returns from the helper only: the test that called Put goes on.
    std::string why;
    ASSERT_TRUE(e.Place(kind, x2, y2, why)) << ShareCode::KindName(kind) << ": " << why;
}

}  // namespace

TEST(LevelEditing, EditsUndoAndRedoAsWholeBoards) {
    LevelEditing e;
    Put(e, PieceKind::Emitter, 2, 1);
    Put(e, PieceKind::Quarter, 5, 5);
    std::string why;
    ASSERT_TRUE(e.Turn(why));
    ASSERT_TRUE(e.Turn(why));
    EXPECT_EQ(e.form().pieces[1].turn, 2);
    // A copy taken before SetSolve, so it holds no solve; that is why only its pieces are compared
    // after the undo.
    const LevelForm turned = e.form();
    e.SetSolve({{false, 30, 10, 5, 0, 0, 0}});
    Put(e, PieceKind::Goal, 7, 2);
    EXPECT_TRUE(e.form().solve.empty()) << "a changed board has to be solved again";
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.form().pieces, turned.pieces);
    EXPECT_EQ(e.form().solve.size(), 1u) << "the board as it was solved keeps its solve";
    ASSERT_TRUE(e.Redo());
    EXPECT_EQ(e.form().pieces.size(), 3u);
    EXPECT_FALSE(e.canRedo());
    EXPECT_EQ(ShareCode::Check(e.form()), "");
}

TEST(LevelEditing, RefusedEditsChangeNothing) {
    LevelEditing e;
    Put(e, PieceKind::Block, 1, 1);
    const LevelForm before = e.form();
    // Each row breaks one rule of the grid. (3, 3) is a cell, (2, 1) is the edge between the first
    // two cells of the bottom row, and x2 = 11 lies past the right edge at 10.
    struct Case {
        const char* what;
        PieceKind kind;
        int x2, y2;
    } cases[] = {
        {"on another piece", PieceKind::Spot, 1, 1},
        {"a slider with no rail", PieceKind::Slider, 3, 3},
        {"an emitter on a cell", PieceKind::Emitter, 3, 3},
        {"a block on an edge", PieceKind::Block, 2, 1},
        {"off the board", PieceKind::Block, 11, 1},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(e.Place(c.kind, c.x2, c.y2, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_EQ(e.form(), before) << c.what;
    }
    e.Select(0);
    std::string why;
    EXPECT_FALSE(e.Turn(why)) << "a block has no turn";
    EXPECT_FALSE(e.Recolour(why)) << "a block has no colour";
    EXPECT_EQ(e.form(), before);
    EXPECT_EQ(e.selected(), 0);
}

TEST(LevelEditing, RailsCarryTheirSlidersAndPortalsPair) {
    LevelEditing e;
    Put(e, PieceKind::Portal, 1, 9);
    Put(e, PieceKind::Rail, 1, 1);  // along the bottom row from the first cell
    Put(e, PieceKind::Slider, 3, 1);
    Put(e, PieceKind::Portal, 9, 9);
    // The first portal was placed alone and got its link only when the second came, at index 3.
    // The slider's link is the index of its rail.
    const auto& p = e.form().pieces;
    EXPECT_EQ(p[0].link, 3);
    EXPECT_EQ(p[3].link, 0);
    EXPECT_EQ(p[2].link, 1);
    EXPECT_EQ(e.PieceAt(3, 1), 2) << "the slider stands over its rail";
    EXPECT_EQ(e.PieceAt(1, 1), 1);

    std::string why;
    e.Select(1);
    ASSERT_TRUE(e.Turn(why)) << why;  // the rail swings up the first column, its slider with it
    EXPECT_FALSE(e.form().pieces[1].horizontal);
    EXPECT_EQ(e.form().pieces[2].x2, 1);
    EXPECT_EQ(e.form().pieces[2].y2, 3);
    ASSERT_TRUE(e.Toggle(why)) << why;
    EXPECT_EQ(e.form().pieces[1].length, 3);

    // With pieces 1 and 2 gone the second portal moves from index 3 to 1, so the links that name
    // it must be renumbered.
    ASSERT_TRUE(e.Remove(why));  // the rail, and its slider with it
    ASSERT_EQ(e.form().pieces.size(), 2u);
    EXPECT_EQ(e.form().pieces[0].link, 1) << "the portals still lead to each other";
    EXPECT_EQ(e.form().pieces[1].link, 0);
    e.Select(0);
    ASSERT_TRUE(e.Remove(why));
    EXPECT_EQ(e.form().pieces[0].link, -1) << "the portal left has no partner";
    EXPECT_NE(ShareCode::Check(e.form()), "") << "and cannot be played so";
}

TEST(LevelEditing, ShrinkingTakesOffWhatNoLongerFits) {
    LevelEditing e;  // 5 x 5
    Put(e, PieceKind::Emitter, 2, 1);
    Put(e, PieceKind::Goal, 8, 3);  // the edge between the last two columns
    Put(e, PieceKind::Rail, 5, 7);  // cells (2, 3) and (3, 3)
    Put(e, PieceKind::Slider, 7, 7);
    Put(e, PieceKind::Block, 3, 9);  // the top row
    std::string why;
    // At width 4 the right edge is at x2 = 8, so the goal there stays as an outer edge piece,
    // while the block at y2 = 9 is past the top at 8. At width 3 the limit is 6, which the rail's
    // second cell at 7 passes.
    ASSERT_TRUE(e.Resize(4, 4, why)) << why;
    ASSERT_EQ(e.form().pieces.size(), 4u) << "only the block in the top row goes";
    ASSERT_TRUE(e.Resize(3, 4, why)) << why;
    ASSERT_EQ(e.form().pieces.size(), 1u) << "the rail runs off with its slider; the goal is off";
    EXPECT_EQ(e.form().pieces[0].kind, PieceKind::Emitter);
    ASSERT_TRUE(e.Resize(1, 4, why)) << why;
    EXPECT_EQ(e.form().width, 2) << "two cells a side at least";
    // The width is raised to 2 again, which is the size the board has already: nothing changes,
    // and that counts as refused.
    EXPECT_FALSE(e.Resize(1, 4, why));
}

TEST(LevelEditing, EdgeTapsFindTheNearestEdge) {
    LevelEditing e;
    // Taps are in cells, places in halves of a cell: (0.9, 0.5) is closest to the line x = 1,
    // which gives x2 = 2, y2 = 1.
    struct Case {
        double x, y;
        int x2, y2;
    } cases[] = {{0.9, 0.5, 2, 1}, {0.1, 0.5, 0, 1}, {3.5, 0.95, 7, 2}, {3.5, 0.05, 7, 0}};
    for (const Case& c : cases) {
        int x2 = 0, y2 = 0;
        ASSERT_TRUE(e.PlaceFor(PieceKind::Goal, c.x, c.y, x2, y2));
        EXPECT_EQ(x2, c.x2) << c.x << "," << c.y;
        EXPECT_EQ(y2, c.y2) << c.x << "," << c.y;
    }
    int x2 = 0, y2 = 0;
    // A cell piece takes the centre of the cell under the tap, however near the edge: 3.9 lies in
    // cell 3, so x2 = 2 * 3 + 1 = 7. The far side is outside, so x = 5.0 is refused.
    ASSERT_TRUE(e.PlaceFor(PieceKind::Block, 3.9, 0.05, x2, y2));
    EXPECT_EQ(x2, 7);
    EXPECT_EQ(y2, 1);
    EXPECT_FALSE(e.PlaceFor(PieceKind::Block, 5.0, 1, x2, y2));
}
