#pragma once
// A control the player presses: a button, a menu entry, the pause or the next control. While
// it is enabled it reports itself to the ControlRegistry (its owner adds it when enabled and
// removes it when disabled), which traces where it is and lets scripted input aim at it.

#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class IControl {
public:
    // The text the player reads on it, localized; empty when it shows none.
    virtual std::string_view ControlLabel() const { return {}; }
    // Where it is on the screen now, in pixels (top-left corner, y down); false when it has
    // no place on the screen now (no camera, no canvas).
    virtual bool ControlRect(Rect& screen) const = 0;

protected:
    ~IControl() = default;
};

}  // namespace engine
