/*
 * Keeps each submission's answer in the store under a random ticket, and sweeps out old tickets as
 * new ones open.
 */
#include "server/SubmissionTickets.h"

#include "server/LeaderboardStore.h"
#include "server/PasswordHash.h"

namespace server {

std::optional<std::string> SubmissionTickets::open(const std::string& player) {
    const int64_t now = now_();
    int64_t last = lastSweep_.load();
    // When several threads open tickets at once, the exchange lets just one of them sweep.
    // lastSweep_ starts at 0, so the first open sweeps.
    if (now - last >= SWEEP_SECONDS && lastSweep_.compare_exchange_strong(last, now))
        store_.deleteTicketsBefore(now - KEEP_SECONDS);
    const std::string ticket = PasswordHash::randomHex(16);
    if (!store_.openTicket(ticket, player, now)) return std::nullopt;
    return ticket;
}

bool SubmissionTickets::finish(const std::string& ticket, int status, const nlohmann::json& body) {
    // By default dump throws on text that is not valid UTF-8; replacing the bad bytes keeps the
    // answer deliverable.
    return store_.finishTicket(ticket, status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void SubmissionTickets::drop(const std::string& ticket) { store_.dropTicket(ticket); }

std::optional<SubmissionTickets::Outcome> SubmissionTickets::read(const std::string& player,
                                                                  const std::string& ticket) const {
    const std::optional<TicketRow> row = store_.ticket(ticket);
    // An old ticket not yet swept reads as forgotten, as it will be.
    if (!row || row->playerId != player || row->createdAt < now_() - KEEP_SECONDS) return std::nullopt;
    Outcome o;
    o.pending = row->pending;
    o.status = row->status;
    if (!o.pending) {
        // Parsing without exceptions yields a discarded value on bad text, which becomes a 500
        // answer below.
        o.body = nlohmann::json::parse(row->outcome, nullptr, false);
        if (o.body.is_discarded() || !o.body.is_object()) {
            o.status = 500;
            o.body = nlohmann::json{{"error", "the submission's outcome is unreadable"}};
        }
    }
    return o;
}

}  // namespace server
