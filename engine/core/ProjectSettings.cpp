/*
 * Turns project.json into range-checked settings and answers layer questions from them. Parse
 * fills a copy of the current settings through ParseFields, which runs the section readers in a
 * fixed order and stops at the first failure. Layers are read before the collision matrix and the
 * input mask, since both look names up in them. LayerMask and SortingLayer hold nothing themselves
 * and ask the settings of the current engine.
 */
#include "engine/core/ProjectSettings.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/AssetDatabase.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Reflection.h"

namespace engine {

// One layer has a name at first; the other 31 slots stay empty, and NameToLayer passes over them.
ProjectSettings::ProjectSettings() {
    layers[0] = "Default";
    collisionMatrix.fill(0xFFFFFFFFu);
}

bool ProjectSettings::Load(const std::string& path, std::string& error) {
    Json j;
    if (!ContentLoader::ParseFile(path, j, error)) return false;
    return Parse(j, path, error);
}

// The static empty object gives the returned reference something to refer to before a file is
// read. Copies of the settings share one constant document through _raw.
const nlohmann::json& ProjectSettings::raw() const {
    static const nlohmann::json empty = nlohmann::json::object();
    return _raw ? *_raw : empty;
}

namespace {

// project.json's fields, known by their readers below; "physics" and "render" are read by their
// modules from raw().
constexpr const char* KNOWN_FIELDS[] = {"fixedStep",     "maximumDeltaTime",
                                        "layers",        "layerCollisionMatrix",
                                        "sortingLayers", "audio",
                                        "dragThreshold", "physics",
                                        "render",        "input"};

// The field `key` of `j` (of the field `parent`, when given), when there, into `v` with the
// content loader's reader of its type. False, the error in `ctx`, when it is not a T.
template <class T>
bool ReadField(const Json& j, const std::string& key, T& v, LoadContext& ctx,
               const std::string& parent = "") {
    // An absent field is a success that leaves `v` as it was.
    const Json* value = JsonMember(j, key.c_str());
    if (!value) return true;
    ctx.fieldName = parent.empty() ? key : parent + "." + key;
    // The typed readers return nothing, so a failure is recognised by the error list having grown.
    const size_t errors = ctx.errors.size();
    FieldTraits<T>::Read(v, *value, ctx);
    return ctx.errors.size() == errors;
}

// `v` from `lo` to `hi`, else the error "expected `expected`" at `field`.
template <class T>
bool InRange(T v, T lo, T hi, const char* field, const char* expected, LoadContext& ctx) {
    // Both ends are allowed. A NaN fails both comparisons and so is refused.
    if (v >= lo && v <= hi) return true;
    ctx.fieldName = field;
    ctx.Error(std::string("expected ") + expected);
    return false;
}

// A root field read as ReadField does and, when there, held from `lo` to `hi`.
template <class T>
bool ReadInRange(const Json& j, const char* key, T& v, T lo, T hi, const char* expected,
                 LoadContext& ctx) {
    if (!ReadField(j, key, v, ctx)) return false;
    // The range is applied to a value given in the file; one kept from before is not tested again.
    return !JsonMember(j, key) || InRange(v, lo, hi, key, expected, ctx);
}

}  // namespace

// These names are the keys accepted inside "audio"; the ranges are tested afterwards in
// ParseAudio.
void AudioSettings::Reflect(StructBuilder<AudioSettings>& b) {
    b.Field("sampleRate", &AudioSettings::sampleRate)
        .Field("dspBufferSize", &AudioSettings::dspBufferSize)
        .Field("mixerLead", &AudioSettings::mixerLead)
        .Field("realVoices", &AudioSettings::realVoices)
        .Field("virtualVoices", &AudioSettings::virtualVoices)
        .Field("speakerMode", &AudioSettings::speakerMode)
        .Field("masterCeiling", &AudioSettings::masterCeiling);
}

bool ProjectSettings::Parse(const nlohmann::json& j, const std::string& file, std::string& error) {
    // Settings name no assets: the readers get a database of none.
    AssetDatabase noAssets("");
    LoadContext ctx(noAssets, file);
    ProjectSettings read = *this;  // all or nothing: a bad file keeps these settings
    if (!read.ParseFields(j, ctx)) {
        // front() needs at least one entry, so every path in the section readers that returns
        // false must record an error first.
        error = ctx.errors.front();
        return false;
    }
    *this = std::move(read);
    return true;
}

bool ProjectSettings::ParseFields(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.fieldName = "(root)";
        ctx.Error("expected an object");
        return false;
    }
    // Set on Parse's copy before the checks below, so it reaches the real settings together with
    // the other fields or not at all.
    _raw = std::make_shared<const nlohmann::json>(j);
    for (auto& [key, value] : j.items()) {
        // A misspelt key is reported instead of being silently ignored. A new root field has to be
        // added to KNOWN_FIELDS as well as to a reader.
        if (std::find(std::begin(KNOWN_FIELDS), std::end(KNOWN_FIELDS), key) ==
            std::end(KNOWN_FIELDS)) {
            ctx.fieldName = key;
            ctx.Error("unknown field");
            return false;
        }
    }
    // fixedStep comes first because it is the lower limit of maximumDeltaTime: with a fixedStep of
    // 0.05, a maximumDeltaTime of 0.04 is refused.
    return ReadInRange(j, "fixedStep", fixedStep, MIN_FIXED_STEP, MAX_FIXED_STEP,
                       "seconds from 0.0001 to 1", ctx) &&
           ReadInRange(j, "maximumDeltaTime", maximumDeltaTime, fixedStep, 10.0,
                       "seconds from the fixed step to 10", ctx) &&
           ReadInRange(j, "dragThreshold", dragThreshold, 0.0f, 10000.0f, "pixels from 0 to 10000",
                       ctx) &&
           ParseLayers(j, ctx) && ParseCollisionMatrix(j, ctx) && ParseInput(j, ctx) &&
           ParseAudio(j, ctx);
}

bool ProjectSettings::ParseLayers(const Json& j, LoadContext& ctx) {
    std::vector<std::string> names;
    if (!ReadField(j, "layers", names, ctx)) return false;
    // The copy below writes into a fixed array of 32, so a longer list has to stop here.
    if (names.size() > LAYER_COUNT) {
        ctx.fieldName = "layers";
        ctx.Error("expected a list of at most 32 names");
        return false;
    }
    // A name's position in the list is its layer number. Slots past the end of the list keep their
    // names, and an absent list changes none.
    std::copy(names.begin(), names.end(), layers.begin());
    if (!ReadField(j, "sortingLayers", sortingLayers, ctx)) return false;
    // An empty list is replaced, so there is at least one sorting layer.
    if (sortingLayers.empty()) sortingLayers = {"Default"};
    return true;
}

bool ProjectSettings::ParseCollisionMatrix(const Json& j, LoadContext& ctx) {
    // {"Ball": ["Block", "Slider"], ...}: only the listed pairs collide.
    const Json* m = JsonMember(j, "layerCollisionMatrix");
    if (!m) return true;
    ctx.fieldName = "layerCollisionMatrix";
    if (!m->is_object()) {
        ctx.Error("expected {layer: [layers]}");
        return false;
    }
    // Once a matrix is given, the all-pairs default is dropped and pairs are added one by one.
    // Without a matrix, the return above keeps the earlier pairs.
    collisionMatrix.fill(0);
    for (auto& [name, others] : m->items()) {
        std::vector<std::string> names;
        const int a = NameToLayer(name);
        ctx.fieldName = "layerCollisionMatrix";
        if (a < 0) {
            ctx.Error("unknown layer '" + name + "'");
            return false;
        }
        if (!ReadField(*m, name, names, ctx, "layerCollisionMatrix")) return false;
        // ReadField left the name at, say, "layerCollisionMatrix.Ball"; an unknown name in the
        // list is reported at the matrix itself.
        ctx.fieldName = "layerCollisionMatrix";
        for (const std::string& other : names) {
            const int b = NameToLayer(other);
            if (b < 0) {
                ctx.Error("unknown layer '" + other + "'");
                return false;
            }
            // Sets both directions, so a pair need be listed under just one of its layers. With
            // Ball as 1 and Block as 2, row 1 gains bit 2 and row 2 gains bit 1.
            SetLayersCollide(a, b, true);
        }
    }
    return true;
}

bool ProjectSettings::ParseInput(const Json& j, LoadContext& ctx) {
    // Done before looking for "input", so the default holds when that section is absent. If the
    // layer is number 2, the mask becomes 0xFFFFFFFB.
    if (int ignored = NameToLayer("Ignore Raycast"); ignored >= 0) eventMask = ~(1u << ignored);
    const Json* in = JsonMember(j, "input");
    if (!in) return true;
    ctx.fieldName = "input";
    if (!in->is_object()) {
        ctx.Error("expected an object");
        return false;
    }
    for (auto& [key, value] : in->items()) {
        if (key == "eventMask") continue;
        ctx.fieldName = "input." + key;
        ctx.Error("unknown field");
        return false;
    }
    std::vector<std::string> names;
    if (!JsonMember(*in, "eventMask")) return true;
    if (!ReadField(*in, "eventMask", names, ctx, "input")) return false;
    ctx.fieldName = "input.eventMask";
    // A given list replaces the default mask entirely; an empty list leaves no layer receiving
    // events.
    eventMask = 0;
    for (const std::string& name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            ctx.Error("unknown layer \"" + name + "\"");
            return false;
        }
        eventMask |= 1u << layer;
    }
    return true;
}

bool ProjectSettings::ParseAudio(const Json& j, LoadContext& ctx) {
    // A reference, not a copy: the range checks must see what ReadField has just written. They
    // also run on the values in place when "audio" is absent.
    const AudioSettings& a = audio;
    return ReadField(j, "audio", audio, ctx) &&
           InRange(a.sampleRate, 8000, 192000, "audio.sampleRate",
                   "a sample rate from 8000 to 192000 Hz", ctx) &&
           InRange(a.dspBufferSize, 16, 16384, "audio.dspBufferSize",
                   "a buffer of 16 to 16384 frames", ctx) &&
           InRange(a.mixerLead, 0.0, 1.0, "audio.mixerLead", "seconds from 0 to 1", ctx) &&
           InRange(a.realVoices, 1, 4096, "audio.realVoices", "1 to 4096 voices", ctx) &&
           InRange(a.virtualVoices, 0, 65536, "audio.virtualVoices", "0 to 65536 voices", ctx) &&
           InRange(a.masterCeiling, -12.0f, 0.0f, "audio.masterCeiling", "dBFS from -12 to 0", ctx);
}

// Empty slots are skipped so that an empty name matches no layer. If a name occurs twice, the
// lower number wins.
int ProjectSettings::NameToLayer(std::string_view name) const {
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (!layers[static_cast<size_t>(i)].empty() && layers[static_cast<size_t>(i)] == name)
            return i;
    return -1;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
    // Keeps the array index and the shift within 32; layers out of range collide with nothing.
    if (a < 0 || b < 0 || a >= LAYER_COUNT || b >= LAYER_COUNT) return false;
    return (collisionMatrix[static_cast<size_t>(a)] >> b) & 1u;
}

// Writes both rows so that the matrix stays symmetric and LayersCollide(a, b) equals
// LayersCollide(b, a). Both numbers must be from 0 to 31, as they serve directly as index and
// shift.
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
// Unknown names add no bit. With Ball as 3 and Block as 4, the two names give 8 + 16 = 24.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

// An unknown name gets the same answer as the first layer; SortingLayerOrder tells them apart with
// -1.
int SortingLayer::GetLayerValueFromName(std::string_view name) {
    int order = Engine::Current().settings().SortingLayerOrder(name);
    return order < 0 ? 0 : order;
}

}  // namespace engine
