#pragma once
// The trace of a text's size on screen, for checks that every text can be read: a text (a UI
// text or one in the world) that is drawn for the first time, at another size or with another
// text writes
//
//   {"kind":"text","name":"Label","text":"Continue","size":20,"frame":42}
//
// (`size`: its font's size in screen pixels as drawn). Only drawn frames trace: a headless run
// draws the frames it captures.

#include <string>

namespace engine {

class GameObject;

class TextTrace {
public:
    // A text of `object` drawn at `pixels`.
    void Drawn(const GameObject& object, const std::string& text, int pixels);

private:
    std::string _text;
    int _pixels = -1;
};

}  // namespace engine
