#pragma once
// Project settings (content/project.json): fixed step, layers, sorting layers, the layer
// collision matrix, audio configuration, input thresholds. Modules read their own sections
// from `raw()`.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class LoadContext;
template <class S>
class StructBuilder;

struct AudioSettings {
    int sampleRate = 48000;
    int dspBufferSize = 512;
    // With a sound device, how far the game's DSP instants run ahead of the mixer: a frame at
    // 30 fps plus a fixed step, so that notes found in any step of a slow frame are still ahead.
    double mixerLead = 0.06;
    int realVoices = 32;
    int virtualVoices = 512;
    std::string speakerMode = "Stereo";
    // The master limiter's ceiling in dBFS (-12..0). It limits sample peaks; a ceiling half a
    // decibel under the true-peak limit leaves room for the peaks between samples.
    float masterCeiling = -1.0f;

    static void Reflect(StructBuilder<AudioSettings>& b);
};

struct ProjectSettings {
    static constexpr int LAYER_COUNT = 32;

    // A fixed step outside this range is refused: shorter ones would take a frame forever.
    static constexpr double MIN_FIXED_STEP = 0.0001, MAX_FIXED_STEP = 1;
    double fixedStep = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    std::array<std::string, LAYER_COUNT> layers{};
    // Bit j of collisionMatrix[i]: layers i and j report contacts. Default: all pairs.
    std::array<uint32_t, LAYER_COUNT> collisionMatrix{};
    std::vector<std::string> sortingLayers{"Default"};
    AudioSettings audio;
    float dragThreshold = 10;  // pixels
    // Layers whose colliders receive pointer events ("input": {"eventMask": [names]}); all but
    // "Ignore Raycast" when not given.
    uint32_t eventMask = 0xFFFFFFFFu;

    ProjectSettings();
    // Reads `path`; on a problem fills `error` ("file: field 'name': message", the first
    // problem) and changes no setting.
    bool Load(const std::string& path, std::string& error);
    bool Parse(const nlohmann::json& j, const std::string& file, std::string& error);

    int NameToLayer(std::string_view name) const;  // -1 when unknown
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    int SortingLayerOrder(std::string_view name) const;  // position, -1 when unknown

    // The whole project.json as read (an empty object before Load or Parse).
    const nlohmann::json& raw() const;

private:
    // Each field with the content loader's field readers, then in range; false at the first
    // problem, its error in `ctx`.
    bool ParseFields(const nlohmann::json& j, LoadContext& ctx);
    bool ParseLayers(const nlohmann::json& j, LoadContext& ctx);  // and the sorting layers
    bool ParseCollisionMatrix(const nlohmann::json& j, LoadContext& ctx);
    bool ParseInput(const nlohmann::json& j, LoadContext& ctx);
    bool ParseAudio(const nlohmann::json& j, LoadContext& ctx);

    std::shared_ptr<const nlohmann::json> _raw;
};

// Layer names and masks, through the running engine's settings.
class LayerMask {
public:
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

class SortingLayer {
public:
    // The position of the layer in the drawing order (0 first), or 0 when unknown.
    static int GetLayerValueFromName(std::string_view name);
    static int NameToID(std::string_view name) { return GetLayerValueFromName(name); }
};

}  // namespace engine
