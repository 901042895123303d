#pragma once
// The system clipboard's text (SDL's, where a window is open; a browser page also hands a copy
// to the browser's clipboard, which it cannot read back without asking). Headless runs, and
// systems whose clipboard cannot be reached, keep the text in the process, so a copy and a
// paste of one run still meet.

#include <string>

namespace engine {

class Clipboard {
public:
    static void Set(const std::string& text);
    // The clipboard's text; empty when it holds none.
    static std::string Get();
};

}  // namespace engine
