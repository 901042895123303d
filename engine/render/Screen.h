#pragma once
// The size of what is drawn: the window's drawable area, or the off-screen target.

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static bool fullScreen();
    static void SetFullScreen(bool value);
};

}  // namespace engine
