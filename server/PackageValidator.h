#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

/// A leaderboard package that passed every check, with its fields read.
struct ValidPackage {
    int raceEvent = -1;      ///< 0 to 3
    float time = 0.0f;       ///< the run's time in seconds, > 0
    int64_t timeScore = 0;   ///< the stored form of `time`: -10000 × seconds
    std::string racerName;   ///< letters, digits and spaces only
    std::string racerData;   ///< racer record "&" path string, both readable
    int userScore = -1;      ///< the user's raised total, or -1 when not raised
    int racerScore = -1;     ///< the racer's raised total, or -1 when not raised
    int ghostTicks = 0;      ///< recorded ticks of the ghost, 1 to 9000
    int simulationVersion = 0;  ///< the recording game's simulation version (the service's own)
    int lane = 0;            ///< the lane the run was recorded on, 1 to 8
    int startPhase = 0;      ///< StartPhase of the run's start signal, 0 to 11
    std::string recordId;    ///< value 0 of the racer record: the racer's identifier
};

/// Checks a submitted leaderboard package before its run is re-run: nine "#" fields
/// (six from a game too old to say how its run started); the simulation version this
/// service re-runs; a race event 0 to 3, a lane 1 to 8 and a start phase 0 to 11; a
/// positive time that agrees with the ghost's finish tick (its recorded length, 100
/// ticks per second) within TIME_TOLERANCE; a legal racer name equal to the one in the
/// racer record; racer data that the game's own refusing loader reads, at most 9000
/// ticks long, every recorded number finite, whose personal best for the event is the
/// submitted time; a racer the character creator can make (RacerLegality); score
/// fields that are -1 or within 0 and the highest total. Cheap: the re-run (RunCheck)
/// and the scores (ScoreKeeper) come after.
class PackageValidator {
public:
    /// Fields of a package from a game that did not send its simulation version.
    static constexpr int FIELD_COUNT = 6;
    /// Largest gap in seconds between the submitted time and the ghost's finish tick.
    static constexpr double TIME_TOLERANCE = 0.05;
    /// Largest gap in points by which a submitted score may exceed the service's own
    /// figure (times pass through 7-digit text).
    static constexpr int SCORE_TOLERANCE = 1;

    /// The highest score a set of four times can reach (every time 0).
    static int maxTotalScore();
    /// Reads and checks `package`. False with a reason in `error` (naming the field) and
    /// `out` unchanged when any check fails; `unknownVersion`, when given, tells whether
    /// the fault is a simulation version this service cannot re-run.
    static bool validate(std::string_view package, ValidPackage& out, std::string& error,
                         bool* unknownVersion = nullptr);
};

}  // namespace server
