#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/race/RunTrace.h"

namespace game {

/// One racer's run as sampled on every race tick (index = tick, 0 the first step after
/// the start signal). Kept in memory for the race just run; nothing of it is stored.
struct RunSamples {
    std::string name;
    std::string kind;              ///< "player", "bot" or "ghost"
    int lane = 0;                  ///< 1 to 8; 0: unknown
    std::vector<float> speed;      ///< horizontal, m/s (the recorded path's speed)
    std::vector<float> energy;     ///< 0 to 100
    std::vector<float> lean;       ///< the body's forward tilt, degrees (-45 to 45)
    std::vector<uint8_t> strike;   ///< 1 on a tick a foot struck the ground
    std::vector<uint8_t> pressed;  ///< 1 while a run input was held
    int finishTick = -1;           ///< elapsed ticks at the finish line; -1: did not finish
};

/// One run against distance: what the analysis screen and the plot files show.
struct RunAnalysis {
    /// Distance of the plotted points, metres apart at most eventMetres / this.
    static constexpr int POINTS = 400;
    /// Strikes a cadence value spans (two steps: one stride, both legs alike).
    static constexpr int CADENCE_STRIKES = 2;

    std::string name;                  ///< the racer's name and, when known, its lane: "玩家 (5道)"
    RunTrace trace;                    ///< metres against elapsed ticks, from the speeds
    int finishTick = -1;
    double reactionSeconds = -1.0;     ///< first held input after the start signal; -1: none
    std::vector<engine::Vec2> speed;   ///< (metres, m/s)
    std::vector<engine::Vec2> cadence; ///< (metres, steps per second), one per strike
    std::vector<engine::Vec2> energy;  ///< (metres, 0-100)
    std::vector<engine::Vec2> lean;    ///< (metres, degrees)

    /// The run up to its finish (or its last sample) and at most `eventMetres`.
    static RunAnalysis of(const RunSamples& run, float eventMetres);
};

/// One row of the split table: the times at a 10 m mark (the finish line last).
struct SplitRow {
    float metres = 0.0f;
    double subjectSeconds = 0.0;
    double otherSeconds = 0.0;  ///< valid when hasOther
    bool hasOther = false;
    double gapSeconds = 0.0;     ///< subject minus other at the mark
    double segmentSeconds = 0.0; ///< time lost (positive) or won in the 10 m before the mark
};

/// Two runs side by side: the split table every 10 m and where the most time went.
struct RunComparison {
    std::vector<SplitRow> splits;
    int lostRow = -1;  ///< row whose segment lost the most time (at least 0.005 s); -1: none
    int wonRow = -1;   ///< row whose segment won the most time (at least 0.005 s); -1: none

    /// `other` may be null: the subject's own splits only.
    static RunComparison of(const RunAnalysis& subject, const RunAnalysis* other, float eventMetres);
};

}  // namespace game
