#pragma once
// How a scene fills the screen. A level's board (its pieces' cells) is made as large as the
// safe area allows with room for what goes round it: the totem in a band below the board, the
// pause control in the safe area's top-right corner, the next-level control and the hint. Two
// arrangements are tried and the one with the larger cells kept:
//
// - stacked (an upright screen): the board as wide as the screen, the totem and the next-level
//   control in the band below it, the hint above it, the pause control's corner kept clear;
// - beside (a landscape screen): the board as tall as the screen above the totem's band, the
//   next-level control in the column to its right and the hint in the column to its left.
//
// A scene without a board (the title) fits a given area whole into the safe area instead.
// Screen positions here are pixels from the bottom-left corner, y up; world positions are
// units.

#include "engine/core/Math.h"

// The screen a frame is made for.
struct FrameScreen {
    float width = 0, height = 0;                     // pixels
    float left = 0, top = 0, right = 0, bottom = 0;  // the safe area's insets, pixels
    float pixelsPerPoint = 1;
    engine::Vector2 corner;  // the controls in the safe area's top-right corner (pixels)

    bool operator==(const FrameScreen&) const = default;
    // The present screen (engine::Screen) with `corner` kept clear.
    static FrameScreen Current(engine::Vector2 corner);
};

struct LevelFrame {
    // Below the board: the totem's band (it stands at the band's bottom and climbs into it).
    static constexpr float TOTEM_BAND = 1.7f;
    // Above the board, and beside it when stacked.
    static constexpr float TOP_MARGIN = 0.5f;
    static constexpr float SIDE_MARGIN = 0.1f;
    // Beside the board, each side, when the screen is wide: the next-level control, the hint.
    static constexpr float SIDE_COLUMN = 2.0f;
    // The smallest target a thumb is given (points), where the frame places the control.
    static constexpr float TARGET_POINTS = 48;

    engine::Vector2 centre;  // of the camera
    float orthographicSize = 5;
    float pixelsPerUnit = 1;
    bool stacked = false;
    bool hasBoard = false;
    engine::Rect board;     // world
    engine::Vector2 totem;  // the totem's x and base height (world)
    engine::Vector2 next;   // the next-level control's centre (world)
    float nextSize = 1;     // its width and height (world), at least TARGET_POINTS
    engine::Vector2 hint;   // the hint's centre (world)
    float hintWidth = 0;    // the width the hint has (world)

    // Frames a level's `board` (world rectangle) on `screen`.
    static LevelFrame Board(engine::Rect board, const FrameScreen& screen);
    // Shows `area` (world rectangle) whole and centred in the safe area.
    static LevelFrame Area(engine::Rect area, const FrameScreen& screen);

    // Where a world point is drawn (pixels, y up) and back.
    engine::Vector2 ToScreen(engine::Vector2 world, const FrameScreen& screen) const;
    engine::Vector2 ToWorld(engine::Vector2 pixel, const FrameScreen& screen) const;
};
