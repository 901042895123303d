// How a level frames itself: on phones upright and on their side, tablets and desktop windows,
// with a notch's insets, the board is as large as the safe area allows, and the totem's band,
// the next-level control and the pause control's corner all fit on screen without covering it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SceneManagement/LevelFrame.h"

using engine::Rect;
using engine::Vector2;

namespace {

struct ScreenCase {
    const char* name;
    FrameScreen screen;
    bool stacked;
};

// The pause control of the shipped menu takes about this much of the corner, in points.
constexpr float CORNER = 60;

FrameScreen Phone(float w, float h, float ppp, float top = 0, float bottom = 0) {
    return {w * ppp, h * ppp, 0, top * ppp, 0, bottom * ppp, ppp, {CORNER * ppp, CORNER * ppp}};
}

bool Inside(Rect inner, float x0, float y0, float x1, float y1) {
    const float e = 0.5f;  // pixels of rounding
    return inner.x >= x0 - e && inner.y >= y0 - e && inner.xMax() <= x1 + e &&
           inner.yMax() <= y1 + e;
}

bool Overlap(Rect a, Rect b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

Rect OnScreen(const LevelFrame& f, const FrameScreen& s, Rect world) {
    Vector2 lo = f.ToScreen({world.x, world.y}, s),
            hi = f.ToScreen({world.xMax(), world.yMax()}, s);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

TEST(LevelFrame, EveryScreenShowsTheBoardLargeWithTheTotemAndControlsBesideIt) {
    const ScreenCase screens[] = {
        {"phone 320x568", Phone(320, 568, 2), true},
        {"phone 390x844", Phone(390, 844, 3), true},
        {"phone on its side 844x390", Phone(844, 390, 3), false},
        {"tablet 1024x1366", Phone(1024, 1366, 2), true},
        {"desktop 1280x720", Phone(1280, 720, 1), false},
        {"desktop upright 450x740", Phone(450, 740, 1), true},
        {"phone with a notch and a home bar", Phone(390, 844, 3, 47, 34), true},
    };
    const Rect boards[] = {{-1, -1, 6, 6}, {-1, -1, 9, 8}, {2, 0, 7, 5}};
    for (const ScreenCase& c : screens) {
        for (const Rect& board : boards) {
            const FrameScreen& s = c.screen;
            SCOPED_TRACE(std::string(c.name) + ", board " + std::to_string(board.width) + "x" +
                         std::to_string(board.height));
            LevelFrame f = LevelFrame::Board(board, s);
            EXPECT_EQ(f.stacked, c.stacked);
            const float x0 = s.left, y0 = s.bottom, x1 = s.width - s.right, y1 = s.height - s.top;
            // The camera shows the whole screen at the frame's scale.
            EXPECT_NEAR(f.orthographicSize * 2 * f.pixelsPerUnit, s.height, 1e-2f);
            // The board, its totem band below it and the next-level control are in the safe area.
            Rect b = OnScreen(f, s, board);
            Rect band = OnScreen(f, s, {board.x, f.totem.y, board.width, LevelFrame::TOTEM_BAND});
            float n = f.nextSize;
            Rect next = OnScreen(f, s, {f.next.x - n / 2, f.next.y - n / 2, n, n});
            EXPECT_TRUE(Inside(b, x0, y0, x1, y1));
            EXPECT_TRUE(Inside(band, x0, y0, x1, y1));
            EXPECT_TRUE(Inside(next, x0, y0, x1, y1));
            EXPECT_NEAR(band.yMax(), b.y, 0.5f);  // the totem stands right under the board
            // Nothing covers the board: not the next-level control, not the pause control.
            Rect corner{x1 - s.corner.x, y1 - s.corner.y, s.corner.x, s.corner.y};
            EXPECT_FALSE(Overlap(next, b));
            EXPECT_FALSE(Overlap(corner, b));
            EXPECT_FALSE(Overlap(corner, next));
            // A thumb's target: the next-level control always; a cell wherever the board leaves
            // room for one (else the largest the safe area allows across the board).
            EXPECT_GE(next.width / s.pixelsPerPoint, LevelFrame::TARGET_POINTS - 0.01f);
            float largest = std::min((x1 - x0) / board.width,
                                     (y1 - y0) / (board.height + LevelFrame::TOTEM_BAND)) /
                            s.pixelsPerPoint;
            EXPECT_GE(f.pixelsPerUnit / s.pixelsPerPoint, std::min(44.0f, 0.9f * largest));
        }
    }
}

TEST(LevelFrame, AnAreaShowsWholeAndCentredInTheSafeArea) {
    const FrameScreen screens[] = {Phone(320, 568, 2), Phone(844, 390, 3, 0, 20),
                                   Phone(1280, 720, 1)};
    const Rect area{-0.5f, -1.2f, 7, 8.4f};
    for (const FrameScreen& s : screens) {
        LevelFrame f = LevelFrame::Area(area, s);
        Rect r = OnScreen(f, s, area);
        EXPECT_TRUE(Inside(r, s.left, s.bottom, s.width - s.right, s.height - s.top));
        // One side touches the safe area: nothing larger would fit.
        float safeW = s.width - s.left - s.right, safeH = s.height - s.top - s.bottom;
        EXPECT_TRUE(std::abs(r.width - safeW) < 1 || std::abs(r.height - safeH) < 1);
        EXPECT_NEAR(r.center().y, s.bottom + safeH / 2, 0.5f);
    }
}
