#pragma once
#include <cstdint>
#include <string>

namespace game {

/// One recorded run and the leaderboard package the game made of it.
struct RecordedRun {
    std::string package;      ///< as the game's save sends it; empty when the racer did not finish
    std::string racerData;    ///< record "&" path string of the run
    int lane = 0;             ///< the lane it was run on
    int finishTick = -1;
    float finishTime = -1.0f;
};

/// Records a run the way a player makes one, for tests and benchmarks of the
/// leaderboard: a racer made as the character creator makes it (random look, stats
/// and animations from `seed`, the given lead leg), stored and loaded back as the game
/// stores it, in a full field of bots in the real Track scene, pressing the run buttons
/// in a steady rhythm; at the finish it is saved with a leaderboard package by the
/// game's own save.
class RunRecorder {
public:
    /// What to run.
    struct Options {
        int event = 1;             ///< race event 0 to 3
        int leadLeg = 1;           ///< 1 right, 0 left
        bool leadLegFirst = true;  ///< the first press is the lead leg's
        int hold = 11, gap = 5;    ///< ticks each leg is held, ticks before the other's press
        int reactionTicks = 10;    ///< ticks after the start signal before the first press
        int extraStartFrames = 0;  ///< frames idled before the race: moves its start phase
        bool falseStartFirst = false;  ///< twitch in the blocks once: the run is the restarted race
        int bots = 7;
        uint64_t seed = 1;
        std::string racerName = "Bolt";
    };
    /// Runs it; a run that does not finish within 90 s has no package.
    static RecordedRun record(const Options& options);
};

}  // namespace game
