#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"

namespace engine {

// The running engine's enabled renderers, in enable order, and its creation serials. A renderer
// still listed when its engine goes is told so, so that it never reaches into the next engine's
// list.
struct detail::RendererList {
    std::vector<Renderer*> list;
    uint64_t nextSerial = 1;
    RendererList() = default;
    RendererList(const RendererList&) = delete;
    RendererList& operator=(const RendererList&) = delete;
    ~RendererList() {
        for (Renderer* r : list) r->_slot = -1;
    }
};

namespace {
detail::RendererList& Listed() {
    return Engine::Current().Local<detail::RendererList>();
}
}  // namespace

const std::vector<std::pair<const char*, RenderMaterial>>* EnumNames<RenderMaterial>::Table() {
    static const std::vector<std::pair<const char*, RenderMaterial>> t{
        {"Normal", RenderMaterial::Normal}, {"Additive", RenderMaterial::Additive}};
    return &t;
}

void Renderer::Reflect(TypeBuilder& t) {
    t.Field("sortingLayer", &Renderer::_sortingLayerName)
        .Field("order", &Renderer::_sortingOrder)
        .Field("material", &Renderer::_material);
}

// Made with no engine running (never drawn so): serial 0.
Renderer::Renderer() : _serial(Engine::HasCurrent() ? Listed().nextSerial++ : 0) {}
Renderer::~Renderer() {
    Unlist();
}

void Renderer::SetSortingLayerName(std::string name) {
    _sortingLayerName = std::move(name);
    _layerValue = -1;
}

int Renderer::sortingLayerValue() const {
    if (_layerValue < 0) {
        int v = Engine::HasCurrent()
                    ? Engine::Current().settings().SortingLayerOrder(_sortingLayerName)
                    : 0;
        _layerValue = v < 0 ? 0 : v;
    }
    return _layerValue;
}

const std::vector<Renderer*>& Renderer::enabledRenderers() {
    static const std::vector<Renderer*> none;
    return Engine::HasCurrent() ? Listed().list : none;
}

void Renderer::OnEnable() {
    if (_slot >= 0) return;
    _layerValue = -1;  // content may have set the name directly
    auto& list = Listed().list;
    _slot = static_cast<int>(list.size());
    list.push_back(this);
}

void Renderer::OnDisable() {
    Unlist();
}

void Renderer::Unlist() {
    if (_slot < 0 || !Engine::HasCurrent()) return;
    auto& list = Listed().list;
    // Keep the enable order: renderers of equal keys must not swap places between frames.
    list.erase(list.begin() + _slot);
    for (size_t i = static_cast<size_t>(_slot); i < list.size(); ++i)
        list[i]->_slot = static_cast<int>(i);
    _slot = -1;
}

}  // namespace engine
