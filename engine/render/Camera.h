#pragma once
// An orthographic 2D camera. The enabled camera marked `mainCamera` that was enabled first is
// the main camera; it serves input's screen <-> world mapping while it is enabled.
//
// Screen pixels have y growing downwards (as the platform reports pointers); viewport
// coordinates run 0..1 from the bottom-left corner.

#include "engine/core/Behaviour.h"
#include "engine/input/ScreenMapping.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };
enum class TransparencySortMode { Default, Perspective, Orthographic, CustomAxis };

template <>
struct EnumNames<CameraClearFlags> {
    static const std::vector<std::pair<const char*, CameraClearFlags>>* Table();
};
template <>
struct EnumNames<TransparencySortMode> {
    static const std::vector<std::pair<const char*, TransparencySortMode>>* Table();
};

class Camera final : public Behaviour, public IScreenMapping {
    RONDO_OBJECT(Camera, Behaviour)
public:
    Camera() = default;
    ~Camera() override;

    // The main camera, or nullptr.
    static Camera* main();
    // Every enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    float orthographicSize = 5;  // world units from the centre to the top edge
    // The size the camera draws with: orthographicSize kept within a range that maps every
    // point to a finite pixel (a warning says so when the camera is enabled).
    static constexpr float MIN_ORTHOGRAPHIC_SIZE = 0.01f, MAX_ORTHOGRAPHIC_SIZE = 100000;
    float viewSize() const;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    TransparencySortMode transparencySortMode = TransparencySortMode::Default;
    Vector3 transparencySortAxis{0, 0, 1};
    float depth = 0;  // cameras draw in ascending depth
    bool mainCamera = true;

    int pixelWidth() const override;
    int pixelHeight() const override;
    float aspect() const;
    // World units covered by one screen pixel.
    float unitsPerPixel() const;
    // The world rectangle the camera sees.
    Rect worldRect() const;

    Vector3 ScreenToWorldPoint(const Vector2& screenPixels) const override;
    Vector2 WorldToScreenPoint(const Vector3& world) const override;
    Vector3 ViewportToWorldPoint(Vector2 viewport) const;
    Vector2 WorldToViewportPoint(Vector3 world) const;
    Vector2 ScreenToViewportPoint(Vector2 screenPixels) const;
    Vector2 ViewportToScreenPoint(Vector2 viewport) const;

    // Distance used to order renderers of equal layer and order: farther draws first.
    float SortDistance(Vector3 world) const;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder& t);

private:
    void Unlist();
};

}  // namespace engine
