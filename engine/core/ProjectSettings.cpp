#include "engine/core/ProjectSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"

namespace engine {

ProjectSettings::ProjectSettings() {
    layers[0] = "Default";
    collisionMatrix.fill(0xFFFFFFFFu);
}

bool ProjectSettings::Load(const std::string& path, std::string& error) {
    Json j;
    if (!ContentLoader::ParseFile(path, j, error)) return false;
    return Parse(j, path, error);
}

const nlohmann::json& ProjectSettings::raw() const {
    static const nlohmann::json empty = nlohmann::json::object();
    return _raw ? *_raw : empty;
}

bool ProjectSettings::Parse(const nlohmann::json& j, const std::string& file, std::string& error) {
    auto fail = [&](const std::string& field, const std::string& msg) {
        error = file + ": field '" + field + "': " + msg;
        return false;
    };
    if (!j.is_object()) return fail("(root)", "expected an object");
    _raw = std::make_shared<const nlohmann::json>(j);
    static const char* KNOWN[] = {"fixedStep", "maximumDeltaTime", "layers", "layerCollisionMatrix",
                                  "sortingLayers", "audio", "dragThreshold", "physics", "render", "input"};
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (auto* k : KNOWN) known |= key == k;
        if (!known) return fail(key, "unknown field");
    }
    try {
        if (j.contains("fixedStep")) {
            fixedStep = j["fixedStep"].get<double>();
            if (!(fixedStep > 0)) return fail("fixedStep", "must be greater than 0");
        }
        if (j.contains("maximumDeltaTime")) maximumDeltaTime = j["maximumDeltaTime"].get<double>();
        if (j.contains("dragThreshold")) dragThreshold = j["dragThreshold"].get<float>();
        if (j.contains("layers")) {
            auto& l = j["layers"];
            if (!l.is_array() || l.size() > LAYER_COUNT) return fail("layers", "expected a list of at most 32 names");
            for (size_t i = 0; i < l.size(); ++i) layers[i] = l[i].get<std::string>();
        }
        if (j.contains("sortingLayers")) {
            sortingLayers = j["sortingLayers"].get<std::vector<std::string>>();
            if (sortingLayers.empty()) sortingLayers = {"Default"};
        }
        if (j.contains("layerCollisionMatrix")) {
            // {"Ball": ["Block", "Slider"], ...}: only the listed pairs collide.
            auto& m = j["layerCollisionMatrix"];
            if (!m.is_object()) return fail("layerCollisionMatrix", "expected {layer: [layers]}");
            collisionMatrix.fill(0);
            for (auto& [name, others] : m.items()) {
                int a = NameToLayer(name);
                if (a < 0) return fail("layerCollisionMatrix", "unknown layer '" + name + "'");
                for (auto& o : others) {
                    int b = NameToLayer(o.get<std::string>());
                    if (b < 0) return fail("layerCollisionMatrix", "unknown layer '" + o.get<std::string>() + "'");
                    SetLayersCollide(a, b, true);
                }
            }
        }
        if (j.contains("audio")) {
            auto& a = j["audio"];
            audio.sampleRate = a.value("sampleRate", audio.sampleRate);
            audio.dspBufferSize = a.value("dspBufferSize", audio.dspBufferSize);
            audio.realVoices = a.value("realVoices", audio.realVoices);
            audio.virtualVoices = a.value("virtualVoices", audio.virtualVoices);
            audio.speakerMode = a.value("speakerMode", audio.speakerMode);
            if (audio.sampleRate < 8000 || audio.dspBufferSize < 16) return fail("audio", "sample rate or buffer size out of range");
        }
    } catch (const std::exception& e) {
        return fail("?", e.what());
    }
    return true;
}

int ProjectSettings::NameToLayer(std::string_view name) const {
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (!layers[static_cast<size_t>(i)].empty() && layers[static_cast<size_t>(i)] == name) return i;
    return -1;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= LAYER_COUNT || b >= LAYER_COUNT) return false;
    return (collisionMatrix[static_cast<size_t>(a)] >> b) & 1u;
}

void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    auto set = [&](int x, int y) {
        if (collide) collisionMatrix[static_cast<size_t>(x)] |= 1u << y;
        else collisionMatrix[static_cast<size_t>(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

int ProjectSettings::SortingLayerOrder(std::string_view name) const {
    for (size_t i = 0; i < sortingLayers.size(); ++i)
        if (sortingLayers[i] == name) return static_cast<int>(i);
    return -1;
}

int LayerMask::NameToLayer(std::string_view name) { return Engine::Current().settings().NameToLayer(name); }
std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= ProjectSettings::LAYER_COUNT) return "";
    return Engine::Current().settings().layers[static_cast<size_t>(layer)];
}
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    int order = Engine::Current().settings().SortingLayerOrder(name);
    return order < 0 ? 0 : order;
}

}  // namespace engine
