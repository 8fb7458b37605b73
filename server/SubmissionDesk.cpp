/*
 * Connects the request side with the re-run workers through tickets. submit opens a ticket and
 * queues a job, and returns without waiting for it. On a worker, process verifies the run, has the
 * keeper score and store it, and settles the ticket with the answer. collect reads that answer
 * later, so the two sides meet only in the ticket store.
 */
#include "server/SubmissionDesk.h"

#include "engine/core/Log.h"
#include "game/model/ServiceRules.h"
#include "server/RunCheck.h"

namespace server {

using nlohmann::json;

SubmissionDesk::SubmissionDesk(LeaderboardStore& store, int workers, size_t queue, Clock now)
    : now_(std::move(now)), keeper_(store), tickets_(store, now_), pool_(workers, queue) {}

json SubmissionDesk::submit(const std::string& player, ValidPackage v, const std::string& date, int& status) {
    // The ticket must exist before the job is queued, because a worker may finish the run before
    // submit returns.
    const std::optional<std::string> opened = tickets_.open(player);
    if (!opened) {
        status = 500;
        return json{{"error", "cannot keep the submission's ticket"}};
    }
    const std::string ticket = *opened;
    // Package, player and date are captured by value, as the job outlives this call.
    auto job = [this, ticket, player, v = std::move(v), date](game::RunVerifier& verifier) {
        process(verifier, ticket, player, v, date);
    };
    if (!pool_.offer(std::move(job))) {
        // No job will ever settle this ticket, so it is removed instead of staying pending.
        tickets_.drop(ticket);
        status = 503;
        return json{{"error", "the service is busy re-running other runs: retry later"},
                    {"retryAfter", RETRY_AFTER_SECONDS}};
    }
    status = 202;
    return json{{"ticket", ticket}, {"status", "pending"}};
}

json SubmissionDesk::collect(const std::string& player, const std::string& ticket, int& status) const {
    const std::optional<SubmissionTickets::Outcome> o = tickets_.read(player, ticket);
    // Another player's ticket gets the same 404 as one that does not exist.
    if (!o) {
        status = 404;
        return json{{"error", "no such submission ticket"}};
    }
    status = o->status;
    if (o->pending) return json{{"ticket", ticket}, {"status", "pending"}};
    return o->body;
}

// Each return path settles the ticket once, so the submitter gets an answer for a refusal too.
void SubmissionDesk::process(game::RunVerifier& verifier, const std::string& ticket, const std::string& player,
                             const ValidPackage& v, const std::string& date) {
    VerifiedRun run;
    std::string error;
    if (!RunCheck::verify(v, verifier, run, error)) {
        engine::Log::write("leaderboard: submission refused for player " + player + ": " + error);
        settle(ticket, 400, json{{"error", "invalid run: " + error}});
        return;
    }
    SubmitResult result;
    int status = 200;
    if (!keeper_.record(player, v, run, date, now_(), result, status, error)) {
        engine::Log::write("leaderboard: submission refused for player " + player + ": " + error);
        settle(ticket, status, json{{"error", error}});
        return;
    }
    ++stored_;
    settle(ticket, 200,
                    json{{"status", "accepted"},
                         {"submission", result.submissionId},
                         {"board", v.raceEvent},
                         {"score", game::ServiceRules::scoreOfTime(run.time)},
                         {"improved",
                          {{"event", result.eventImproved},
                           {"userScore", result.userScoreImproved},
                           {"racerScore", result.racerScoreImproved}}}});
}

void SubmissionDesk::settle(const std::string& ticket, int status, const json& body) {
    // The run's own result stands even if this fails; the worker has no caller to tell, so it
    // logs.
    if (!tickets_.finish(ticket, status, body))
        engine::Log::write("leaderboard: cannot keep the outcome of a submission ticket");
}

}  // namespace server
