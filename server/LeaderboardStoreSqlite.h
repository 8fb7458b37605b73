#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/LeaderboardStore.h"

namespace server {

class SqlConnection;

/// The service's data in one SQLite database file. Writes go one at a time through one
/// connection; reads use a small pool of their own connections, so in WAL mode they
/// never wait for a write's sync. One service instance per file: rate limits stay in
/// that instance.
class LeaderboardStoreSqlite final : public LeaderboardStore {
public:
    /// Schema steps, oldest first: step i brings the database to version i + 1.
    static const std::vector<const char*>& migrations();

    /// Opens or creates `path` with `readers` read connections, migrating its schema;
    /// nullptr with the reason in `error`.
    static std::unique_ptr<LeaderboardStoreSqlite> open(const std::string& path, std::string& error, int readers);
    ~LeaderboardStoreSqlite() override;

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
    bool openTicket(const std::string& ticketId, const std::string& playerId, int64_t now) override;
    bool finishTicket(const std::string& ticketId, int status, const std::string& outcome) override;
    bool dropTicket(const std::string& ticketId) override;
    std::optional<TicketRow> ticket(const std::string& ticketId) override;
    int deleteTicketsBefore(int64_t before) override;
    int schemaVersion() override;

private:
    class Lease;
    LeaderboardStoreSqlite();
    bool init(const std::string& path, int readers, std::string& error);
    bool migrate(const std::string& path, std::string& error);
    int placeOn(SqlConnection& c, int board, int64_t score, int64_t submissionId);
    bool raiseEntry(SqlConnection& c, int board, const std::string& playerId, int64_t score,
                    const std::string& racerName, const std::string& racerData, const std::string& date,
                    int64_t submissionId, bool& improved);

    std::unique_ptr<SqlConnection> writer_;  ///< every write, one at a time under writerMutex_
    std::mutex writerMutex_;
    std::vector<std::unique_ptr<SqlConnection>> readers_;
    std::vector<SqlConnection*> freeReaders_;  ///< under poolMutex_
    std::mutex poolMutex_;
    std::condition_variable readerFreed_;
};

}  // namespace server
