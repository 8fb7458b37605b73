#pragma once
#include <string>
#include <vector>

#include "game/race/RunTrace.h"

namespace game {

/// One run as the gap sees it.
struct GapRun {
    const RunTrace* trace = nullptr;  ///< distance against ticks; may be null (only the finish counts)
    int finishTick = -1;              ///< elapsed ticks at the finish line; -1: not (yet) finished
    bool complete = false;            ///< a stored run: all of it is known before the clock gets there
};

/// The gap at one distance mark.
struct GapMark {
    float metres = 0.0f;
    double playerTicks = 0.0;     ///< elapsed ticks when the player got there
    double referenceTicks = 0.0;  ///< elapsed ticks when the reference got there
    bool hasReference = false;    ///< false: no reference reached this mark (no gap)
    /// Player minus reference in seconds: positive behind, negative ahead.
    double gapSeconds() const { return (playerTicks - referenceTicks) * RunTrace::TICK_SECONDS; }
};

/// The gap between the player and a reference at every 10 m mark of a race, from the
/// runs' distance against race tick (never from the clock on the wall). The reference at
/// a mark is whichever reference run got there first, so one stored run gives a fixed
/// rival and several live runs give "the leader". The finish line counts from the
/// finish ticks, so the gap there is exactly the difference of the finish ticks.
class RaceGap {
public:
    /// Spacing of the marks in metres.
    static constexpr float MARK_METRES = 10.0f;

    /// Marks at 10, 20, … metres up to `eventMetres` (the last is the finish line).
    explicit RaceGap(float eventMetres = 100.0f);

    /// The mark distances of an event, the finish line last.
    static std::vector<float> markMetres(float eventMetres);
    /// "+0.37" behind, "-0.12" ahead, "0.00" level (two decimals, rounded).
    static std::string format(double gapSeconds);

    /// Decides, in order, every mark the runs have settled by elapsed tick `now`: the
    /// player must have got there by `now`; a live reference that has not got there yet
    /// could still be first only while the earliest known reference is later than `now`.
    /// A mark no reference can reach any more is passed without a gap. Returns the
    /// number of marks decided by this call.
    int update(const GapRun& player, const std::vector<GapRun>& references, int now);
    /// Decided marks, in order of distance.
    const std::vector<GapMark>& marks() const { return decided_; }
    /// The last decided mark that has a reference; null before the first.
    const GapMark* latest() const;
    /// Every mark decided (or passed).
    bool done() const { return decided_.size() >= metres_.size(); }

private:
    std::vector<float> metres_;     ///< mark distances, increasing; the last is the finish
    std::vector<GapMark> decided_;  ///< one per decided mark, a prefix of metres_
};

}  // namespace game
