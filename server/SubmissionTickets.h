#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace server {

/// The outcomes of submissions whose runs are being re-run, by ticket: pending until a
/// worker finishes, then the answer the submitter collects (its HTTP status and body).
/// Only the submitting player reads a ticket. Bounded: the oldest finished tickets are
/// forgotten first once more than `capacity` are kept.
class SubmissionTickets {
public:
    /// A ticket's state.
    struct Outcome {
        bool pending = true;
        int status = 202;            ///< the answer's HTTP status once finished
        nlohmann::json body = nlohmann::json::object();
    };

    explicit SubmissionTickets(size_t capacity = 10000) : capacity_(capacity) {}

    /// A new pending ticket of `player`: an unguessable identifier.
    std::string open(const std::string& player);
    /// Sets the answer of a ticket.
    void finish(const std::string& ticket, int status, nlohmann::json body);
    /// Forgets a ticket whose job never started.
    void drop(const std::string& ticket);
    /// The ticket's outcome when it exists and belongs to `player`.
    std::optional<Outcome> read(const std::string& player, const std::string& ticket) const;

private:
    struct Entry {
        std::string player;
        Outcome outcome;
        uint64_t order = 0;  ///< when it was opened
    };
    void trim();

    const size_t capacity_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> tickets_;
    uint64_t opened_ = 0;
};

}  // namespace server
