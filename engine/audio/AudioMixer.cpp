/*
 * Turns a mixer asset's group and parameter definitions into run-time groups and keeps one linear
 * gain per group up to date. OnAfterLoad builds both lists and links them by index; SetFloat and
 * ClearFloat then change a parameter's override and rerun UpdateGains. The results leave through
 * an atomic in each group, which is the one value here meant for the mixing thread, as the lists
 * carry no lock. The field reader at the end lets other content refer to a group by text.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"

namespace engine {

RONDO_REGISTER(AudioMixer);

float DecibelToGain(float db) {
    // The cut-off makes silence exact, since the formula alone would still give 0.0001 at -80 dB.
    // Above it, 20 dB is a factor of ten: 0 gives 1, -20 gives 0.1, and positive values amplify
    // without a limit.
    if (db <= -80.0f) return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(db) / 20.0));
}

void AudioMixer::Reflect(TypeBuilder& t) {
    t.Field("groups", &AudioMixer::groups)
        .Field("exposedParameters", &AudioMixer::exposedParameters);
}

void AudioMixer::OnAfterLoad() {
    _groups.clear();
    _parameters.clear();
    const std::string where = path().empty() ? name() : path();
    for (auto& def : groups) {
        auto g = std::make_shared<AudioMixerGroup>();
        g->SetName(def.name);
        g->_volumeDb = def.volume;
        _groups.push_back(std::move(g));
    }
    // A parent must stand earlier in the list, which rules out cycles and gives UpdateGains its
    // order. With Master at 0 and Music at 1, Music gets _parent 0; listed the other way round,
    // Music logs the error and keeps -1.
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].parent.empty()) continue;
        int parent = -1;
        // There is no break, so among earlier groups of the same name the last one wins, whereas
        // FindGroup returns the first.
        for (size_t k = 0; k < i; ++k)
            if (groups[k].name == groups[i].parent) parent = static_cast<int>(k);
        if (parent < 0)
            Debug::LogError(where + ": group '" + groups[i].name +
                            "', field 'parent': no earlier group named '" + groups[i].parent +
                            "'; it mixes straight to the output");
        _groups[i]->_parent = parent;
    }
    for (auto& def : exposedParameters) {
        Parameter p{def.name, -1, false, 0};
        for (size_t k = 0; k < _groups.size(); ++k)
            if (_groups[k]->name() == def.group) p.group = static_cast<int>(k);
        if (p.group < 0) {
            Debug::LogError(where + ": parameter '" + def.name +
                            "', field 'group': no group named '" + def.group + "'");
            // A skipped parameter never enters _parameters, so every stored one has a valid group
            // index, which GetFloat relies on.
            continue;
        }
        // The index is the size before the push, so it must be taken first. If two parameters name
        // one group, the later one drives it.
        _groups[static_cast<size_t>(p.group)]->_parameter = static_cast<int>(_parameters.size());
        _parameters.push_back(std::move(p));
    }
    // New groups start at gain 1 whatever their volume, so the gains have to be worked out before
    // anyone reads them.
    UpdateGains();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view groupName) const {
    if (groupName.empty()) return _groups.empty() ? nullptr : _groups.front();
    for (auto& g : _groups)
        if (g->name() == groupName) return g;
    return nullptr;
}

int AudioMixer::ParameterIndex(std::string_view parameterName) const {
    for (size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

bool AudioMixer::SetFloat(std::string_view parameterName, float valueDb) {
    int i = ParameterIndex(parameterName);
    // A value that is not finite is refused too, and the earlier setting stays. To mute, pass -80
    // or less rather than minus infinity.
    if (i < 0 || !std::isfinite(valueDb)) return false;
    _parameters[static_cast<size_t>(i)].overridden = true;
    _parameters[static_cast<size_t>(i)].value = valueDb;
    UpdateGains();
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameterName, float& valueDb) const {
    int i = ParameterIndex(parameterName);
    if (i < 0) return false;
    const Parameter& p = _parameters[static_cast<size_t>(i)];
    valueDb = p.overridden ? p.value : _groups[static_cast<size_t>(p.group)]->_volumeDb;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameterName) {
    int i = ParameterIndex(parameterName);
    if (i < 0) return false;
    _parameters[static_cast<size_t>(i)].overridden = false;
    UpdateGains();
    return true;
}

// Recomputes the whole tree, since a change to one group reaches all its descendants. With Master
// at -6 dB (0.501) and its child Music at -3 dB (0.708), Music ends at about 0.355, which is -9
// dB.
void AudioMixer::UpdateGains() {
    // Parents come before their children, so one pass in list order sees each parent's gain.
    std::vector<float> gains(_groups.size(), 1.0f);
    for (size_t i = 0; i < _groups.size(); ++i) {
        const AudioMixerGroup& g = *_groups[i];
        float db = g._volumeDb;
        // An override replaces the asset's volume; the two are not added.
        if (g._parameter >= 0 && _parameters[static_cast<size_t>(g._parameter)].overridden)
            db = _parameters[static_cast<size_t>(g._parameter)].value;
        float gain = DecibelToGain(db);
        if (g._parent >= 0) gain *= gains[static_cast<size_t>(g._parent)];
        gains[i] = gain;
        // Relaxed order is enough because each gain stands alone; a reader may briefly see a new
        // parent gain beside an old child gain.
        _groups[i]->_effectiveGain.store(gain, std::memory_order_relaxed);
    }
}

// Only a null value clears the field; each error path returns with the group as it was.
void FieldTraits<std::shared_ptr<AudioMixerGroup>, void>::Read(
    std::shared_ptr<AudioMixerGroup>& group, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        group.reset();
        return;
    }
    if (!j.is_string())
        return ContentFieldError(ctx, "expected \"mixer path#group\", got " + JsonExcerpt(j));
    std::string text = j.get<std::string>();
    size_t hash = text.find('#');
    // Without a '#', hash is npos and substr takes the whole text as the path, leaving the group
    // name empty, which FindGroup answers with the first group.
    std::string mixerPath = text.substr(0, hash);
    std::string groupName = hash == std::string::npos ? "" : text.substr(hash + 1);
    auto asset = LoadAssetForField(Json(mixerPath), ctx, nullptr);
    if (!asset) return;  // the loader has said why
    auto mixer = std::dynamic_pointer_cast<AudioMixer>(asset);
    if (!mixer) return ContentFieldError(ctx, "'" + mixerPath + "' is not an audio mixer");
    auto found = mixer->FindGroup(groupName);
    if (!found)
        return ContentFieldError(ctx, "mixer '" + mixerPath + "' has no group '" + groupName + "'");
    // This is the mixer's own object, not a copy, so later SetFloat calls show up in the holder's
    // effectiveGain().
    group = std::move(found);
}

}  // namespace engine
