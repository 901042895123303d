/*
 * Collects tap offsets from the nearest beat and reduces them to a mean with a verdict. AddTap
 * fills a bounded list, and Estimate can be called at any time, since it works on a scratch copy
 * and leaves the taps in order.
 */
#include "Game/Audio/LatencyEstimate.h"

#include <algorithm>
#include <cmath>

namespace {
// Sorts its argument in place and needs at least one element.
double Median(std::vector<double>& v) {
    const size_t n = v.size();
    std::sort(v.begin(), v.end());
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
}  // namespace

LatencyEstimate::LatencyEstimate(double beatDuration, double firstBeat)
    : _beat(std::isfinite(beatDuration) && beatDuration > 0 ? beatDuration : 0.6),
      _first(std::isfinite(firstBeat) ? firstBeat : 0) {
    _offsets.reserve(MAX_TAPS);
    _scratch.reserve(MAX_TAPS);
}

bool LatencyEstimate::AddTap(double clock) {
    if (!std::isfinite(clock) || clock < _first - 0.5 * _beat) return false;
    // With beats of 0.6 from 0, a tap at 1.25 is nearest beat 2 (1.2), giving an offset of 0.05.
    const double beats = std::round((clock - _first) / _beat);
    const double offset = clock - (_first + beats * _beat);
    if (_offsets.size() == MAX_TAPS) _offsets.erase(_offsets.begin());
    _offsets.push_back(offset);
    return true;
}

LatencyEstimate::Result LatencyEstimate::Estimate() const {
    Result r;
    const int n = Taps();
    // The verdict keeps its default, TooFewTaps.
    if (n < MIN_TAPS) {
        r.rejected = 0;
        r.used = n;
        return r;
    }
    _scratch.assign(_offsets.begin(), _offsets.end());
    const double median = Median(_scratch);
    for (double& d : _scratch) d = std::fabs(d - median);
    const double mad = Median(_scratch);
    // A deviation of 0.005 gives about 0.022, so the floor of 0.03 applies; 0.01 gives about
    // 0.044.
    const double limit = std::max(OUTLIER_FLOOR, 3 * 1.4826 * mad);
    double sum = 0, squares = 0;
    for (double o : _offsets) {
        if (std::fabs(o - median) > limit) {
            ++r.rejected;
            continue;
        }
        ++r.used;
        sum += o;
        squares += o * o;
    }
    r.offset = sum / r.used;  // the median itself is always used
    // Rounding can push the variance of nearly equal offsets just below zero, which would make the
    // root NaN.
    r.spread = std::sqrt(std::max(0.0, squares / r.used - r.offset * r.offset));
    // A steady tapper leaves few taps out; many outliers mean there was no beat to follow.
    if (r.used < MIN_TAPS || r.rejected * 4 > n)
        r.verdict = Verdict::TooManyLeftOut;
    else if (r.spread > MAX_SPREAD)
        r.verdict = Verdict::TooSpread;
    else
        r.verdict = Verdict::Ok;
    return r;
}
