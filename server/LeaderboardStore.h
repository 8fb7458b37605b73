#pragma once
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace server {

class SqlConnection;

/// A device account's stored credentials.
struct DeviceRow {
    std::string playerId;
    std::string salt;        ///< hex
    std::string secretHash;  ///< PasswordHash::hashSecret(salt, secret)
};

/// A player as others see them.
struct PlayerRow {
    std::string playerId;
    std::string displayName;
};

/// One place on a board.
struct EntryRow {
    std::string playerId;
    std::string displayName;
    std::string racerName;  ///< empty on the user-score board
    std::string date;
    std::string racerData;  ///< the ghost; empty on score boards and when not asked for
    int64_t score = 0;      ///< race boards: -10000 × seconds; score boards: points
    int place = 0;          ///< 0-based, in the view (global or friends) it was read from
};

/// A player's own place on a board.
struct PlaceRow {
    bool hasEntry = false;
    int place = 0;       ///< 0-based; without an entry, the number of entries (after the last)
    int64_t score = 0;   ///< 0 without an entry
};

/// A checked submission, ready to store.
struct Submission {
    std::string playerId;
    int raceEvent = 0;
    int64_t timeScore = 0;
    std::string racerName;
    std::string racerData;
    int userScore = -1;   ///< -1: the user-score board is not touched
    int racerScore = -1;  ///< -1: the best-racer board is not touched
    std::string date;
    int64_t receivedAt = 0;  ///< Unix seconds
};

/// What a stored submission changed.
struct SubmitResult {
    int64_t submissionId = 0;
    bool eventImproved = false;       ///< the race board entry now holds this run
    bool userScoreImproved = false;
    bool racerScoreImproved = false;
};

/// One accepted submission as the history keeps it.
struct SubmissionRow {
    int64_t submissionId = 0;
    std::string playerId;
    int raceEvent = 0;
    int64_t timeScore = 0;
    int userScore = -1;
    int racerScore = -1;
    int64_t receivedAt = 0;
};

/// The service's data in one SQLite database file: players with their device
/// credentials, sessions, one entry per player and board (its best), the history of
/// accepted submissions and who downloaded whose ghost. The schema uses plain types and
/// explicit primary keys only, so it moves to PostgreSQL as it is; every value goes
/// through a bound parameter. Thread-safe: writes go one at a time through one
/// connection; reads use a small pool of their own connections, so in WAL mode they
/// never wait for a write's sync. Failures are logged and reported as false, empty or
/// nullopt.
class LeaderboardStore {
public:
    /// The database file inside the data folder.
    static constexpr const char* DATABASE_FILE = "leaderboard.db";

    /// Opens or creates the database in `dataDir` (created when missing), with `readers`
    /// connections for reads. nullptr with the reason in `error` when the folder or the
    /// database cannot be opened.
    static std::unique_ptr<LeaderboardStore> open(const std::string& dataDir, std::string& error, int readers = 4);
    ~LeaderboardStore();
    LeaderboardStore(const LeaderboardStore&) = delete;
    LeaderboardStore& operator=(const LeaderboardStore&) = delete;

    /// The credentials stored for a device identifier.
    std::optional<DeviceRow> findDevice(const std::string& deviceId);
    /// Creates a player for a new device; false when the player or the device exists.
    bool createPlayer(const std::string& playerId, const std::string& deviceId, const std::string& salt,
                      const std::string& secretHash, const std::string& displayName, int64_t now);
    /// A player's public row.
    std::optional<PlayerRow> player(const std::string& playerId);
    /// Renames a player; false when there is no such player.
    bool setDisplayName(const std::string& playerId, const std::string& displayName);
    /// Number of players.
    int64_t playerCount();

    /// Stores a session under the hash of its token.
    bool createSession(const std::string& tokenHash, const std::string& playerId, int64_t expiresAt);
    /// The player of an unexpired session.
    std::optional<std::string> sessionPlayer(const std::string& tokenHash, int64_t now);
    /// Deletes every session that expired before `now`; returns how many.
    int deleteExpiredSessions(int64_t now);

    /// Records the submission and raises the player's entries on its race board and on
    /// the score boards it names, each only when the new score is higher (an entry keeps
    /// its best run, ghost and racer name together). All or nothing; false on failure.
    bool submit(const Submission& s, SubmitResult& result);
    /// `count` places of a board from place `start`, best first (ties: the earlier
    /// submission first). With `friendsOf` set, only that player and the players whose
    /// ghosts they downloaded, placed among themselves. Never includes racer data.
    std::vector<EntryRow> page(int board, const std::string& friendsOf, int start, int count);
    /// A player's entry on a board with its global place, and its ghost when asked.
    std::optional<EntryRow> entry(int board, const std::string& playerId, bool withRacerData);
    /// Up to `limit` entries of a board whose score lies in [low, high], best first, with
    /// their ghosts (places not filled in): the runs a new one may have been copied from.
    std::vector<EntryRow> entriesBetween(int board, int64_t low, int64_t high, int limit);
    /// A player's global place on a board.
    PlaceRow place(int board, const std::string& playerId);
    /// Entries on a board.
    int64_t boardSize(int board);

    /// Notes that `playerId` downloaded the ghost of `friendId` (once per pair).
    bool recordDownload(const std::string& playerId, const std::string& friendId, int64_t now);
    /// The players whose ghosts `playerId` downloaded, in order of first download.
    std::vector<std::string> friendsOf(const std::string& playerId);
    /// The player's user data under the game's keys ("RacerName_100m", "RacerData_100m",
    /// "Date_100m", "UserTotalScore", "Date_UserTotalScore", "RacerName_Total Score (Best
    /// Racer)", "Date_Total Score (Best Racer)"), read from their entries.
    std::map<std::string, std::string> userData(const std::string& playerId);
    /// The player's accepted submissions, oldest first.
    std::vector<SubmissionRow> submissions(const std::string& playerId);

private:
    class Lease;
    LeaderboardStore();
    bool init(const std::string& path, int readers, std::string& error);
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
