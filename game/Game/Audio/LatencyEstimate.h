#pragma once
// How late the player hears the beat: the mean offset of their taps from the beat they tap
// along with. Each tap counts from the nearest beat of the grid (beats `beatDuration` apart from
// `firstBeat`), so an offset lies within half a beat either way. Taps far from the others
// (a stumble, a double tap) are left out: farther from the median than three times the taps'
// median absolute deviation (scaled to a standard deviation), and never closer than
// OUTLIER_FLOOR. Too few taps, too many left out or the rest spread wider than MAX_SPREAD (no
// beat was followed) give no estimate, and the verdict says which.

#include <cstddef>
#include <vector>

class LatencyEstimate {
public:
    static constexpr int MIN_TAPS = 8;             // steady taps an estimate needs
    static constexpr size_t MAX_TAPS = 64;         // the oldest give way beyond this
    static constexpr double OUTLIER_FLOOR = 0.03;  // seconds: taps this close always count
    static constexpr double MAX_SPREAD = 0.06;     // seconds: taps spread wider follow no beat

    // Why there is no estimate: fewer than MIN_TAPS taps; more than a quarter of them (or all
    // but fewer than MIN_TAPS) far from the others; or the taps kept spread wider than
    // MAX_SPREAD.
    enum class Verdict { Ok, TooFewTaps, TooManyLeftOut, TooSpread };
    struct Result {
        Verdict verdict = Verdict::TooFewTaps;
        double offset = 0;  // seconds the taps come after the beat (negative: before)
        int used = 0;       // taps in the mean
        int rejected = 0;   // taps left out
        double spread = 0;  // standard deviation of the taps used, seconds
        bool ok() const { return verdict == Verdict::Ok; }
    };

    LatencyEstimate(double beatDuration = 0.6, double firstBeat = 0);

    // Counts a tap at DSP instant `clock`; false (not counted) before the grid starts (more
    // than half a beat before `firstBeat`) or for a time that is not a number.
    bool AddTap(double clock);
    void Clear() { _offsets.clear(); }
    int Taps() const { return static_cast<int>(_offsets.size()); }
    // The offsets of the taps counted, oldest first.
    const std::vector<double>& Offsets() const { return _offsets; }
    Result Estimate() const;

    double beatDuration() const { return _beat; }
    double firstBeat() const { return _first; }

private:
    double _beat;
    double _first;
    std::vector<double> _offsets;
    mutable std::vector<double> _scratch;
};
