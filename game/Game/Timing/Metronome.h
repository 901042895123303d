#pragma once
// Tempo and the arithmetic of beats and bars on the DSP clock. Grid instants are the origin
// plus whole multiples of a unit; the origin is DSP time 0 until a change of tempo moves it to
// the instant the new tempo takes over (Retime), so that the new beats and bars start there
// rather than on a grid counted from the start of the run. Embedded by value in the
// configuration assets that own it; authored as {"bpm": 120, "beatsPerBar": 4}.

#include <cstdint>

#include "Game/Timing/IClock.h"
#include "engine/core/Reflection.h"

class Metronome : public IClock<double> {
public:
    Metronome() { UpdateTimingValues(true); }

    float BPM() const { return bpm; }
    void SetBPM(float value);
    uint32_t BeatsPerBar() const { return beatsPerBar; }
    void SetBeatsPerBar(uint32_t value);

    // Seconds per beat and per bar; recomputed here after a tempo change.
    double BeatDuration() const;
    double BarDuration() const;
    void UpdateTimingValues(bool force = false) const;

    // DSP seconds: the instant beat 0 and bar 0 of the grid start at (0 unless retimed).
    double Origin() const { return origin; }
    void SetOrigin(double value) { origin = value; }
    // A new tempo whose grid starts at `at`, e.g. a hand-over between parts of two tempos.
    void Retime(float newBpm, uint32_t newBeatsPerBar, double at);
    // Same beats and bars (tempo and bar length); the origins may differ.
    bool SameTempo(const Metronome& other) const {
        return bpm == other.bpm && beatsPerBar == other.beatsPerBar;
    }

    double ClockOffset() const { return 0; }
    // The DSP clock plus ClockOffset.
    double Clock() const override { return DspTime() + ClockOffset(); }
    double DspTime() const;
    // Metronome clock and DSP clock coincide.
    double GetDspTime(double clock) const { return clock; }

    // Rounded sample counts of beats and bars at `sampleRate`.
    int64_t GetBeatSamples(int sampleRate, int numBeats = 1) const;
    int64_t GetBarSamples(int sampleRate, int numBars = 1) const;

    // Start of the next beat; never now, even when now is on a beat.
    double NextBeatClock() const { return NextUnitClock(BeatDuration(), 1); }
    // numBeats 0 gives the start of the current beat.
    double NextBeatsClock(int numBeats) const { return NextUnitClock(BeatDuration(), numBeats); }
    double NextBarClock() const { return NextUnitClock(BarDuration(), 1); }
    double NextBarsClock(int numBars) const { return NextUnitClock(BarDuration(), numBars); }
    double NextSubBeatClock(double fraction) const {
        return NextUnitClock(BeatDuration() * fraction, 1);
    }
    double NextSubBeatsClock(double fraction, int numBeats) const {
        return NextUnitClock(BeatDuration() * fraction, numBeats);
    }
    double NextSubBarClock(double fraction) const {
        return NextUnitClock(BarDuration() * fraction, 1);
    }
    double NextSubBarsClock(double fraction, int numBars) const {
        return NextUnitClock(BarDuration() * fraction, numBars);
    }
    // The multiple of BeatDuration * fraction nearest to now; a tie goes to the earlier one.
    double ClosestBeatFractionClock(double fraction) const;

    // After the fields were read from content.
    void OnAfterDeserialize() { UpdateTimingValues(true); }

private:
    friend struct engine::FieldTraits<Metronome>;

    // origin + (floor((now - origin) / unit) + offset) * unit. A unit that is not a positive
    // finite number has no grid; now is returned so that a broken tempo cannot fault the
    // float-to-integer step.
    double NextUnitClock(double unit, int64_t offset) const;

    float bpm = 120;
    uint32_t beatsPerBar = 4;
    mutable double _beatDuration = 0.5;
    mutable double _barDuration = 2.0;
    mutable bool dirty = false;
    double origin = 0;
};

// Reads {"bpm", "beatsPerBar"}, rejects a tempo or bar length that has no grid, then fills
// the caches.
template <>
struct engine::FieldTraits<Metronome> {
    static constexpr bool HAS_REFS = false;
    static void Read(Metronome& m, const Json& j, LoadContext& ctx);
};
