/*
 * Turns boards into share codes and back, and checks that damaged codes and impossible boards are
 * refused with a reason. Bytes and Resealed open a code and close it again with a valid checksum,
 * so that a test can reach the checks that come after it. EveryKind supplies the board that most
 * tests start from, and they change its pieces by index. The last tests also load chapters from
 * the game's content and build accepted boards as scenes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Editor/LevelSceneBuilder.h"
#include "Editor/ShareCode.h"

namespace {

LevelPiece Piece(PieceKind kind, int x2, int y2) {
    LevelPiece p;
    p.kind = kind;
    p.x2 = x2;
    p.y2 = y2;
    return p;
}

// One of every kind on a 5 x 5 board: two portals, a rail with two sliders (one over a spot).
LevelForm EveryKind() {
    // The order of the add calls is part of the fixture: the portals at 3 and 4 link to each
    // other, both sliders link to the rail at 8, and ImpossibleBoardsAreNamed picks its pieces by
    // these indices.
    LevelForm f;
    f.chapter = 4;
    f.width = f.height = 5;
    f.wallStart = 3;
    f.needsAll = false;
    // The reference returned is good only until the next add, whose push_back may move the
    // vector's storage; each one is used up before that.
    auto add = [&](PieceKind k, int x2, int y2) -> LevelPiece& {
        f.pieces.push_back(Piece(k, x2, y2));
        return f.pieces.back();
    };
    add(PieceKind::Block, 1, 1);
    add(PieceKind::Quarter, 3, 1).turn = 2;
    add(PieceKind::Half, 5, 1).turn = 3;
    add(PieceKind::Portal, 7, 1).link = 4;
    add(PieceKind::Portal, 9, 1).link = 3;
    LevelPiece& e = add(PieceKind::Emitter, 0, 3);
    e.color = 2;
    e.turn = 1;
    e.flag = true;
    add(PieceKind::Goal, 10, 5).color = 3;
    add(PieceKind::Separator, 5, 4).color = 1;
    LevelPiece& rail = add(PieceKind::Rail, 1, 7);
    // Four cells from x2 = 1 cover 1, 3, 5 and 7, so the sliders at 1 and 7 stand on the two ends.
    rail.length = 4;
    add(PieceKind::Slider, 1, 7).link = 8;
    LevelPiece& s = add(PieceKind::Slider, 7, 7);
    s.link = 8;
    s.flag = true;
    add(PieceKind::Character, 9, 9).color = 0;
    add(PieceKind::Spot, 1, 9);
    // The last press tests the limits: 65535 is the most that 16 bits hold, and -100 is one above
    // the -101 that Check finds out of range.
    f.solve = {{false, 30, 15, 5, 0, 0, 0},
               {true, 120, 25, 5, 25, 16, 15},
               {false, 65535, -100, 411, 0, 0, 0}};
    return f;
}

// EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
// value.
std::string Encoded(const LevelForm& f) {
    std::string code, error;
    EXPECT_TRUE(ShareCode::Encode(f, code, error)) << error;
    return code;
}

// The decoder's bytes of a code and back, with a fresh checksum: codes that pass the checksum
// but hold something else.
const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Each character adds six bits to acc, and a byte is taken off the top once eight are waiting.
// "AQAA" is 0, 16, 0, 0: after Q there are 12 bits, 16 >> 4 gives the byte 1, and two zero bytes
// follow. Fewer than eight bits left at the end are dropped.
std::vector<uint8_t> Bytes(const std::string& code) {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : code) {
        // Only characters of ALPHABET may come in: for others strchr returns null and the
        // difference means nothing. Old bits shifted out of the top of acc have been written
        // already.
        acc = (acc << 6) | static_cast<uint32_t>(std::strchr(ALPHABET, c) - ALPHABET);
        if ((bits += 6) >= 8) out.push_back(static_cast<uint8_t>(acc >> (bits -= 8)));
    }
    return out;
}
// Replaces the last four bytes with the CRC-32 of those before them, then writes all of it as
// characters. There must be at least four bytes, or the size in the resize wraps round.
std::string Resealed(std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() - 4);
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    c ^= 0xFFFFFFFFu;
    // The checksum goes in with its highest byte first.
    for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(c >> (8 * i)));
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (uint8_t b : bytes) {
        acc = (acc << 8) | b;
        for (bits += 8; bits >= 6;) out += ALPHABET[(acc >> (bits -= 6)) & 63];
    }
    // Two or four bits can be left over; they are moved to the top of a last character whose low
    // bits are zero.
    if (bits > 0) out += ALPHABET[(acc << (6 - bits)) & 63];
    return out;
}

TEST(ShareCode, EveryKindAndTheSolveComeBackAsTheyWere) {
    LevelForm f = EveryKind();
    std::string code = Encoded(f);
    for (char c : code) EXPECT_NE(std::string(ALPHABET).find(c), std::string::npos) << code;
    LevelForm back;
    std::string error;
    ASSERT_TRUE(ShareCode::Decode(code, back, error)) << error;
    EXPECT_EQ(back, f);
    // back still holds the three presses of the first decode, so this also shows that Decode
    // replaces the old solve and doesn't add to it.
    f.solve.clear();  // an unsolved level has a code too
    ASSERT_TRUE(ShareCode::Decode(Encoded(f), back, error)) << error;
    EXPECT_EQ(back, f);
}

TEST(ShareCode, AFullBoardOfTheLastChapterSizeFitsInTwoHundredCharacters) {
    // 7 x 6 as the last chapter's largest, a piece on every other cell and edge pieces round it.
    LevelForm f;
    f.chapter = 4;
    f.width = 7;
    f.height = 6;
    for (int y = 1; y < 12; y += 2)
        for (int x = 1; x < 14; x += 4) f.pieces.push_back(Piece(PieceKind::Quarter, x, y));
    for (int y = 1; y < 12; y += 4) f.pieces.push_back(Piece(PieceKind::Emitter, 0, y));
    for (int i = 0; i < 3; ++i) f.pieces.push_back(Piece(PieceKind::Goal, 14, 1 + 4 * i));
    for (int x = 3; x < 14; x += 4) f.pieces.push_back(Piece(PieceKind::Separator, x, 12));
    for (int i = 0; i < 4; ++i) f.solve.push_back({false, 30 + 50 * i, 15, 15 + 20 * i, 0, 0, 0});
    // 24 quarters (6 rows of 4), 3 emitters, 3 goals and 3 separators make 33. On a thinner board
    // the length limit below would prove little.
    ASSERT_GE(f.pieces.size(), 33u);
    EXPECT_LE(Encoded(f).size(), 200u) << Encoded(f);
}

TEST(ShareCode, DamagedCodesAreRefusedWithTheirReason) {
    const std::string good = Encoded(EveryKind());
    std::vector<uint8_t> bytes = Bytes(good);
    // Changes a copy of the decoded bytes and seals it again, so the refusal comes from the
    // content and not from the checksum.
    auto other = [&](auto change) {
        std::vector<uint8_t> b = bytes;
        change(b);
        return Resealed(b);
    };
    std::string flipped = good;
    // Picks a letter that surely differs from the one there.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    // The row with added A's brings the length to one more than a multiple of four, where six bits
    // are left that can't fill a byte: a remainder of 2 gets three more. "AQAA" has the right
    // version byte, 1, but only three bytes. Cutting four characters keeps the remainder, so the
    // length alone doesn't give those codes away.
    struct Case {
        std::string code, reason;
    } cases[] = {
        {"", "empty"},
        {std::string(ShareCode::MAX_CODE_LENGTH + 1, 'A'), "characters long"},
        {good.substr(0, 10) + "=" + good.substr(11), "character that no share code has"},
        {good.substr(0, 10) + "." + good.substr(11), "character that no share code has"},
        {good + std::string((good.size() % 4 + 3) % 4 == 0 ? 4 : (5 - good.size() % 4) % 4, 'A'),
         "character too many or too few"},
        {"AQAA", "too short"},
        {other([](auto& b) { b[0] = 2; }), "version 2; this game reads version 1"},
        {flipped, "checksum does not match"},
        {good.substr(0, 12) + good.substr(16), "checksum does not match"},
        {good.substr(0, good.size() - 4), "last character is wrong"},
        {other([](auto& b) { b.erase(b.begin() + 8, b.end() - 4); }), "ends in the middle"},
        {other([](auto& b) {
             // Goes in before the checksum, so the level itself is whole and two bytes are left
             // after it.
             b.insert(b.end() - 4, {0, 0});
         }),
         "more than one level"},
        // The first piece (the block at 0.5, 0.5; its x from the last bit of byte 4) moved to x2
        // = 31.
        {other([](auto& b) {
             // One bit here and four in the next byte set all five bits of x2, which makes 31; the
             // message halves it to 15.5.
             b[4] |= 0x01;
             b[5] |= 0xF0;
         }),
         "cannot be played: the block at (15.5, 0.5) is off the grid"},
    };
    for (const Case& c : cases) {
        LevelForm form = EveryKind();
        form.width = 9;  // a form the decoder must leave alone
        std::string error;
        EXPECT_FALSE(ShareCode::Decode(c.code, form, error)) << c.code;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.code << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(form.width, 9) << c.code;
    }
}

TEST(ShareCode, ImpossibleBoardsAreNamed) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and work only on the form
        // they are given.
        void (*change)(LevelForm&);
        const char* reason;
    } cases[] = {
        {"off the grid", [](LevelForm& f) { f.pieces[0].x2 = 11; },
         "the block at (5.5, 0.5) is off the grid"},
        {"edge piece on a cell", [](LevelForm& f) { f.pieces[5].x2 = 1; },
         "emitter at (0.5, 1.5) is not on an edge"},
        {"cell piece on an edge", [](LevelForm& f) { f.pieces[0].x2 = 2; }, "is not on a cell"},
        {"overlapping", [](LevelForm& f) { f.pieces[1].x2 = 1; },
         "stands where another piece stands"},
        {"on a rail",
         [](LevelForm& f) {
             // Cell (3, 7) is on the rail but under neither slider, so the rail is the only thing
             // in the way.
             f.pieces[12].y2 = 7;
             f.pieces[12].x2 = 3;
         },
         "stands on a rail"},
        {"slider off its rail", [](LevelForm& f) { f.pieces[9].y2 = 5; }, "is not on its rail"},
        {"rail off the grid", [](LevelForm& f) { f.pieces[8].length = 6; }, "runs off the grid"},
        {"rail too short", [](LevelForm& f) { f.pieces[8].length = 1; }, "two cells at least"},
        {"three sliders",
         [](LevelForm& f) {
             // The copy keeps its link to rail 8 and goes to a free cell of it, so the count of
             // sliders is what is wrong, not an overlap.
             LevelPiece s = f.pieces[9];
             s.x2 = 3;
             f.pieces.push_back(s);
         },
         "one or two sliders, not 3"},
        {"lonely portal", [](LevelForm& f) { f.pieces[3].link = 3; }, "has no other portal"},
        {"one-way portals", [](LevelForm& f) { f.pieces[4].link = 0; },
         "do not lead to each other"},
        {"white goal", [](LevelForm& f) { f.pieces[6].color = 0; }, "cannot be white"},
        {"no emitter", [](LevelForm& f) { f.pieces[5].kind = PieceKind::Goal; }, "no emitter"},
        {"four goals",
         [](LevelForm& f) {
             // Free places on the right edge; with the goal already at y2 = 5 they make four, none
             // on top of another.
             for (int y : {1, 3, 7}) {
                 LevelPiece g = f.pieces[6];
                 g.y2 = y;
                 f.pieces.push_back(g);
             }
         },
         "4 goals"},
        {"too many pieces",
         [](LevelForm& f) { f.pieces.resize(ShareCode::MAX_PIECES + 1, f.pieces[0]); },
         "at most 63"},
        {"grid too large", [](LevelForm& f) { f.width = 16; }, "a side has 1 to 15"},
        {"wall start", [](LevelForm& f) { f.wallStart = ShareCode::WallCount(5, 5); }, "no wall"},
        {"solve too long", [](LevelForm& f) { f.solve.resize(128); }, "127 at most"},
        {"solve press too far", [](LevelForm& f) { f.solve[0].x = -101; }, "out of the range"},
    };
    // Check must name the fault, and Encode must refuse the same board, so that no code is ever
    // made for it. The 64 copies of one block also overlap, yet the message has to be about their
    // number.
    for (const Case& c : cases) {
        LevelForm f = EveryKind();
        c.change(f);
        std::string error = ShareCode::Check(f), code;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(ShareCode::Encode(f, code, error)) << c.what;
    }
}

// MAX_CHAPTER is a number that the code format has room for but the content has no levels for, so
// Load must report the file it lacks. The same builder then loads chapter 1, which shows that a
// failed Load doesn't spoil it.
TEST(ShareCode, ALevelOfAChapterTheGameDoesNotHaveIsNotBuilt) {
    LevelSceneBuilder builder;
    std::string error;
    EXPECT_FALSE(builder.Load(RONDO_CONTENT_DIR, ShareCode::MAX_CHAPTER, error));
    EXPECT_EQ(error, "no chapter 16 (levels/chapter16.levels)");
    EXPECT_TRUE(builder.Load(RONDO_CONTENT_DIR, 1, error)) << error;
    EXPECT_EQ(builder.SceneName(), "Level1");
}

// Mutations of valid codes and random text: the decoder never crashes or hangs, and what it
// accepts is a board it would write again as the same code, and that builds.
TEST(ShareCode, FuzzedCodesNeverCrash) {
    std::vector<std::string> seeds = {Encoded(EveryKind())};
    LevelForm small = EveryKind();
    small.solve.clear();
    seeds.push_back(Encoded(small));
    LevelSceneBuilder builder;
    std::string error;
    ASSERT_TRUE(builder.Load(RONDO_CONTENT_DIR, 4, error)) << error;
    // The seed is fixed and the standard defines this generator's sequence, so a failing round
    // comes up again on each run. pick takes a plain remainder, and n must not be 0.
    std::mt19937 rng(35);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    int accepted = 0;
    for (int i = 0; i < 100000; ++i) {
        std::string code;
        if (i % 10 == 9) {
            // From 0 to 299 characters of any byte value, including zero bytes and characters
            // outside the alphabet.
            code.resize(pick(300));
            for (char& c : code) c = static_cast<char>(rng());
        } else {
            code = seeds[pick(seeds.size())];
            // One to three edits. A position equal to the length is allowed: inserting or cutting
            // there is valid, while replacing and erasing need a character and do nothing.
            for (size_t k = 1 + pick(3); k > 0; --k) {
                size_t at = pick(code.size() + 1);
                size_t how = pick(4);
                if (how == 0 && at < code.size()) {
                    code[at] = ALPHABET[pick(64)];
                } else if (how == 1) {
                    code.insert(at, 1, ALPHABET[pick(64)]);
                } else if (how == 2 && at < code.size()) {
                    code.erase(at, 1);
                } else if (how == 3) {
                    code.resize(at);
                }
            }
            // Past the checksum: the mutated bytes sealed again.
            if (i % 3 == 0 && code.size() >= 8) code = Resealed(Bytes(code + "AAAA"));
        }
        LevelForm form;
        if (!ShareCode::Decode(code, form, error)) {
            ASSERT_FALSE(error.empty());
            continue;
        }
        ++accepted;
        // An accepted form has to pass Check and encode to the very same text, so two different
        // codes can't both be taken for one board.
        ASSERT_EQ(ShareCode::Check(form), "") << code;
        std::string again;
        ASSERT_TRUE(ShareCode::Encode(form, again, error)) << code;
        EXPECT_EQ(again, code);
        // The builder has loaded chapter 4 only, and a changed code may name another chapter, so
        // other boards aren't built.
        if (form.chapter == 4) {
            EXPECT_TRUE(builder.Build(form).contains("objects"));
        }
    }
    // Without this the loop could refuse every code and still pass, with the checks on accepted
    // boards never run.
    EXPECT_GT(accepted, 0);  // some mutations past the checksum are boards, and were checked
}

}  // namespace
