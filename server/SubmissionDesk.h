#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "server/PackageValidator.h"
#include "server/ScoreKeeper.h"
#include "server/SubmissionTickets.h"
#include "server/VerifierPool.h"

namespace server {

class LeaderboardStore;

/// Where the request side hands checked packages over to be re-run: each goes to the
/// re-run pool with a ticket; a worker re-runs it (RunCheck), scores and stores it
/// (ScoreKeeper) and leaves the answer on the ticket, which the submitter collects.
/// Request threads never wait on a re-run: a full queue is answered at once with 503.
class SubmissionDesk {
public:
    /// Seconds a client is asked to wait before trying again when the queue is full.
    static constexpr int RETRY_AFTER_SECONDS = 5;

    /// Clock of the stored submissions (Unix seconds).
    using Clock = std::function<int64_t()>;

    /// Serves `store` with `workers` re-run threads and room for `queue` waiting runs.
    SubmissionDesk(LeaderboardStore& store, int workers, size_t queue, Clock now);

    /// Queues `v` of `player`: status 202 with {"ticket", "status": "pending"}, or 503
    /// with an error that says to retry later.
    nlohmann::json submit(const std::string& player, ValidPackage v, const std::string& date, int& status);
    /// The ticket's answer for `player`: 202 {"status": "pending"} while its run is re-run,
    /// then the stored submission (200) or the refusal; 404 for an unknown ticket.
    nlohmann::json collect(const std::string& player, const std::string& ticket, int& status) const;
    /// Runs re-run and stored since the start.
    int64_t stored() const { return stored_.load(); }
    /// Runs waiting for a re-run plus runs being re-run.
    size_t load() const { return pool_.load(); }

private:
    void process(game::RunVerifier& verifier, const std::string& ticket, const std::string& player,
                 const ValidPackage& v, const std::string& date);
    void settle(const std::string& ticket, int status, const nlohmann::json& body);

    Clock now_;
    ScoreKeeper keeper_;
    SubmissionTickets tickets_;  ///< in the store: any instance answers them
    std::atomic<int64_t> stored_{0};
    VerifierPool pool_;  ///< last: its workers finish before the rest goes
};

}  // namespace server
