/*
 * Converts points between screen, viewport and world for an orthographic view, and keeps the
 * choice of main camera in step with the cameras that are enabled. Enabling or disabling a camera
 * changes the shared enabled list first and then hands the newly found main camera to the screen
 * mapping. Every conversion is built on the clamped size from viewSize() and the current screen
 * size, with viewport coordinates as the middle step between pixels and world units.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
using Cameras = EnabledList<Camera>;

// Reads the enabled list through main(), so it has to run after the list has changed. With no main
// camera left it passes nullptr.
void UpdateScreenMapping() {
    ScreenMapping::SetMain(Camera::main());
}
}  // namespace

const std::vector<std::pair<const char*, CameraClearFlags>>* EnumNames<CameraClearFlags>::Table() {
    static const std::vector<std::pair<const char*, CameraClearFlags>> t{
        {"SolidColor", CameraClearFlags::SolidColor},
        {"Depth", CameraClearFlags::Depth},
        {"Nothing", CameraClearFlags::Nothing}};
    return &t;
}

const std::vector<std::pair<const char*, TransparencySortMode>>*
EnumNames<TransparencySortMode>::Table() {
    static const std::vector<std::pair<const char*, TransparencySortMode>> t{
        {"Default", TransparencySortMode::Default},
        {"Perspective", TransparencySortMode::Perspective},
        {"Orthographic", TransparencySortMode::Orthographic},
        {"CustomAxis", TransparencySortMode::CustomAxis}};
    return &t;
}

void Camera::Reflect(TypeBuilder& t) {
    t.Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("transparencySortMode", &Camera::transparencySortMode)
        .Field("transparencySortAxis", &Camera::transparencySortAxis)
        .Field("depth", &Camera::depth)
        .Field("mainCamera", &Camera::mainCamera);
}

// Covers a camera destroyed while still listed. After an earlier OnDisable, Unlist finds nothing
// and leaves the mapping alone.
Camera::~Camera() {
    Unlist();
}

// Searched anew on each call, in enabling order, so the first flagged camera wins over those
// enabled later.
Camera* Camera::main() {
    for (Camera* c : Cameras::items())
        if (c->mainCamera) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return Cameras::items();
}

// std::clamp would let NaN through, since every comparison with it is false, so non-finite sizes
// take the default of 5 first.
float Camera::viewSize() const {
    if (!std::isfinite(orthographicSize)) return 5;
    return std::clamp(orthographicSize, MIN_ORTHOGRAPHIC_SIZE, MAX_ORTHOGRAPHIC_SIZE);
}

void Camera::OnEnable() {
    // NaN differs from everything, so it warns too. The field keeps its value; only viewSize()
    // corrects it.
    if (viewSize() != orthographicSize)
        Debug::EngineLog(LogType::Warning,
                         "Camera '" + gameObject().name() + "': orthographicSize " +
                             std::to_string(orthographicSize) + " is outside 0.01 to 100000; " +
                             std::to_string(viewSize()) + " is used");
    Cameras::Add(this);
    UpdateScreenMapping();
}

void Camera::OnDisable() {
    Unlist();
}

void Camera::Unlist() {
    if (Cameras::Remove(this)) UpdateScreenMapping();
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}
// The view is twice viewSize() high: size 5 on a screen 1000 pixels high gives 0.01 units per
// pixel.
float Camera::unitsPerPixel() const {
    return 2 * viewSize() / static_cast<float>(pixelHeight());
}

Rect Camera::worldRect() const {
    Vector3 p = transform().position();
    float h = viewSize(), w = h * aspect();
    return {p.x - w, p.y - h, 2 * w, 2 * h};
}

// Stretches 0..1 to -1..1, scales by the half extents, then rotates and moves. With size 5 and
// aspect 2, viewport (1, 0.5) is local (10, 0). The result is put on the z = 0 plane.
Vector3 Camera::ViewportToWorldPoint(Vector2 v) const {
    float h = viewSize(), w = h * aspect();
    Vector3 local{(v.x * 2 - 1) * w, (v.y * 2 - 1) * h, 0};
    Vector3 world = transform().position() + transform().rotation() * local;
    world.z = 0;
    return world;
}

// Undoes the move before the rotation, the reverse of ViewportToWorldPoint. Local z has no effect
// on the result.
Vector2 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 local = transform().rotation().Inverse() * (world - transform().position());
    float h = viewSize(), w = h * aspect();
    return {(local.x / w + 1) * 0.5f, (local.y / h + 1) * 0.5f};
}

// Flips y: pixel row 0 is the top of the screen and becomes viewport y 1.
Vector2 Camera::ScreenToViewportPoint(Vector2 s) const {
    return {s.x / static_cast<float>(pixelWidth()), 1 - s.y / static_cast<float>(pixelHeight())};
}

Vector2 Camera::ViewportToScreenPoint(Vector2 v) const {
    return {v.x * static_cast<float>(pixelWidth()), (1 - v.y) * static_cast<float>(pixelHeight())};
}

Vector3 Camera::ScreenToWorldPoint(const Vector2& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}
Vector2 Camera::WorldToScreenPoint(const Vector3& w) const {
    return ViewportToScreenPoint(WorldToViewportPoint(w));
}

// The three measures have different scales and origins, so distances compare only when taken with
// the same mode. Default shares the orthographic path at the end.
float Camera::SortDistance(Vector3 world) const {
    if (transparencySortMode == TransparencySortMode::CustomAxis)
        return Vector3::Dot(world, transparencySortAxis.Normalized());
    // Orthographic (the default for a 2D camera): depth along the view direction.
    Vector3 forward = transform().rotation() * Vector3::forward();
    if (transparencySortMode == TransparencySortMode::Perspective)
        return Vector3::Distance(world, transform().position());
    return Vector3::Dot(world - transform().position(), forward);
}

RONDO_REGISTER(Camera);

}  // namespace engine
