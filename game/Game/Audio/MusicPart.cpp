/*
 * Describes a music part's fields for loading, with range checks on volume and tempo. CheckedField
 * builds a field whose reader tests the new value before storing it, so a bad value in content is
 * reported and the part keeps what it had.
 */
#include "Game/Audio/MusicPart.h"

#include <cmath>

#include "engine/core/Content.h"
#include "engine/core/Format.h"

RONDO_REGISTER(MusicPart);

namespace {
// A float field whose value must pass `valid`; another value is a content error and the one
// already there stays (its description from `kept`).
template <typename Valid, typename Kept>
engine::FieldInfo CheckedField(const char* name, float MusicPart::*member, Valid valid,
                               const char* rule, Kept kept) {
    engine::FieldInfo f;
    f.name = name;
    // `rule` is captured as a pointer, so it must outlive the field; a string literal does.
    f.read = [member, valid, rule, kept](engine::Object& o, const engine::Json& j,
                                         engine::LoadContext& ctx) {
        auto& part = static_cast<MusicPart&>(o);
        float value = part.*member;
        engine::FieldTraits<float>::Read(value, j, ctx);
        // Infinity would pass the tempo's "above 0" test, so finiteness is checked separately. A
        // volume of 1.5 fails `valid`, and a part with volume 1 keeps it.
        if (std::isfinite(value) && valid(value)) {
            part.*member = value;
            return;
        }
        engine::ContentFieldError(ctx, std::string(rule) + ", keeping " + kept(part.*member));
    };
    // Copies as is, without running the check again.
    f.copy = [member](engine::Object& dst, const engine::Object& src) {
        static_cast<MusicPart&>(dst).*member = static_cast<const MusicPart&>(src).*member;
    };
    return f;
}
}  // namespace

void MusicPart::Reflect(engine::TypeBuilder& t) {
    t.Field("audioClip", &MusicPart::audioClip);
    t.Custom(CheckedField(
        "volume", &MusicPart::volume, [](float v) { return v >= 0 && v <= 1; },
        "volume must lie in 0 to 1", [](float v) { return engine::FormatDouble(v); }));
    // An explicit 0 is refused as well: a part with no tempo of its own leaves the field out and
    // keeps the default 0.
    t.Custom(CheckedField(
        "bpm", &MusicPart::bpm, [](float v) { return v > 0; },
        "a tempo must be above 0 beats per minute",
        [](float v) { return v > 0 ? engine::FormatDouble(v) : std::string("the layer's"); }));
}
