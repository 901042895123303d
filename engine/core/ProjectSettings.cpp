#include "engine/core/ProjectSettings.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/InputFile.h"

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
    static const char* KNOWN[] = {"fixedStep",     "maximumDeltaTime",
                                  "layers",        "layerCollisionMatrix",
                                  "sortingLayers", "audio",
                                  "dragThreshold", "physics",
                                  "render",        "input"};
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (auto* k : KNOWN) known |= key == k;
        if (!known) return fail(key, "unknown field");
    }
    const char* at = "?";  // the field being read, for a type error's message
    try {
        if (j.contains("fixedStep")) {
            at = "fixedStep";
            fixedStep = j["fixedStep"].get<double>();
            if (!(fixedStep >= MIN_FIXED_STEP && fixedStep <= MAX_FIXED_STEP))
                return fail("fixedStep", "expected seconds from 0.0001 to 1");
        }
        if (j.contains("maximumDeltaTime")) {
            at = "maximumDeltaTime";
            maximumDeltaTime = j["maximumDeltaTime"].get<double>();
            if (!(maximumDeltaTime >= fixedStep && maximumDeltaTime <= 10))
                return fail("maximumDeltaTime", "expected seconds from the fixed step to 10");
        }
        if (j.contains("dragThreshold")) {
            at = "dragThreshold";
            dragThreshold = j["dragThreshold"].get<float>();
            if (!(dragThreshold >= 0 && dragThreshold <= 10000))
                return fail("dragThreshold", "expected pixels from 0 to 10000");
        }
        if (j.contains("layers")) {
            at = "layers";
            auto& l = j["layers"];
            if (!l.is_array() || l.size() > LAYER_COUNT)
                return fail("layers", "expected a list of at most 32 names");
            for (size_t i = 0; i < l.size(); ++i) layers[i] = l[i].get<std::string>();
        }
        if (j.contains("sortingLayers")) {
            at = "sortingLayers";
            sortingLayers = j["sortingLayers"].get<std::vector<std::string>>();
            if (sortingLayers.empty()) sortingLayers = {"Default"};
        }
        if (j.contains("layerCollisionMatrix")) {
            at = "layerCollisionMatrix";
            // {"Ball": ["Block", "Slider"], ...}: only the listed pairs collide.
            auto& m = j["layerCollisionMatrix"];
            if (!m.is_object()) return fail("layerCollisionMatrix", "expected {layer: [layers]}");
            collisionMatrix.fill(0);
            for (auto& [name, others] : m.items()) {
                int a = NameToLayer(name);
                if (a < 0) return fail("layerCollisionMatrix", "unknown layer '" + name + "'");
                for (auto& o : others) {
                    int b = NameToLayer(o.get<std::string>());
                    if (b < 0)
                        return fail("layerCollisionMatrix",
                                    "unknown layer '" + o.get<std::string>() + "'");
                    SetLayersCollide(a, b, true);
                }
            }
        }
        if (int ignored = NameToLayer("Ignore Raycast"); ignored >= 0) eventMask = ~(1u << ignored);
        if (j.contains("input")) {
            const auto& in = j.at("input");
            if (!in.is_object()) return fail("input", "expected an object");
            for (auto& [key, value] : in.items())
                if (key != "eventMask") return fail("input." + key, "unknown field");
            if (in.contains("eventMask")) {
                const auto& m = in.at("eventMask");
                if (!m.is_array()) return fail("input.eventMask", "expected a list of layer names");
                eventMask = 0;
                for (size_t i = 0; i < m.size(); ++i) {
                    const auto& name = m.at(i);
                    int layer = name.is_string() ? NameToLayer(name.get<std::string>()) : -1;
                    if (layer < 0)
                        return fail("input.eventMask", "unknown layer " + JsonExcerpt(name));
                    eventMask |= 1u << layer;
                }
            }
        }
        if (j.contains("audio")) {
            at = "audio";
            auto& a = j["audio"];
            if (!a.is_object()) return fail("audio", "expected an object");
            // Whole numbers only: a fraction or a huge number would not convert to an int.
            auto whole = [&](const char* key, int& out) {
                if (!a.contains(key)) return true;
                const auto& v = a[key];
                if (!v.is_number_integer() || v.get<long long>() < 0 ||
                    v.get<long long>() > 1000000)
                    return false;
                out = v.get<int>();
                return true;
            };
            if (!whole("sampleRate", audio.sampleRate) ||
                !whole("dspBufferSize", audio.dspBufferSize) ||
                !whole("realVoices", audio.realVoices) ||
                !whole("virtualVoices", audio.virtualVoices))
                return fail("audio",
                            "expected whole numbers for sampleRate, dspBufferSize, realVoices and "
                            "virtualVoices");
            audio.mixerLead = a.value("mixerLead", audio.mixerLead);
            if (!(audio.mixerLead >= 0 && audio.mixerLead <= 1))
                return fail("audio", "mixerLead must be from 0 to 1 second");
            if (a.contains("masterCeiling"))
                audio.masterCeiling = a["masterCeiling"].is_number()
                                          ? a["masterCeiling"].get<float>()
                                          : std::numeric_limits<float>::quiet_NaN();
            if (!(audio.masterCeiling >= -12 && audio.masterCeiling <= 0))
                return fail("audio", "masterCeiling must be from -12 to 0 dBFS");
            audio.speakerMode = a.value("speakerMode", audio.speakerMode);
            if (audio.sampleRate < 8000 || audio.sampleRate > 192000 || audio.dspBufferSize < 16 ||
                audio.dspBufferSize > 16384)
                return fail("audio",
                            "expected a sample rate from 8000 to 192000 Hz and a buffer of 16 to "
                            "16384 frames");
            if (audio.realVoices < 1 || audio.realVoices > 4096 || audio.virtualVoices < 0 ||
                audio.virtualVoices > 65536)
                return fail("audio",
                            "expected 1 to 4096 real voices and 0 to 65536 virtual voices");
        }
    } catch (const std::exception& e) {
        return fail(at, e.what());
    }
    return true;
}

int ProjectSettings::NameToLayer(std::string_view name) const {
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (!layers[static_cast<size_t>(i)].empty() && layers[static_cast<size_t>(i)] == name)
            return i;
    return -1;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= LAYER_COUNT || b >= LAYER_COUNT) return false;
    return (collisionMatrix[static_cast<size_t>(a)] >> b) & 1u;
}

void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    auto set = [&](int x, int y) {
        if (collide)
            collisionMatrix[static_cast<size_t>(x)] |= 1u << y;
        else
            collisionMatrix[static_cast<size_t>(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

int ProjectSettings::SortingLayerOrder(std::string_view name) const {
    for (size_t i = 0; i < sortingLayers.size(); ++i)
        if (sortingLayers[i] == name) return static_cast<int>(i);
    return -1;
}

int LayerMask::NameToLayer(std::string_view name) {
    return Engine::Current().settings().NameToLayer(name);
}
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
