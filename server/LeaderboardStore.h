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

/// A submission ticket: the outcome of a run queued for its re-run, as every instance
/// on the database reads it.
struct TicketRow {
    std::string playerId;   ///< the submitter: the only one the ticket is answered to
    bool pending = true;    ///< until a worker finished the re-run
    int status = 202;       ///< the answer's HTTP status once finished
    std::string outcome;    ///< the answer's JSON body once finished
    int64_t createdAt = 0;  ///< Unix seconds
};

/// The service's data: players with their device credentials, sessions, one entry per
/// player and board (its best), the history of accepted submissions, who downloaded
/// whose ghost, and the tickets of submissions being re-run (so that any instance answers
/// them). Two stores keep it: SQLite in one file (the embedded default, one service
/// instance) and PostgreSQL (any number of instances on one database). Both version
/// their schema and migrate it forward when opened, refusing a newer one. Every value is
/// a bound parameter. Thread-safe. Failures are logged and reported as false, empty or
/// nullopt.
class LeaderboardStore {
public:
    /// The database file inside the data folder.
    static constexpr const char* DATABASE_FILE = "leaderboard.db";

    /// Opens or creates the SQLite database in `dataDir` (created when missing), with
    /// `readers` connections for reads. nullptr with the reason in `error` when the
    /// folder or the database cannot be opened.
    static std::unique_ptr<LeaderboardStore> open(const std::string& dataDir, std::string& error, int readers = 4);
    /// Connects to the PostgreSQL database at `url` (postgresql://...) with a pool of
    /// `connections`, creating or migrating its schema. nullptr with the reason in `error`.
    static std::unique_ptr<LeaderboardStore> openPostgres(const std::string& url, std::string& error,
                                                          int connections = 8);
    virtual ~LeaderboardStore() = default;
    LeaderboardStore(const LeaderboardStore&) = delete;
    LeaderboardStore& operator=(const LeaderboardStore&) = delete;

    /// The credentials stored for a device identifier.
    virtual std::optional<DeviceRow> findDevice(const std::string& deviceId) = 0;
    /// Creates a player for a new device; false when the player or the device exists.
    virtual bool createPlayer(const std::string& playerId, const std::string& deviceId, const std::string& salt,
                              const std::string& secretHash, const std::string& displayName, int64_t now) = 0;
    /// A player's public row.
    virtual std::optional<PlayerRow> player(const std::string& playerId) = 0;
    /// Renames a player; false when there is no such player.
    virtual bool setDisplayName(const std::string& playerId, const std::string& displayName) = 0;
    /// Number of players.
    virtual int64_t playerCount() = 0;

    /// Stores a session under the hash of its token.
    virtual bool createSession(const std::string& tokenHash, const std::string& playerId, int64_t expiresAt) = 0;
    /// The player of an unexpired session.
    virtual std::optional<std::string> sessionPlayer(const std::string& tokenHash, int64_t now) = 0;
    /// Deletes every session that expired before `now`; returns how many.
    virtual int deleteExpiredSessions(int64_t now) = 0;

    /// Records the submission and raises the player's entries on its race board and on
    /// the score boards it names, each only when the new score is higher (an entry keeps
    /// its best run, ghost and racer name together). All or nothing; false on failure.
    virtual bool submit(const Submission& s, SubmitResult& result) = 0;
    /// `count` places of a board from place `start`, best first (ties: the earlier
    /// submission first). With `friendsOf` set, only that player and the players whose
    /// ghosts they downloaded, placed among themselves. Never includes racer data.
    virtual std::vector<EntryRow> page(int board, const std::string& friendsOf, int start, int count) = 0;
    /// A player's entry on a board with its global place, and its ghost when asked.
    virtual std::optional<EntryRow> entry(int board, const std::string& playerId, bool withRacerData) = 0;
    /// Up to `limit` entries of a board whose score lies in [low, high], best first, with
    /// their ghosts (places not filled in): the runs a new one may have been copied from.
    virtual std::vector<EntryRow> entriesBetween(int board, int64_t low, int64_t high, int limit) = 0;
    /// A player's global place on a board.
    virtual PlaceRow place(int board, const std::string& playerId) = 0;
    /// Entries on a board.
    virtual int64_t boardSize(int board) = 0;

    /// Notes that `playerId` downloaded the ghost of `friendId` (once per pair).
    virtual bool recordDownload(const std::string& playerId, const std::string& friendId, int64_t now) = 0;
    /// The players whose ghosts `playerId` downloaded, in order of first download.
    virtual std::vector<std::string> friendsOf(const std::string& playerId) = 0;
    /// The player's user data under the game's keys ("RacerName_100m", "RacerData_100m",
    /// "Date_100m", "UserTotalScore", "Date_UserTotalScore", "RacerName_Total Score (Best
    /// Racer)", "Date_Total Score (Best Racer)"), read from their entries.
    virtual std::map<std::string, std::string> userData(const std::string& playerId) = 0;
    /// The player's accepted submissions, oldest first.
    virtual std::vector<SubmissionRow> submissions(const std::string& playerId) = 0;

    /// Opens a pending ticket of `playerId`; false when it exists or on failure.
    virtual bool openTicket(const std::string& ticketId, const std::string& playerId, int64_t now) = 0;
    /// Sets a ticket's answer (HTTP status and JSON body); false when there is no such ticket.
    virtual bool finishTicket(const std::string& ticketId, int status, const std::string& outcome) = 0;
    /// Forgets a ticket.
    virtual bool dropTicket(const std::string& ticketId) = 0;
    /// A ticket by its identifier.
    virtual std::optional<TicketRow> ticket(const std::string& ticketId) = 0;
    /// Deletes every ticket opened before `before` (Unix seconds); returns how many.
    virtual int deleteTicketsBefore(int64_t before) = 0;

    /// Spends one request of `key` from a token bucket kept in the database and shared by
    /// every service on it (`burst` at once, `perSecond` earned back; `nowMs` Unix
    /// milliseconds). nullopt when this store keeps no shared buckets or could not reach
    /// them: the caller then limits per instance.
    virtual std::optional<bool> takeSharedToken(const std::string& key, double perSecond, double burst, int64_t nowMs);
    /// The schema version the database is at.
    virtual int schemaVersion() = 0;

protected:
    LeaderboardStore() = default;
};

}  // namespace server
