#include "SceneManagement/LevelFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Screen.h"

namespace {

struct Safe {
    float x, y, width, height;  // pixels, y up
};

Safe SafeArea(const FrameScreen& s) {
    return {s.left, s.bottom, std::max(1.0f, s.width - s.left - s.right),
            std::max(1.0f, s.height - s.top - s.bottom)};
}

// The camera centre that draws world point `world` at pixel `pixel`.
engine::Vector2 CentreFor(engine::Vector2 world, engine::Vector2 pixel, float pixelsPerUnit,
                          const FrameScreen& s) {
    return {world.x + (s.width / 2 - pixel.x) / pixelsPerUnit,
            world.y + (s.height / 2 - pixel.y) / pixelsPerUnit};
}

float Positive(float v) {
    return std::isfinite(v) && v > 0 ? v : 1e-3f;
}

}  // namespace

FrameScreen FrameScreen::Current(engine::Vector2 corner) {
    engine::ScreenInsets in = engine::Screen::safeInsets();
    return {static_cast<float>(engine::Screen::width()),
            static_cast<float>(engine::Screen::height()),
            in.left,
            in.top,
            in.right,
            in.bottom,
            engine::Screen::pixelsPerPoint(),
            corner};
}

engine::Vector2 LevelFrame::ToScreen(engine::Vector2 world, const FrameScreen& s) const {
    return {s.width / 2 + (world.x - centre.x) * pixelsPerUnit,
            s.height / 2 + (world.y - centre.y) * pixelsPerUnit};
}

engine::Vector2 LevelFrame::ToWorld(engine::Vector2 pixel, const FrameScreen& s) const {
    return {centre.x + (pixel.x - s.width / 2) / pixelsPerUnit,
            centre.y + (pixel.y - s.height / 2) / pixelsPerUnit};
}

LevelFrame LevelFrame::Board(engine::Rect board, const FrameScreen& s) {
    const Safe a = SafeArea(s);
    const float bw = std::max(board.width, 1.0f), bh = std::max(board.height, 1.0f);
    const float tall = bh + TOTEM_BAND + TOP_MARGIN;  // the board with its bands, in units
    const float cornerW = std::min(s.corner.x, a.width / 2),
                cornerH = std::min(s.corner.y, a.height / 2);

    // Stacked: the board spans the width; the corner's height is kept clear above it.
    float stacked = std::min(a.width / (bw + 2 * SIDE_MARGIN), (a.height - cornerH) / tall);
    // Beside: the board spans the height; the columns beside it hold the controls, and the
    // right one is at least as wide as the corner.
    float beside =
        std::min({a.height / tall, a.width / (bw + 2 * SIDE_COLUMN), (a.width - 2 * cornerW) / bw});

    LevelFrame f;
    f.hasBoard = true;
    f.board = board;
    // Equal cells (the height binds both): a wide screen keeps its columns for the controls.
    f.stacked = stacked > beside || (stacked == beside && a.height >= a.width);
    const float c = Positive(f.stacked ? stacked : beside);
    f.pixelsPerUnit = c;
    f.orthographicSize = s.height / (2 * c);

    // The board with its bands, centred in what the corner leaves (stacked) or in the safe area.
    const float regionH = f.stacked ? a.height - cornerH : a.height;
    const float groupBottom = a.y + (regionH - tall * c) / 2;
    const engine::Vector2 boardCentrePx{a.x + a.width / 2, groupBottom + (TOTEM_BAND + bh / 2) * c};
    f.centre = CentreFor(board.center(), boardCentrePx, c, s);

    f.totem = {board.center().x, board.y - TOTEM_BAND};
    f.nextSize = std::max(1.2f, TARGET_POINTS * s.pixelsPerPoint / c);
    if (f.stacked) {
        // In the totem's band, under the board's right end.
        f.next = {board.xMax() - f.nextSize / 2,
                  board.y - std::max(TOTEM_BAND / 2, f.nextSize / 2 + 0.1f)};
        float top = f.ToWorld({0, a.y + regionH}, s).y;
        f.hint = {board.center().x, (board.yMax() + std::max(top, board.yMax())) / 2};
        f.hintWidth = bw;
    } else {
        float left = f.ToWorld({a.x, 0}, s).x, right = f.ToWorld({a.x + a.width, 0}, s).x;
        f.next = {(board.xMax() + right) / 2, board.center().y};
        f.hint = {(left + board.x) / 2, board.center().y};
        f.hintWidth = std::max(0.0f, board.x - left);
    }
    return f;
}

LevelFrame LevelFrame::Area(engine::Rect area, const FrameScreen& s) {
    const Safe a = SafeArea(s);
    LevelFrame f;
    const float c = Positive(
        std::min(a.width / std::max(area.width, 1e-3f), a.height / std::max(area.height, 1e-3f)));
    f.pixelsPerUnit = c;
    f.orthographicSize = s.height / (2 * c);
    f.stacked = a.height > a.width;
    f.centre = CentreFor(area.center(), {a.x + a.width / 2, a.y + a.height / 2}, c, s);
    f.totem = {area.center().x, area.y};
    f.next = f.hint = area.center();
    f.hintWidth = area.width;
    return f;
}
