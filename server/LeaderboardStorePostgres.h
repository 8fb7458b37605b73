#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/LeaderboardStore.h"

namespace server {

class PgConnection;

/// The service's data in a PostgreSQL database that any number of service instances
/// share: sessions and rate-limit buckets are rows like the rest, submission ids come
/// from the database, and an entry is raised by one atomic upsert, so instances never
/// need to know of one another. A pool of connections serves the calls; a call waits
/// for a free one.
class LeaderboardStorePostgres final : public LeaderboardStore {
public:
    /// Schema steps, oldest first: step i brings the database to version i + 1.
    static const std::vector<const char*>& migrations();

    /// Connects `connections` times to `url` and migrates the schema (one instance at a
    /// time, under an advisory lock); nullptr with the reason in `error`.
    static std::unique_ptr<LeaderboardStorePostgres> open(const std::string& url, std::string& error,
                                                          int connections);
    ~LeaderboardStorePostgres() override;

    std::optional<DeviceRow> findDevice(const std::string& deviceId) override;
    bool createPlayer(const std::string& playerId, const std::string& deviceId, const std::string& salt,
                      const std::string& secretHash, const std::string& displayName, int64_t now) override;
    std::optional<PlayerRow> player(const std::string& playerId) override;
    bool setDisplayName(const std::string& playerId, const std::string& displayName) override;
    int64_t playerCount() override;
    bool createSession(const std::string& tokenHash, const std::string& playerId, int64_t expiresAt) override;
    std::optional<std::string> sessionPlayer(const std::string& tokenHash, int64_t now) override;
    int deleteExpiredSessions(int64_t now) override;
    bool submit(const Submission& s, SubmitResult& result) override;
    std::vector<EntryRow> page(int board, const std::string& friendsOf, int start, int count) override;
    std::optional<EntryRow> entry(int board, const std::string& playerId, bool withRacerData) override;
    std::vector<EntryRow> entriesBetween(int board, int64_t low, int64_t high, int limit) override;
    PlaceRow place(int board, const std::string& playerId) override;
    int64_t boardSize(int board) override;
    bool recordDownload(const std::string& playerId, const std::string& friendId, int64_t now) override;
    std::vector<std::string> friendsOf(const std::string& playerId) override;
    std::map<std::string, std::string> userData(const std::string& playerId) override;
    std::vector<SubmissionRow> submissions(const std::string& playerId) override;
    std::optional<bool> takeSharedToken(const std::string& key, double perSecond, double burst,
                                        int64_t nowMs) override;
    bool openTicket(const std::string& ticketId, const std::string& playerId, int64_t now) override;
    bool finishTicket(const std::string& ticketId, int status, const std::string& outcome) override;
    bool dropTicket(const std::string& ticketId) override;
    std::optional<TicketRow> ticket(const std::string& ticketId) override;
    int deleteTicketsBefore(int64_t before) override;
    int schemaVersion() override;

private:
    class Lease;
    LeaderboardStorePostgres() = default;
    bool migrate(PgConnection& c, std::string& error);
    int placeOn(PgConnection& c, int board, int64_t score, int64_t submissionId);
    bool raiseEntry(PgConnection& c, int board, const std::string& playerId, int64_t score,
                    const std::string& racerName, const std::string& racerData, const std::string& date,
                    int64_t submissionId, bool& improved);

    std::vector<std::unique_ptr<PgConnection>> connections_;
    std::vector<PgConnection*> free_;  ///< under poolMutex_
    std::mutex poolMutex_;
    std::condition_variable freed_;
    std::atomic<uint64_t> tokensTaken_{0};  ///< every so many, spent buckets are swept
};

}  // namespace server
