/*
 * Turns a tempo into beat and bar lengths, and the current clock reading into instants on that
 * grid. The setters only mark the cached durations dirty and the duration getters refresh them,
 * while Retime and content loading write the fields directly and so force the refresh. The beat,
 * sub-beat and bar queries all end in NextUnitClock, which counts units from the origin.
 */
#include "Game/Timing/Metronome.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "Game/Timing/DspClockSource.h"
#include "engine/core/Format.h"
#include "engine/core/InputFile.h"

void Metronome::SetBPM(float value) {
    bpm = value;
    dirty = true;
}

void Metronome::SetBeatsPerBar(uint32_t value) {
    beatsPerBar = value;
    dirty = true;
}

// Each argument is checked separately: an unusable one keeps its present value while the others
// still take effect.
void Metronome::Retime(float newBpm, uint32_t newBeatsPerBar, double at) {
    if (newBpm > 0 && std::isfinite(newBpm)) bpm = newBpm;
    if (newBeatsPerBar >= 1) beatsPerBar = newBeatsPerBar;
    if (std::isfinite(at)) origin = at;
    UpdateTimingValues(true);
}

double Metronome::BeatDuration() const {
    if (dirty) UpdateTimingValues();
    return _beatDuration;
}

double Metronome::BarDuration() const {
    if (dirty) UpdateTimingValues();
    return _barDuration;
}

void Metronome::UpdateTimingValues(bool force) const {
    if (!dirty && !force) return;
    _beatDuration = 60.0 / bpm;
    _barDuration = static_cast<double>(beatsPerBar * 60u) / bpm;
    dirty = false;
}

double Metronome::DspTime() const {
    return DspClockSource::Now();
}

int64_t Metronome::GetBeatSamples(int sampleRate, int numBeats) const {
    // Multiplying before rounding keeps the error of many beats below one sample. At 130 BPM and
    // 44100 Hz one beat is 20354 samples but four are 81415, not 81416.
    int64_t count = static_cast<int64_t>(sampleRate) * numBeats;
    return static_cast<int64_t>(BeatDuration() * static_cast<double>(count) + 0.5);
}

int64_t Metronome::GetBarSamples(int sampleRate, int numBars) const {
    int64_t count = static_cast<int64_t>(sampleRate) * numBars;
    return static_cast<int64_t>(BarDuration() * static_cast<double>(count) + 0.5);
}

double Metronome::NextUnitClock(double unit, int64_t offset) const {
    double now = Clock();
    if (!(unit > 0) || !std::isfinite(unit)) return now;
    // Before a later origin the grid runs on backwards from it, so this is the floor, not the
    // truncation. An instant that is on the grid but reads a rounding error below it (now - origin
    // need not divide exactly) counts as on it, so "the next beat" is never now itself.
    auto index = static_cast<int64_t>(std::floor((now - origin) / unit + 1e-9));
    // With origin 0, unit 0.5 and now 1.3 the index is 2: offset 0 gives 1.0 and offset 1 gives
    // 1.5.
    return origin + static_cast<double>(index + offset) * unit;
}

double Metronome::ClosestBeatFractionClock(double fraction) const {
    double a = NextSubBeatsClock(fraction, 0);
    double b = NextSubBeatsClock(fraction, 1);
    double now = Clock();
    return now - a <= b - now ? a : b;
}

void engine::FieldTraits<Metronome>::Read(Metronome& m, const Json& j, LoadContext& ctx) {
    // Returns before any field is touched, so the metronome keeps its earlier tempo.
    if (!j.is_object()) return ContentFieldError(ctx, "expected an object, got " + JsonExcerpt(j));
    ReadStructFields(j, ctx, {"bpm", "beatsPerBar"}, [&](const std::string& key, const Json& v) {
        if (key == "bpm") {
            float value = m.bpm;
            FieldTraits<float>::Read(value, v, ctx);
            if (value > 0 && std::isfinite(value)) {
                m.bpm = value;
            } else {
                ContentFieldError(ctx, "a tempo must be above 0 beats per minute, keeping " +
                                           engine::FormatDouble(m.bpm));
            }
            return true;
        }
        if (key == "beatsPerBar") {
            // Read as 64 bits so that a negative or very large number meets the range check before
            // it is narrowed.
            int64_t value = m.beatsPerBar;
            FieldTraits<int64_t>::Read(value, v, ctx);
            if (value >= 1 && value <= 1024) {
                m.beatsPerBar = static_cast<uint32_t>(value);
            } else {
                ContentFieldError(
                    ctx, "a bar needs 1 to 1024 beats, keeping " + std::to_string(m.beatsPerBar));
            }
            return true;
        }
        return false;
    });
    // The fields were assigned without setting dirty, so the durations would stay stale without
    // this.
    m.OnAfterDeserialize();
}
