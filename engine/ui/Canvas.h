#pragma once
// A screen-space UI root. Its rectangle is the screen's safe area (Screen::safeInsets) in canvas
// units: with `scaleWithScreenSize` one canvas unit is a pixel of a `referenceResolution` screen,
// scaled by width, height or between them (`matchWidthOrHeight`, 0 width .. 1 height), so layouts
// keep their proportions at any window size. `screenMatchMode` "Expand" instead scales by the
// smaller of the two ratios, so the whole reference rectangle fits on any screen, landscape or
// upright ("Shrink": the larger, so it covers the screen). Canvases draw over the world in
// ascending `sortingOrder`; within one, children draw after (over) their parents, in sibling order.
//
// Small screens: where the reference rectangle would come out at fewer than `minPointsPerUnit`
// points a unit (a phone's 320 points across a 720-unit square is 0.44), the canvas takes its
// compact layout instead, `portraitResolution` on a screen taller than wide, else
// `landscapeResolution` (either zero: none), when that comes out larger. Its elements rearrange
// for it through their LayoutVariant, which the canvas applies whenever its layout changes.

#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

enum class CanvasScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
enum class CanvasLayout { Reference, Portrait, Landscape };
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
    Vector2 portraitResolution;     // the compact layouts' reference rectangles (zero: none)
    Vector2 landscapeResolution;
    float minPointsPerUnit = 0;  // below this the compact layout is taken (0: never)

    // The layout in force on the screen now.
    CanvasLayout layout() const;
    // The layout for a safe area of `width` x `height` pixels at `pixelsPerPoint`.
    CanvasLayout LayoutFor(float width, float height, float pixelsPerPoint) const;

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
    void LateUpdate() override;
    static void Reflect(TypeBuilder& t);

private:
    void Unlist();
    // The scale that fits `reference` to a safe area of `width` x `height` pixels.
    float ScaleFor(Vector2 reference, float width, float height) const;
    Vector2 ReferenceFor(CanvasLayout layout) const;
    // Puts every LayoutVariant under the canvas (shown or not) in `layout`.
    void ApplyLayout(CanvasLayout layout);

    CanvasLayout _applied = CanvasLayout::Reference;
};

}  // namespace engine
