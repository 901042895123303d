/*
 * Exposes a sound's shared settings to content loading, with a custom field for volume so that an
 * unusable number is reported and the value already held is kept.
 */
#include "Game/Audio/Sound.h"

#include <cmath>

#include "Game/Audio/SoundClip.h"
#include "engine/core/Content.h"
#include "engine/core/Format.h"

void Sound::Reflect(engine::TypeBuilder& t) {
    t.Field("mixerGroup", &Sound::mixerGroup);
    engine::FieldInfo f;
    f.name = "volume";
    f.read = [](engine::Object& o, const engine::Json& j, engine::LoadContext& ctx) {
        auto& sound = static_cast<Sound&>(o);
        // Read into a local first, so a rejected value such as 1.5 never reaches the asset: the
        // default 1 stays.
        float value = sound.volume;
        engine::FieldTraits<float>::Read(value, j, ctx);
        if (std::isfinite(value) && value >= 0 && value <= 1) {
            sound.volume = value;
            return;
        }
        engine::ContentFieldError(
            ctx, "volume must lie in 0 to 1, keeping " + engine::FormatDouble(sound.volume));
    };
    f.copy = [](engine::Object& dst, const engine::Object& src) {
        static_cast<Sound&>(dst).volume = static_cast<const Sound&>(src).volume;
    };
    t.Custom(std::move(f));
}

RONDO_REGISTER(SoundClip);
