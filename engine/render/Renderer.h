#pragma once
// The base of everything drawn in the world: sorting layer and order, material, enable flag
// and world bounds. Enabled renderers are listed for the render system; it asks each to
// advance (trails, particles) once per frame and to draw for every camera that sees it.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

namespace detail {
struct RendererList;
}

class RenderContext;

// How a renderer's colours meet what is already drawn.
enum class RenderMaterial { Normal, Additive };

template <>
struct EnumNames<RenderMaterial> {
    static const std::vector<std::pair<const char*, RenderMaterial>>* Table();
};

class Renderer : public Behaviour {
    RONDO_OBJECT(Renderer, Behaviour)
public:
    Renderer();
    ~Renderer() override;

    const std::string& sortingLayerName() const { return _sortingLayerName; }
    void SetSortingLayerName(std::string name);
    // Position of the sorting layer in the project's order (unknown names sort as 0).
    int sortingLayerValue() const;
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    RenderMaterial material() const { return _material; }
    void SetMaterial(RenderMaterial m) { _material = m; }

    // World-space axis-aligned bounds of what is drawn.
    virtual Bounds bounds() const = 0;
    // Once per frame before drawing, on scaled time.
    virtual void Advance(double /*deltaTime*/) {}
    virtual void Render(RenderContext& ctx) = 0;

    // Creation serial: the last tie-breaker of the draw order, so sorting is total and stable.
    uint64_t serial() const { return _serial; }

    // Every enabled renderer, in the order they were enabled.
    static const std::vector<Renderer*>& enabledRenderers();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder& t);

private:
    friend struct detail::RendererList;
    void Unlist();
    std::string _sortingLayerName = "Default";
    mutable int _layerValue = -1;  // resolved lazily; -1 unresolved
    int _sortingOrder = 0;
    RenderMaterial _material = RenderMaterial::Normal;
    uint64_t _serial;
    int _slot = -1;
};

}  // namespace engine
