#include "server/SubmissionTickets.h"

#include "server/PasswordHash.h"

namespace server {

std::string SubmissionTickets::open(const std::string& player) {
    const std::string ticket = PasswordHash::randomHex(16);
    std::lock_guard<std::mutex> lock(mutex_);
    tickets_[ticket] = Entry{player, Outcome{}, ++opened_};
    trim();
    return ticket;
}

void SubmissionTickets::finish(const std::string& ticket, int status, nlohmann::json body) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = tickets_.find(ticket);
    if (it == tickets_.end()) return;
    it->second.outcome.pending = false;
    it->second.outcome.status = status;
    it->second.outcome.body = std::move(body);
}

void SubmissionTickets::drop(const std::string& ticket) {
    std::lock_guard<std::mutex> lock(mutex_);
    tickets_.erase(ticket);
}

std::optional<SubmissionTickets::Outcome> SubmissionTickets::read(const std::string& player,
                                                                  const std::string& ticket) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = tickets_.find(ticket);
    if (it == tickets_.end() || it->second.player != player) return std::nullopt;
    return it->second.outcome;
}

void SubmissionTickets::trim() {
    while (tickets_.size() > capacity_) {
        // The oldest finished ticket goes first; pending ones are bounded by the pool.
        auto oldest = tickets_.end();
        for (auto it = tickets_.begin(); it != tickets_.end(); ++it)
            if (!it->second.outcome.pending && (oldest == tickets_.end() || it->second.order < oldest->second.order))
                oldest = it;
        if (oldest == tickets_.end()) return;
        tickets_.erase(oldest);
    }
}

}  // namespace server
