#pragma once
// Screen pixels <-> world units. The main camera provides it once the renderer runs; until a
// camera registers, a fixed orthographic mapping stands in (1280 x 720 pixels, 5 units from the
// centre to the top edge, world origin at the screen centre). Screen y grows downwards.

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class IScreenMapping {
public:
    virtual ~IScreenMapping() = default;
    virtual Vector3 ScreenToWorldPoint(const Vector2& screenPixels) const = 0;
    virtual Vector2 WorldToScreenPoint(const Vector3& world) const = 0;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
};

class FixedOrthographicMapping final : public IScreenMapping {
public:
    FixedOrthographicMapping(int width = 1280, int height = 720, float orthographicSize = 5)
        : _width(width), _height(height), _size(orthographicSize) {}
    Vector3 ScreenToWorldPoint(const Vector2& p) const override {
        float unitsPerPixel = 2 * _size / static_cast<float>(_height);
        return {(p.x - HalfWidth()) * unitsPerPixel, (HalfHeight() - p.y) * unitsPerPixel, 0};
    }
    Vector2 WorldToScreenPoint(const Vector3& w) const override {
        float pixelsPerUnit = static_cast<float>(_height) / (2 * _size);
        return {w.x * pixelsPerUnit + HalfWidth(), HalfHeight() - w.y * pixelsPerUnit};
    }
    int pixelWidth() const override { return _width; }
    int pixelHeight() const override { return _height; }

private:
    float HalfWidth() const { return static_cast<float>(_width) * 0.5f; }
    float HalfHeight() const { return static_cast<float>(_height) * 0.5f; }

    int _width, _height;
    float _size;
};

class ScreenMapping {
public:
    // The main camera's mapping, or the fixed one.
    static const IScreenMapping& Main() {
        const IScreenMapping* main = MainOrNull();
        return main ? *main : Fallback();
    }
    // A camera registers itself when it becomes the main camera and clears it when it goes. It
    // is the running engine's: the next engine starts with none.
    static void SetMain(const IScreenMapping* mapping) {
        if (Engine::HasCurrent()) Engine::Current().Local<MainMapping>().mapping = mapping;
    }
    static const IScreenMapping* MainOrNull() {
        return Engine::HasCurrent() ? Engine::Current().Local<MainMapping>().mapping : nullptr;
    }
    static const IScreenMapping& Fallback() {
        static const FixedOrthographicMapping fallback;
        return fallback;
    }

private:
    struct MainMapping {
        const IScreenMapping* mapping = nullptr;
    };
};

}  // namespace engine
