/*
 * Writes boards to the text of a level file and reads them back: a full board must return
 * unchanged, a damaged text must be refused with its reason and leave the caller's form alone, and
 * an unfinished board must still load. Made builds the full board with LevelEditing, so its links
 * are those the editor sets.
 */
#include <gtest/gtest.h>

#include <string>

#include "Editor/LevelEditing.h"
#include "Editor/MadeLevelFile.h"
#include "Editor/ShareCode.h"

namespace {

// A solved board with a rail and slider, a pair of portals and a character.
LevelForm Made() {
    LevelEditing e;
    std::string why;
    // The order matters: the slider needs the rail to be there already, and as the rail is piece 2
    // the slider's link is 2, which the damaged files below search for.
    for (auto [kind, x2, y2] : {std::tuple{PieceKind::Emitter, 2, 1},
                                {PieceKind::Goal, 7, 2},
                                {PieceKind::Rail, 5, 5},
                                {PieceKind::Slider, 5, 5},
                                {PieceKind::Portal, 1, 9},
                                {PieceKind::Portal, 9, 9},
                                {PieceKind::Character, 3, 7}})
        EXPECT_TRUE(e.Place(kind, x2, y2, why)) << why;
    LevelForm f = e.form();
    // Set on the copy, as are the solve's presses; 7 and 200 are also texts that the damaged files
    // replace.
    f.chapter = 7;
    f.solve = {{false, 200, 10, 5, 0, 0, 0}, {true, 290, 55, 55, 55, 75, 15}};
    return f;
}

}  // namespace

TEST(MadeLevelFile, KeepsEveryField) {
    const LevelForm f = Made();
    LevelForm read;
    std::string error;
    ASSERT_TRUE(MadeLevelFile::Read(MadeLevelFile::Write(f), read, error)) << error;
    EXPECT_EQ(read, f);
    EXPECT_EQ(MadeLevelFile::Name(3), "Made3.level");
}

TEST(MadeLevelFile, RefusesDamagedFilesAndKeepsTheForm) {
    const std::string good = MadeLevelFile::Write(Made());
    // Changes the first match only: for "x2": 2 that is the emitter, the first piece. The text
    // searched for must be in the file exactly as Write spaces it, or find returns npos and
    // replace throws.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"not JSON", "{ not a level", "not a level"},
        {"a list", "[1, 2]", "not a level"},
        {"an unknown kind", with("\"emitter\"", "\"cannon\""), "no kind"},
        {"a chapter past the code's", with("\"chapter\": 7", "\"chapter\": 17"), "'chapter'"},
        {"a place off the board", with("\"x2\": 2", "\"x2\": 29"), "off the grid"},
        {"a place of the wrong type", with("\"x2\": 2", "\"x2\": \"2\""), "'x2'"},
        {"a slider off its rail", with("\"link\": 2", "\"link\": 0"), "on no rail"},
        {"a solve that is not solved", with("\"time\": 200", "\"time\": -5"), "'time'"},
        {"a huge file", std::string(MadeLevelFile::MAX_BYTES + 1, ' '), "larger than"},
    };
    for (const Case& c : cases) {
        // A valid form goes in, so that a reader which filled in some fields before it met the
        // damage would show up as a difference from the copy.
        LevelForm form = LevelEditing::Empty();
        const LevelForm before = form;
        std::string error;
        EXPECT_FALSE(MadeLevelFile::Read(c.text, form, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(form, before) << c.what;
    }
}

// A lone portal and no emitter is a board that ShareCode::Check refuses, so Read has to be more
// lenient than Check: work in progress must survive being saved.
TEST(MadeLevelFile, ABoardBeingMadeIsReadWithoutAnEmitter) {
    LevelEditing e;
    std::string why, error;
    ASSERT_TRUE(e.Place(PieceKind::Portal, 3, 3, why)) << why;  // alone, unpaired
    LevelForm read;
    ASSERT_TRUE(MadeLevelFile::Read(MadeLevelFile::Write(e.form()), read, error)) << error;
    EXPECT_EQ(read, e.form());
}
