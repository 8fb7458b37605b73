/*
 * Integrates per-tick speeds into a running distance and answers lookups both ways, from tick to
 * metres and from metres to fractional ticks.
 */
#include "game/race/RunTrace.h"

#include <algorithm>
#include <cmath>

namespace game {

RunTrace RunTrace::fromSpeeds(const std::vector<float>& speeds, int ticks) {
    RunTrace t;
    t.extend(speeds, ticks);
    return t;
}

void RunTrace::extend(const std::vector<float>& speeds, int upTo) {
    const int end = std::min(upTo, int(speeds.size()));
    double m = metres_.empty() ? 0.0 : metres_.back();
    // Starts at the first tick not yet integrated, so repeated calls with a growing recording add
    // each tick once.
    for (int t = ticks(); t < end; ++t) {
        const double v = double(speeds[size_t(t)]);
        // A recorded speed is a magnitude; anything else (NaN, negative) moves nobody.
        if (v > 0.0 && std::isfinite(v)) m += v * TICK_SECONDS / UNITS_PER_METRE;
        metres_.push_back(m);
    }
}

double RunTrace::metresAfter(int tick) const {
    if (tick < 0 || metres_.empty()) return 0.0;
    return metres_[size_t(std::min(tick, ticks() - 1))];
}

double RunTrace::ticksTo(double metres) const {
    if (metres <= 0.0) return 0.0;
    // The binary search relies on metres_ never decreasing.
    auto it = std::lower_bound(metres_.begin(), metres_.end(), metres);
    if (it == metres_.end()) return -1.0;
    const size_t t = size_t(it - metres_.begin());
    const double before = t == 0 ? 0.0 : metres_[t - 1];
    const double step = *it - before;
    // With 0.05 m after tick 0 and 0.15 m after tick 1, 0.10 m is half way through tick 1: 1.5
    // elapsed ticks.
    const double frac = step > 0.0 ? (metres - before) / step : 1.0;
    return double(t) + frac;
}

}  // namespace game
