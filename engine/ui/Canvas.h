#pragma once
// A screen-space UI root. Its rectangle is the screen's safe area (Screen::safeInsets) in canvas
// units: with `scaleWithScreenSize` one canvas unit is a pixel of a `referenceResolution` screen,
// scaled by width, height or between them (`matchWidthOrHeight`, 0 width .. 1 height), so layouts
// keep their proportions at any window size. `screenMatchMode` "Expand" instead scales by the
// smaller of the two ratios, so the whole reference rectangle fits on any screen, landscape or
// upright ("Shrink": the larger, so it covers the screen). Canvases draw over the world in
// ascending `sortingOrder`; within one, children draw after (over) their parents, in sibling order.

#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

enum class CanvasScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
template <>
struct EnumNames<CanvasScreenMatchMode> {
    static const std::vector<std::pair<const char*, CanvasScreenMatchMode>>* Table();
};

class Canvas final : public Behaviour {
    RONDO_OBJECT(Canvas, Behaviour)
public:
    Canvas() = default;
    ~Canvas() override;

    int sortingOrder = 0;
    bool scaleWithScreenSize = true;
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 1;
    CanvasScreenMatchMode screenMatchMode = CanvasScreenMatchMode::MatchWidthOrHeight;
    float constantScaleFactor = 1;  // when not scaling with the screen

    // Canvas units -> screen pixels.
    float scaleFactor() const;
    // The canvas rectangle in canvas units (origin bottom-left).
    Rect rootRect() const;
    // Canvas point (y up) -> screen pixel (y down), and back.
    Vector2 CanvasToScreen(Vector2 p) const;
    Vector2 ScreenToCanvas(Vector2 screen) const;

    // Enabled top-level canvases, in ascending sorting order (enable order among equals).
    static const std::vector<Canvas*>& sortedCanvases();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder& t);

private:
    void Unlist();
};

}  // namespace engine
