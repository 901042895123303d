/*
 * Reads the tempo asset's fields from JSON. The two float factors go through a custom reader that
 * reports a zero, negative or non-finite number and keeps the value the field already had.
 */
#include "Game/Timing/RhythmConfig.h"

#include <cmath>

#include "engine/core/Content.h"
#include "engine/core/Format.h"

RONDO_REGISTER(RhythmConfig);

namespace {
// A float field that must be above 0: every duration of the asset divides by it.
engine::FieldInfo PositiveField(const char* name, float RhythmConfig::*member) {
    engine::FieldInfo f;
    f.name = name;
    f.read = [member, name](engine::Object& o, const engine::Json& j, engine::LoadContext& ctx) {
        auto& config = static_cast<RhythmConfig&>(o);
        float value = config.*member;
        engine::FieldTraits<float>::Read(value, j, ctx);
        // NaN fails the first test and infinity the second. With the default of 1 in place, an
        // input of 0 or -2 is reported and the field stays 1.
        if (value > 0 && std::isfinite(value)) {
            config.*member = value;
            return;
        }
        engine::ContentFieldError(ctx, std::string(name) + " must be above 0, keeping " +
                                           engine::FormatDouble(config.*member));
    };
    f.copy = [member](engine::Object& dst, const engine::Object& src) {
        static_cast<RhythmConfig&>(dst).*member = static_cast<const RhythmConfig&>(src).*member;
    };
    return f;
}
}  // namespace

void RhythmConfig::Reflect(engine::TypeBuilder& t) {
    t.Field("metronome", &RhythmConfig::metronome);
    t.Custom(PositiveField("unitsPerBeat", &RhythmConfig::unitsPerBeat));
    t.Custom(PositiveField("BeatsPerBall", &RhythmConfig::BeatsPerBall));
    t.Field("lifeTimeInBeats", &RhythmConfig::lifeTimeInBeats);
}
