#pragma once
// A shared sound asset: which clip to play now, through which mixer group, at which volume.
// The kinds differ only in how they choose the clip.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Asset.h"

class Sound : public engine::Asset {
    RONDO_OBJECT(Sound, engine::Asset)
public:
    // Null routes to the default output.
    std::shared_ptr<engine::AudioMixerGroup> mixerGroup;
    float volume = 1;  // 0 to 1

    // The clip to play now, or null. For a random pool every read is a draw.
    virtual std::shared_ptr<engine::AudioClip> Clip() = 0;
    // Whether a play would find a clip. Never a draw: asking before a play leaves the draw to
    // the play itself.
    virtual bool HasClip() { return Clip() != nullptr; }
    virtual std::shared_ptr<engine::AudioMixerGroup> MixerGroup() const { return mixerGroup; }
    virtual float Volume() const { return volume; }

    static void Reflect(engine::TypeBuilder& t);
};
