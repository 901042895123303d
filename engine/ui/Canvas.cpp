/*
 * Maps canvas units to screen pixels, picks the layout that suits the screen, and lists the root
 * canvases in drawing order. Scale and layout are computed from the current Screen values on each
 * call, so a resize needs no notification; LateUpdate only compares the layout with the one last
 * applied and hands a change to the LayoutVariants below. OnEnable puts the canvas in the enabled
 * list, from which sortedCanvases builds its own, and Unlist takes it out of both.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Screen.h"
#include "engine/ui/LayoutVariant.h"

namespace engine {

namespace {
using Canvases = EnabledList<Canvas>;
// The running engine's canvases in drawing order (see Canvas::sorted).
struct SortedCanvases {
    std::vector<Canvas*> list;
};
// Needs a running engine, so callers check Engine::HasCurrent first.
std::vector<Canvas*>& Sorted() {
    return Engine::Current().Local<SortedCanvases>().list;
}
}  // namespace

const std::vector<std::pair<const char*, CanvasScreenMatchMode>>*
EnumNames<CanvasScreenMatchMode>::Table() {
    static const std::vector<std::pair<const char*, CanvasScreenMatchMode>> t{
        {"MatchWidthOrHeight", CanvasScreenMatchMode::MatchWidthOrHeight},
        {"Expand", CanvasScreenMatchMode::Expand},
        {"Shrink", CanvasScreenMatchMode::Shrink}};
    return &t;
}

void Canvas::Reflect(TypeBuilder& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder)
        .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("constantScaleFactor", &Canvas::constantScaleFactor)
        .Field("portraitResolution", &Canvas::portraitResolution)
        .Field("landscapeResolution", &Canvas::landscapeResolution)
        .Field("minPointsPerUnit", &Canvas::minPointsPerUnit);
}

namespace {
// The screen's safe area in pixels.
Vector2 SafeSize() {
    ScreenInsets in = Screen::safeInsets();
    // The floor of 1 keeps ScaleFor away from the logarithm of zero or a negative size when the
    // insets cover the whole screen.
    return {std::max(1.0f, static_cast<float>(Screen::width()) - in.left - in.right),
            std::max(1.0f, static_cast<float>(Screen::height()) - in.top - in.bottom)};
}
}  // namespace

Vector2 Canvas::ReferenceFor(CanvasLayout layout) const {
    switch (layout) {
        case CanvasLayout::Portrait:
            return portraitResolution;
        case CanvasLayout::Landscape:
            return landscapeResolution;
        case CanvasLayout::Reference:
            break;
    }
    return referenceResolution;
}

// Both sides of `reference` must be above zero; the callers check this. For a reference of 800 x
// 600 on 1600 x 600 the ratios are 2 and 1: Expand takes 1, so the whole reference fits, and
// Shrink takes 2.
float Canvas::ScaleFor(Vector2 reference, float width, float height) const {
    if (screenMatchMode != CanvasScreenMatchMode::MatchWidthOrHeight) {
        float rw = width / reference.x;
        float rh = height / reference.y;
        float s =
            screenMatchMode == CanvasScreenMatchMode::Expand ? std::min(rw, rh) : std::max(rw, rh);
        return std::max(s, 1e-3f);
    }
    // Blending logarithms makes doubling one axis and halving the other cancel out to 1 at a match
    // of 0.5. Ratios of 2 and 1 give 2^0.5 = 1.41 there, not 1.5.
    float w = std::log2(width / reference.x);
    float h = std::log2(height / reference.y);
    return std::exp2(Mathf::LerpUnclamped(w, h, Mathf::Clamp01(matchWidthOrHeight)));
}

CanvasLayout Canvas::LayoutFor(float width, float height, float pixelsPerPoint) const {
    if (!scaleWithScreenSize || !(minPointsPerUnit > 0) || referenceResolution.x <= 0 ||
        referenceResolution.y <= 0)
        return CanvasLayout::Reference;
    const float reference = ScaleFor(referenceResolution, width, height);
    // Compares points per canvas unit: a scale of 0.5 pixels at 2 pixels per point is 0.25, so a
    // minimum of 0.4 sends the choice on to the compact layouts.
    if (reference / std::max(pixelsPerPoint, 1e-3f) >= minPointsPerUnit)
        return CanvasLayout::Reference;
    // A square screen counts as landscape.
    const CanvasLayout compact = height > width ? CanvasLayout::Portrait : CanvasLayout::Landscape;
    const Vector2 r = ReferenceFor(compact);
    // A compact layout is taken only if it makes controls larger than the reference does; an unset
    // resolution also falls back to the reference.
    if (r.x <= 0 || r.y <= 0 || ScaleFor(r, width, height) <= reference)
        return CanvasLayout::Reference;
    return compact;
}

CanvasLayout Canvas::layout() const {
    const Vector2 safe = SafeSize();
    return LayoutFor(safe.x, safe.y, Screen::pixelsPerPoint());
}

Canvas::~Canvas() {
    Unlist();
}

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return std::max(constantScaleFactor, 1e-3f);
    const Vector2 safe = SafeSize();
    // Uses the same inputs as layout(), so the scale always belongs to the layout that it reports.
    return ScaleFor(ReferenceFor(LayoutFor(safe.x, safe.y, Screen::pixelsPerPoint())), safe.x,
                    safe.y);
}

Rect Canvas::rootRect() const {
    // The safe area: controls anchored to an edge stay clear of notches and system bars.
    float s = scaleFactor();
    ScreenInsets in = Screen::safeInsets();
    float w = std::max(0.0f, static_cast<float>(Screen::width()) - in.left - in.right);
    float h = std::max(0.0f, static_cast<float>(Screen::height()) - in.top - in.bottom);
    // The origin is the screen's bottom-left corner, not the safe area's, which is why the insets
    // become the position. At scale 2, a 1000 pixel wide screen with a left inset of 40 gives x =
    // 20 and width 480.
    return {in.left / s, in.bottom / s, w / s, h / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const {
    float s = scaleFactor();
    return {p.x * s, static_cast<float>(Screen::height()) - p.y * s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    float s = scaleFactor();
    return {screen.x / s, (static_cast<float>(Screen::height()) - screen.y) / s};
}

// The returned list is shared and rebuilt by each call, so a caller looping over it must not call
// this again inside the loop.
const std::vector<Canvas*>& Canvas::sortedCanvases() {
    static const std::vector<Canvas*> none;
    if (!Engine::HasCurrent()) return none;
    auto& out = Sorted();
    out.clear();
    for (Canvas* c : Canvases::items()) {
        const Transform* parent = c->transform().parent();
        // The search starts at the parent because from the canvas itself it would find that same
        // canvas.
        if (parent && parent->gameObject().GetComponentInParent<Canvas>())
            continue;  // drawn by its root
        out.push_back(c);
    }
    // An insertion sort that moves a canvas only past strictly greater orders, so canvases with
    // equal sortingOrder keep their order in the enabled list.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
            std::swap(out[j], out[j - 1]);
    return out;
}

void Canvas::OnEnable() {
    Canvases::Add(this);
    // Applied without comparing to _applied, since the objects below may have changed while the
    // canvas was disabled.
    ApplyLayout(layout());
}

void Canvas::LateUpdate() {
    const CanvasLayout now = layout();
    if (now != _applied) ApplyLayout(now);
}

void Canvas::ApplyLayout(CanvasLayout layout) {
    _applied = layout;
    // The lambda receives itself as `self` because it cannot name itself to recurse. The walk
    // covers the canvas's own object and goes on through nested canvases.
    auto walk = [layout](auto& self, const Transform& t) -> void {
        if (auto* variant = t.gameObject().GetComponent<LayoutVariant>()) variant->Apply(layout);
        for (const Transform* child : t.children()) self(self, *child);
    };
    walk(walk, transform());
}

void Canvas::OnDisable() {
    Unlist();
}

void Canvas::Unlist() {
    Canvases::Remove(this);
    // A canvas may be destroyed after its engine is gone, and then there is no sorted list to
    // search.
    if (!Engine::HasCurrent()) return;
    auto& sorted = Sorted();
    // Keeps a list already handed out free of this canvas. The erase shifts the later entries, so
    // a loop over that list which may disable a canvas must not hold iterators.
    if (auto it = std::find(sorted.begin(), sorted.end(), this); it != sorted.end())
        sorted.erase(it);
}

RONDO_REGISTER(Canvas);

}  // namespace engine
