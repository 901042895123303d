#pragma once
// Builds the level editor's controls in code: a button is a rectangle with a rounded picture
// and a centred label, a Button (so it is a control of the trace, named after its object) and,
// for a label given as a localization identifier, the language's text and font.

#include <memory>
#include <string>

#include "Platform/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIText.h"

class EditorButtons {
public:
    struct Style {
        std::shared_ptr<Platform::Localization> localization;
        std::shared_ptr<engine::Sprite> sprite;  // null: a plain rectangle
        engine::Color color{0.18f, 0.29f, 0.43f, 1};
        engine::Color textColor{0.96f, 0.94f, 0.88f, 1};
        float fontSize = 24;
    };
    // What Add made: the button's object (a child of the parent given) and its parts. They go
    // with that parent, which the one holding them owns, so they are never held past it.
    struct Made {
        engine::GameObject* object = nullptr;
        engine::Button* button = nullptr;
        engine::Image* image = nullptr;
        engine::UIText* label = nullptr;
    };

    // A UI object under `parent`, placed at the origin.
    static engine::GameObject& Child(engine::GameObject& parent, const std::string& name);
    // A button named `name` under `parent`; its label is `labelId` localized ("" for none).
    template <class B = engine::Button>
    static Made Add(engine::GameObject& parent, const std::string& name, const std::string& labelId,
                    const Style& style) {
        engine::GameObject& o = Child(parent, name);
        Made made;
        made.object = &o;
        made.image = &o.AddComponent<engine::Image>();
        made.button = &o.AddComponent<B>();
        Decorate(made, labelId, style);
        return made;
    }
    // A text (no control) under `parent`.
    static engine::UIText& Text(engine::GameObject& parent, const std::string& name,
                                const Style& style);
    // Puts `o` at `rect` of its parent's rectangle (canvas units, from its bottom-left corner).
    static void Place(engine::GameObject& o, engine::Rect rect);
    // Puts a button of `width` x 88 in the top-left corner of the canvas on `o` or above it.
    static void PlaceTopLeft(engine::GameObject& button, float width);
    // Sets a label to a text already localized, in the language's font.
    static void SetLabel(engine::UIText& label, const std::string& text, const Style& style);
    static std::string Localize(const Style& style, const std::string& id);
    // The label's size, at most `size`, so that its one line fits `width` canvas units.
    static void Fit(engine::UIText& label, float size, float width);

private:
    static void Decorate(Made& made, const std::string& labelId, const Style& style);
};
