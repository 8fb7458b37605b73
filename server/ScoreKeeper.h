#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "server/LeaderboardStore.h"
#include "server/PackageValidator.h"
#include "server/RunCheck.h"

namespace server {

/// Stores re-run runs with the scores the service itself computes from the bests it has
/// verified (its event boards): the user score of the player's four bests and the racer
/// score of the bests of this racer (the event entries whose ghost is this racer's,
/// plus this run). A submitted score is checked against them and refused when it claims
/// more. A run whose inputs are, or nearly are, another player's stored ghost is refused.
/// The stored ghost is the re-run's path with a record whose finish time and personal
/// bests are the verified ones. One submission is scored and stored at a time, so two
/// runs of one player never both miss the other's best.
class ScoreKeeper {
public:
    /// Runs within this many ticks of a stored run are compared with it.
    static constexpr int COPY_WINDOW_TICKS = 50;
    /// Inputs that differ from a stored ghost's on fewer than this share of ticks are a copy.
    static constexpr double COPY_SHARE = 0.02;

    explicit ScoreKeeper(LeaderboardStore& store) : store_(store) {}

    /// Scores and stores `run` of package `v` for `player`. False with the HTTP status
    /// (403 for another's ghost, 400 for an overclaimed score, 500 for the store) and the
    /// reason when refused; nothing is stored then.
    bool record(const std::string& player, const ValidPackage& v, const VerifiedRun& run, const std::string& date,
                int64_t now, SubmitResult& result, int& status, std::string& error);

private:
    LeaderboardStore& store_;
    std::mutex mutex_;  ///< one scoring and storing at a time
};

}  // namespace server
