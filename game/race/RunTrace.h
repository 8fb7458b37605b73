#pragma once
#include <vector>

namespace game {

/// Distance run along the lane against race time, integrated from a run's recorded
/// horizontal speeds (one per race tick of 0.01 s). Time is counted in ticks elapsed:
/// after tick t has been run the racer has covered metresAfter(t) and t + 1 ticks have
/// elapsed. A run that starts k ticks later with the same speeds reaches every distance
/// exactly k ticks later.
class RunTrace {
public:
    /// Seconds per race tick.
    static constexpr double TICK_SECONDS = 0.01;
    /// World units per metre.
    static constexpr double UNITS_PER_METRE = 2.0;

    /// An empty trace: no tick run yet.
    RunTrace() = default;
    /// The first `ticks` entries of `speeds` (world units per second; fewer when shorter).
    static RunTrace fromSpeeds(const std::vector<float>& speeds, int ticks);

    /// Adds ticks ticks() .. upTo - 1 from `speeds` (stops at its end); never shortens.
    void extend(const std::vector<float>& speeds, int upTo);
    /// Ticks integrated so far.
    int ticks() const { return int(metres_.size()); }
    /// Metres covered once tick t has been run; 0 before the first tick, the last
    /// value past the end.
    double metresAfter(int tick) const;
    /// Elapsed ticks (fractional, linear between ticks) at which the run first covers
    /// `metres`; negative when it has not got there within ticks(). 0 metres is reached at 0.
    double ticksTo(double metres) const;

private:
    std::vector<double> metres_;  ///< metres_[t]: metres covered after tick t; never decreasing
};

}  // namespace game
