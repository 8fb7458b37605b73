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
};

/// Checks a submitted leaderboard package before anything of it is stored: six "#"
/// fields; a race event 0 to 3; a positive time that agrees with the ghost's finish
/// tick (its recorded length, 100 ticks per second) within TIME_TOLERANCE; a legal racer
/// name equal to the one in the racer record; racer data that the game's own refusing
/// loader reads, at most 9000 ticks long, whose personal best for the event is the
/// submitted time; score fields that are -1 or plausible, the racer's matching the
/// score of its personal bests.
class PackageValidator {
public:
    /// Fields of a package.
    static constexpr int FIELD_COUNT = 6;
    /// Largest gap in seconds between the submitted time and the ghost's finish tick.
    static constexpr double TIME_TOLERANCE = 0.05;
    /// Largest gap in points between a submitted racer score and the recomputed one
    /// (the stored personal bests pass through 7-digit text).
    static constexpr int SCORE_TOLERANCE = 1;

    /// The highest score a set of four times can reach (every time 0).
    static int maxTotalScore();
    /// Reads and checks `package`. False with a reason in `error` (naming the field) and
    /// `out` unchanged when any check fails.
    static bool validate(std::string_view package, ValidPackage& out, std::string& error);
};

}  // namespace server
