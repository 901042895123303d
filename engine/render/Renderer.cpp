#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
std::vector<Renderer*>& Listed() {
    static std::vector<Renderer*> list;
    return list;
}
uint64_t g_nextSerial = 1;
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

Renderer::Renderer() : _serial(g_nextSerial++) {}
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
    return Listed();
}

void Renderer::OnEnable() {
    if (_slot >= 0) return;
    _layerValue = -1;  // content may have set the name directly
    _slot = static_cast<int>(Listed().size());
    Listed().push_back(this);
}

void Renderer::OnDisable() {
    Unlist();
}

void Renderer::Unlist() {
    if (_slot < 0) return;
    auto& list = Listed();
    // Keep the enable order: renderers of equal keys must not swap places between frames.
    list.erase(list.begin() + _slot);
    for (size_t i = static_cast<size_t>(_slot); i < list.size(); ++i)
        list[i]->_slot = static_cast<int>(i);
    _slot = -1;
}

}  // namespace engine
