/*
 * Builds UI objects from code in two layers: Child makes the bare rectangle, and Add, Text and
 * Decorate put components on it. Add creates the image and the button and hands them to Decorate,
 * which links the two and adds the label. Sizes and places are then given by Place, PlaceTopLeft
 * and Fit, since a new rectangle sits at its parent's bottom-left corner.
 */
#include "UI/EditorButtons.h"

#include <algorithm>

#include "UI/LocalizeText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

engine::GameObject& EditorButtons::Child(engine::GameObject& parent, const std::string& name) {
    engine::GameObject& o = engine::GameObject::Create(name, parent.scene());
    o.transform().SetParent(&parent.transform(), false);
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    return o;
}

void EditorButtons::Place(engine::GameObject& o, engine::Rect rect) {
    if (auto* r = o.GetComponent<engine::RectTransform>()) {
        r->anchoredPosition = {rect.x, rect.y};
        r->sizeDelta = {rect.width, rect.height};
    }
}

void EditorButtons::PlaceTopLeft(engine::GameObject& button, float width) {
    const auto* canvas = button.GetComponentInParent<engine::Canvas>();
    if (!canvas) return;
    const float height = 88, margin = 16;
    // y counts up from the canvas's bottom edge, so on a canvas 1080 high the button's lower edge
    // is at 1080 - 16 - 88 = 976.
    Place(button, {margin, canvas->rootRect().height - margin - height, width, height});
}

std::string EditorButtons::Localize(const Style& style, const std::string& id) {
    return style.localization ? style.localization->Localize(id) : id;
}

void EditorButtons::SetLabel(engine::UIText& label, const std::string& text, const Style& style) {
    label.text = text;
    label.fontSize = style.fontSize;
    label.font = "fonts/RondoText.ttf";
    // This must follow the default font above, which would otherwise replace the language's.
    if (style.localization) LocalizeText::ApplyFontOverride(*style.localization, label);
}

engine::UIText& EditorButtons::Text(engine::GameObject& parent, const std::string& name,
                                    const Style& style) {
    engine::GameObject& o = Child(parent, name);
    auto& text = o.AddComponent<engine::UIText>();
    text.color = style.textColor;
    text.fontSize = style.fontSize;
    text.font = "fonts/RondoText.ttf";
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.raycastTarget = false;
    text.wrap = true;
    return text;
}

void EditorButtons::Decorate(Made& made, const std::string& labelId, const Style& style) {
    made.image->sprite = style.sprite;
    made.image->color = style.color;
    made.button->targetGraphic = engine::Ref<engine::Graphic>(made.image);
    engine::GameObject& label = Child(*made.object, made.object->name() + " Label");
    if (auto* r = label.GetComponent<engine::RectTransform>()) {
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        // With the anchors stretched to the button's corners, -8 makes the label 8 units narrower
        // than the button, 4 at either side.
        r->sizeDelta = {-8, 0};
        r->pivot = {0.5f, 0.5f};
    }
    made.label = &label.AddComponent<engine::UIText>();
    made.label->color = style.textColor;
    made.label->alignment = engine::TextAnchor::MiddleCenter;
    made.label->raycastTarget = false;
    if (!labelId.empty()) SetLabel(*made.label, Localize(style, labelId), style);
}

void EditorButtons::Fit(engine::UIText& label, float size, float width) {
    // Ems of the text: a wide (CJK) character is about one, a Latin one about half.
    float ems = 0;
    for (size_t i = 0; i < label.text.size();) {
        const auto c = static_cast<unsigned char>(label.text[i]);
        // The first byte of a UTF-8 character gives its length; one of three or four bytes counts
        // as wide, so "é" (two bytes) counts 0.56.
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ems += length >= 3 ? 1.0f : 0.56f;
        i += static_cast<size_t>(length);
    }
    // Twenty Latin letters are 11.2 ems, so in a width of 180 the size is at most 166 / 11.2,
    // about 14.8; an empty text takes `size`.
    label.fontSize = ems > 0 ? std::min(size, (width - 14) / ems) : size;
}
