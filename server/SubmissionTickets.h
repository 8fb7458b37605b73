#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace server {

class LeaderboardStore;

/// The outcomes of submissions whose runs are being re-run, by ticket: pending until a
/// worker finishes, then the answer the submitter collects (its HTTP status and body).
/// Kept in the store, so a ticket opened on one instance is answered by any instance on
/// the same database. Only the submitting player reads a ticket. A ticket is forgotten
/// KEEP_SECONDS after it was opened (swept now and then as tickets open).
class SubmissionTickets {
public:
    /// How long a ticket is kept after it was opened, seconds.
    static constexpr int64_t KEEP_SECONDS = 3600;
    /// Least time between two sweeps of old tickets, seconds.
    static constexpr int64_t SWEEP_SECONDS = 60;

    /// A ticket's state.
    struct Outcome {
        bool pending = true;
        int status = 202;  ///< the answer's HTTP status once finished
        nlohmann::json body = nlohmann::json::object();
    };

    /// Clock of the tickets (Unix seconds).
    using Clock = std::function<int64_t()>;

    /// Keeps the tickets in `store`, which must outlive this.
    SubmissionTickets(LeaderboardStore& store, Clock now) : store_(store), now_(std::move(now)) {}

    /// A new pending ticket of `player`: an unguessable identifier; nullopt when the
    /// store cannot keep it.
    std::optional<std::string> open(const std::string& player);
    /// Sets the answer of a ticket; false when the store could not keep it.
    bool finish(const std::string& ticket, int status, const nlohmann::json& body);
    /// Forgets a ticket whose job never started.
    void drop(const std::string& ticket);
    /// The ticket's outcome when it exists, is not yet forgotten and belongs to `player`.
    std::optional<Outcome> read(const std::string& player, const std::string& ticket) const;

private:
    LeaderboardStore& store_;
    Clock now_;
    std::atomic<int64_t> lastSweep_{0};  ///< Unix seconds of the last sweep of old tickets
};

}  // namespace server
