#include "Game/Audio/MusicPart.h"

#include <cmath>

#include "engine/core/Content.h"
#include "engine/core/Format.h"

RONDO_REGISTER(MusicPart);

void MusicPart::Reflect(engine::TypeBuilder& t) {
    t.Field("audioClip", &MusicPart::audioClip);
    engine::FieldInfo f;
    f.name = "volume";
    f.read = [](engine::Object& o, const engine::Json& j, engine::LoadContext& ctx) {
        auto& part = static_cast<MusicPart&>(o);
        float value = part.volume;
        engine::FieldTraits<float>::Read(value, j, ctx);
        if (std::isfinite(value) && value >= 0 && value <= 1) {
            part.volume = value;
            return;
        }
        engine::ContentFieldError(
            ctx, "volume must lie in 0 to 1, keeping " + engine::FormatDouble(part.volume));
    };
    f.copy = [](engine::Object& dst, const engine::Object& src) {
        static_cast<MusicPart&>(dst).volume = static_cast<const MusicPart&>(src).volume;
    };
    t.Custom(std::move(f));
    engine::FieldInfo b;
    b.name = "bpm";
    b.read = [](engine::Object& o, const engine::Json& j, engine::LoadContext& ctx) {
        auto& part = static_cast<MusicPart&>(o);
        float value = part.bpm;
        engine::FieldTraits<float>::Read(value, j, ctx);
        if (std::isfinite(value) && value > 0) {
            part.bpm = value;
            return;
        }
        engine::ContentFieldError(
            ctx, "a tempo must be above 0 beats per minute, keeping " +
                     (part.bpm > 0 ? engine::FormatDouble(part.bpm) : std::string("the layer's")));
    };
    b.copy = [](engine::Object& dst, const engine::Object& src) {
        static_cast<MusicPart&>(dst).bpm = static_cast<const MusicPart&>(src).bpm;
    };
    t.Custom(std::move(b));
}
