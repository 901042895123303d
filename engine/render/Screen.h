#pragma once
// The size of what is drawn: the window's drawable area, or the off-screen target; how many of
// its pixels make a point (a CSS pixel in the browser, a desktop's logical pixel: the unit that
// touch-target sizes are given in); and the safe area's insets, the edges a notch, rounded
// corners or a system bar cover.

namespace engine {

// Pixels of each edge of the screen that the safe area leaves out.
struct ScreenInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

class Screen {
public:
    static int width();
    static int height();
    // Drawn pixels per point: 1 off screen and on an ordinary display, 2 or 3 on a phone.
    static float pixelsPerPoint();
    // The safe area's insets in pixels (none unless the platform reports some).
    static ScreenInsets safeInsets();
    // The platform layer reports the insets (the browser page reads CSS env(safe-area-inset-*)).
    static void SetSafeInsets(ScreenInsets insets);
    static bool fullScreen();
    static void SetFullScreen(bool value);
};

}  // namespace engine
