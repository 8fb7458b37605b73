#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/model/RacerLegality.h"

namespace game {

/// What a re-run of a recorded run produced.
struct RerunResult {
    /// How the re-run ended.
    enum class Ending {
        Finished,       ///< the racer crossed the finish line
        Unreadable,     ///< the racer data did not load
        FalseStart,     ///< a press in "set" or on the first two ticks
        LeftLane,       ///< the racer's centre strayed out of its lane
        NeverFinished,  ///< the inputs ran out (or 90 s passed) before the line
    };
    Ending ending = Ending::Unreadable;
    std::string reason;       ///< why it did not finish; empty when it did
    int finishTick = -1;      ///< the race tick of the finish (the run's length)
    float finishTime = -1.0f; ///< the race clock at the finish, seconds, as the game times it
    float worstLaneOffset = 0.0f;  ///< largest distance of the racer from its lane's centre line, metres
    /// The re-run's own recording, ticks 0 to finishTick - 1 (empty unless Finished).
    std::vector<int> rightInput, leftInput;
    std::vector<float> velMag, velY, posY, posZ;
    int leanLockTick = 0;
};

/// Re-runs a recorded run in the race-only world (RaceWorld), headless: the racer loaded
/// from its racer data as the game loads it, alone in the field on `lane`, through the
/// game's start procedure (countdown, "set", start signal; RaceStarter) and race loop, its
/// two run buttons pressed tick by tick as the recording says. Same track, racer, physics
/// step and start as a live race, so a genuine recording comes out again.
///
/// Frame-timed work (the launch pushes, the race clock) falls between the physics steps
/// by the start phase (StartPhase), so the re-run starts from the phase the recorded
/// run's start signal had.
///
/// Not thread-safe: one verifier per thread. Each re-run builds a fresh scene, so no
/// run leaves anything behind for the next.
class RunVerifier {
public:
    /// Distance from the lane's centre line, metres, beyond which a racer has left its
    /// lane: half a lane's width.
    static constexpr float LANE_HALF_WIDTH_M = 0.61f;

    RunVerifier();
    ~RunVerifier();
    RunVerifier(const RunVerifier&) = delete;
    RunVerifier& operator=(const RunVerifier&) = delete;

    /// Re-runs `racerData` (record "&" path string) in `raceEvent` (0 to 3) on `lane`
    /// (1 to 8) from `startPhase` (0 to StartPhase::PHASES - 1). The recorded inputs drive the racer until it finishes,
    /// leaves its lane, or `maxTicks` race ticks (at most 9000) have passed.
    RerunResult rerun(std::string_view racerData, int raceEvent, int lane, int startPhase, int maxTicks = 9000);

    /// The game's clothing catalogue and running styles as the last re-run found them
    /// (all counts 0 before the first).
    const RacerLegality::Catalogue& catalogue() const { return catalogue_; }

private:
    RacerLegality::Catalogue catalogue_;
};

}  // namespace game
