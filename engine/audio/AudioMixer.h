#pragma once
// The mixer asset: a tree of groups under "Master" whose volumes, in decibels, can be driven by
// exposed parameters at run time. Every source routes to one group; its level is the product of
// the linear gains from that group up to the root.
//
//   {"type": "AudioMixer",
//    "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volume": -3}],
//    "exposedParameters": [{"name": "Master Volume", "group": "Master"}]}
//
// A source names its group as "audio/Main.mixer.json#Music"; the path alone means Master.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AudioMixerGroup : public Asset {
    RONDO_OBJECT(AudioMixerGroup, Asset)
public:
    AudioMixerGroup() = default;
    // The linear gain of this group and its ancestors; read by the mixing thread.
    float effectiveGain() const { return _effectiveGain.load(std::memory_order_relaxed); }

private:
    friend class AudioMixer;
    std::atomic<float> _effectiveGain{1.0f};
    int _parent = -1;     // index in the mixer's group list
    float _volumeDb = 0;  // the asset's own value
    int _parameter = -1;  // the exposed parameter that drives this group, if any
};

class AudioMixer : public Asset {
    RONDO_OBJECT(AudioMixer, Asset)
public:
    struct GroupDef {
        std::string name;
        std::string parent;
        float volume = 0;  // dB
        static void Reflect(StructBuilder<GroupDef>& b) {
            b.Field("name", &GroupDef::name)
                .Field("parent", &GroupDef::parent)
                .Field("volume", &GroupDef::volume);
        }
    };
    struct ParameterDef {
        std::string name;
        std::string group;
        static void Reflect(StructBuilder<ParameterDef>& b) {
            b.Field("name", &ParameterDef::name).Field("group", &ParameterDef::group);
        }
    };

    std::vector<GroupDef> groups;
    std::vector<ParameterDef> exposedParameters;

    static void Reflect(TypeBuilder& t);
    void OnAfterLoad() override;

    // The group named `name` (the first one, usually "Master", when empty), or null.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;

    // Exposed parameters in decibels. False when no parameter has that name.
    bool SetFloat(std::string_view name, float valueDb);
    bool GetFloat(std::string_view name, float& valueDb) const;
    // Back to the value the asset itself gives the group.
    bool ClearFloat(std::string_view name);

private:
    struct Parameter {
        std::string name;
        int group = -1;
        bool overridden = false;
        float value = 0;
    };
    int ParameterIndex(std::string_view name) const;
    void UpdateGains();

    std::vector<std::shared_ptr<AudioMixerGroup>> _groups;
    std::vector<Parameter> _parameters;
};

// Decibels to a linear factor; -80 dB and below is silence.
float DecibelToGain(float db);

// "audio/Main.mixer.json#Effects": a group of a mixer asset, by path and group name.
template <>
struct FieldTraits<std::shared_ptr<AudioMixerGroup>, void> {
    static constexpr bool HAS_REFS = false;
    static void Read(std::shared_ptr<AudioMixerGroup>& group, const Json& j, LoadContext& ctx);
};

}  // namespace engine
