/*
 * Keeps players, sessions, submissions, board entries, downloads and tickets in one SQLite file,
 * with a single writing connection and a pool of read-only ones. Opening creates the folder, sets
 * up the writer, migrates the schema on it and only then opens the readers. After that, each call
 * that reaches the database borrows a connection through a Lease, binds its values in placeholder
 * order and copies the rows out before the lease ends. A submission runs as one transaction that
 * adds a history row and then raises up to three board entries. Ranking is computed when read, by
 * score and then by submission id, so no stored place has to be kept up to date.
 */
#include "server/LeaderboardStoreSqlite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "game/model/ServiceRules.h"
#include "server/SqlConnection.h"
#include "server/SqlStatement.h"

namespace server {
namespace {

// Version 1: the first schema. The ghost is an entry's last column: reading the columns before it never walks its
// overflow pages, so ranking and paging stay cheap however long the ghosts are.
constexpr const char* SCHEMA_1 = R"sql(
CREATE TABLE IF NOT EXISTS players (
  player_id TEXT PRIMARY KEY,
  device_id TEXT NOT NULL UNIQUE,
  secret_salt TEXT NOT NULL,
  secret_hash TEXT NOT NULL,
  display_name TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players (player_id),
  expires_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS submissions (
  submission_id BIGINT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players (player_id),
  race_event INTEGER NOT NULL,
  time_score BIGINT NOT NULL,
  user_score INTEGER NOT NULL,
  racer_score INTEGER NOT NULL,
  received_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS entries (
  board INTEGER NOT NULL,
  player_id TEXT NOT NULL REFERENCES players (player_id),
  score BIGINT NOT NULL,
  submission_id BIGINT NOT NULL REFERENCES submissions (submission_id),
  racer_name TEXT NOT NULL,
  date_text TEXT NOT NULL,
  racer_data TEXT NOT NULL,
  PRIMARY KEY (board, player_id)
);
CREATE INDEX IF NOT EXISTS entries_by_rank ON entries (board, score DESC, submission_id);
CREATE TABLE IF NOT EXISTS downloads (
  player_id TEXT NOT NULL REFERENCES players (player_id),
  friend_id TEXT NOT NULL REFERENCES players (player_id),
  first_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, friend_id)
);
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions (expires_at);
)sql";

// Version 2: the tickets of submissions being re-run ("pending", then "done" with the
// answer's status and JSON body).
constexpr const char* SCHEMA_2 = R"sql(
CREATE TABLE tickets (
  ticket_id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL,
  state TEXT NOT NULL,
  status INTEGER NOT NULL,
  outcome TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX tickets_by_age ON tickets (created_at);
)sql";

// An entry ranks above another with a higher score, or the same score reached earlier.
constexpr const char* SQL_PLACE =
    "SELECT COUNT(*) FROM entries WHERE board = ? AND (score > ? OR (score = ? AND submission_id < ?))";

}  // namespace

/// The writer (exclusively) or a free reader, for the length of one call.
class LeaderboardStoreSqlite::Lease {
public:
    // A write lease holds writerMutex_ until it is destroyed, and a read lease sleeps until a
    // reader is free. Neither can be nested safely: a second write lease on the same thread would
    // block on its own mutex, and a second read lease could wait for the connection its own caller
    // holds. That is why raiseEntry and placeOn take the connection as a parameter instead of
    // leasing one.
    Lease(LeaderboardStoreSqlite& store, bool write) : store_(store), write_(write) {
        if (write_) {
            store_.writerMutex_.lock();
            c_ = store_.writer_.get();
            return;
        }
        std::unique_lock<std::mutex> lock(store_.poolMutex_);
        store_.readerFreed_.wait(lock, [this] { return !store_.freeReaders_.empty(); });
        c_ = store_.freeReaders_.back();
        store_.freeReaders_.pop_back();
    }
    // In the methods below the lease is declared before any statement, so C++ destroys the
    // statements first and the connection goes back with none of them still alive.
    ~Lease() {
        if (write_) {
            store_.writerMutex_.unlock();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(store_.poolMutex_);
            store_.freeReaders_.push_back(c_);
        }
        // Notified after the inner block has released poolMutex_, so the woken thread can take the
        // mutex at once. One reader came back, so waking one waiter is enough.
        store_.readerFreed_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    SqlConnection& operator*() const { return *c_; }
    SqlConnection* operator->() const { return c_; }

private:
    LeaderboardStoreSqlite& store_;
    bool write_;
    // Borrowed: the store owns the connection, the lease only decides who may use it.
    SqlConnection* c_ = nullptr;
};

// The constructor and the destructor are defaulted here, where SqlConnection is a complete type,
// because destroying the owned connections needs its definition.
LeaderboardStoreSqlite::LeaderboardStoreSqlite() = default;

// Append new steps at the end and leave shipped ones as they are: a step's position is its version
// number, and a database that has already recorded a version never runs that step again.
const std::vector<const char*>& LeaderboardStoreSqlite::migrations() {
    static const std::vector<const char*> steps = {SCHEMA_1, SCHEMA_2};
    return steps;
}

// A folder that already exists is not an error for create_directories; ec is set only when the
// path cannot be made a directory.
std::unique_ptr<LeaderboardStore> LeaderboardStore::open(const std::string& dataDir, std::string& error,
                                                         int readers) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        error = "cannot create data folder " + dataDir + ": " + ec.message();
        return nullptr;
    }
    return LeaderboardStoreSqlite::open((std::filesystem::path(dataDir) / DATABASE_FILE).string(), error, readers);
}

std::unique_ptr<LeaderboardStoreSqlite> LeaderboardStoreSqlite::open(const std::string& path, std::string& error,
                                                                     int readers) {
    std::unique_ptr<LeaderboardStoreSqlite> store(new LeaderboardStoreSqlite());
    // At least one reader is forced, because with an empty pool the first read lease would wait
    // forever. When init fails, the half-built store is destroyed along with the connections it
    // had opened.
    if (!store->init(path, std::max(1, readers), error)) return nullptr;
    return store;
}

LeaderboardStoreSqlite::~LeaderboardStoreSqlite() = default;

// The order matters. WAL lets readers go on reading while the writer commits, and the schema has
// to be current before a reader is opened on it. SQLite keeps the journal mode in the file, but
// synchronous and foreign_keys belong to the connection, so they are set on the writer, the one
// connection that changes data.
bool LeaderboardStoreSqlite::init(const std::string& path, int readers, std::string& error) {
    writer_ = std::make_unique<SqlConnection>();
    if (!writer_->open(path, error)) return false;
    // An acknowledged submission must survive a crash or a power cut: WAL with full sync.
    if (!writer_->exec("PRAGMA journal_mode=WAL") || !writer_->exec("PRAGMA synchronous=FULL") ||
        !writer_->exec("PRAGMA foreign_keys=ON")) {
        error = "cannot set up " + path + ": " + writer_->lastError();
        return false;
    }
    if (!migrate(path, error)) return false;
    for (int i = 0; i < readers; ++i) {
        auto reader = std::make_unique<SqlConnection>();
        // With query_only on, SQLite rejects any change through this connection, so a write method
        // that leased a reader by mistake would fail instead of bypassing the writer mutex.
        if (!reader->open(path, error) || !reader->exec("PRAGMA query_only=ON")) {
            if (error.empty()) error = "cannot open a reader on " + path;
            return false;
        }
        // The raw pointer is taken before the move, since reader is null afterwards. readers_ owns
        // the connection for the store's lifetime, while freeReaders_ lists only those not on
        // lease.
        freeReaders_.push_back(reader.get());
        readers_.push_back(std::move(reader));
    }
    return true;
}

// Runs the steps above the recorded version, in order. A new file reads as version 0 and gets
// steps 1 and 2; a file at version 1 gets only migrations()[1], which is version 2; a file at
// version 2 goes straight to COMMIT. BEGIN IMMEDIATE takes SQLite's write lock before the version
// is read, so no other process can migrate the same file in between.
bool LeaderboardStoreSqlite::migrate(const std::string& path, std::string& error) {
    // Each applied step leaves its version in schema_version; the steps run in one
    // transaction, so a failed step leaves the database as it was.
    const int latest = static_cast<int>(migrations().size());
    if (!writer_->exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY)") ||
        !writer_->exec("BEGIN IMMEDIATE")) {
        error = "cannot read the schema version of " + path + ": " + writer_->lastError();
        return false;
    }
    int current = 0;
    {
        // COALESCE turns the NULL that MAX gives on an empty table into 0. The enclosing block
        // ends this query before the schema is changed.
        SqlStatement version(*writer_, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
        if (version.row()) current = static_cast<int>(version.int64(0));
    }
    // A database from a newer service is refused: its tables may differ from what the queries here
    // expect. The loop is then skipped and the transaction rolled back.
    bool ok = current <= latest;
    if (!ok)
        error = path + " has schema version " + std::to_string(current) + ", newer than this service's " +
                std::to_string(latest);
    for (int v = current + 1; ok && v <= latest; ++v) {
        SqlStatement note(*writer_, "INSERT INTO schema_version (version) VALUES (?)");
        // The step and its version row succeed or fail together; a step applied without its row
        // would be run again at the next start.
        ok = writer_->exec(migrations()[static_cast<size_t>(v - 1)]) && note.bind(v).run();
        if (!ok) error = "cannot migrate " + path + " to schema version " + std::to_string(v) + ": " +
                         writer_->lastError();
    }
    if (!ok || !writer_->exec("COMMIT")) {
        writer_->exec("ROLLBACK");
        if (error.empty()) error = "cannot migrate " + path + ": " + writer_->lastError();
        return false;
    }
    return true;
}

int LeaderboardStoreSqlite::schemaVersion() {
    Lease c(*this, false);
    SqlStatement q(*c, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    return q.row() ? static_cast<int>(q.int64(0)) : 0;
}

std::optional<DeviceRow> LeaderboardStoreSqlite::findDevice(const std::string& deviceId) {
    Lease c(*this, false);
    SqlStatement q(*c, "SELECT player_id, secret_salt, secret_hash FROM players WHERE device_id = ?");
    if (!q.bind(deviceId).row()) return std::nullopt;
    return DeviceRow{q.text(0), q.text(1), q.text(2)};
}

// DO NOTHING covers both unique columns, so a known player id or a known device id leaves zero
// changed rows rather than an error, and changes() tells the two outcomes apart. The count is read
// while the write lease is still held, before another write can replace it.
bool LeaderboardStoreSqlite::createPlayer(const std::string& playerId, const std::string& deviceId,
                                    const std::string& salt, const std::string& secretHash,
                                    const std::string& displayName, int64_t now) {
    Lease c(*this, true);
    SqlStatement q(*c,
                "INSERT INTO players (player_id, device_id, secret_salt, secret_hash, display_name, created_at) "
                "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
    if (!q.bind(playerId).bind(deviceId).bind(salt).bind(secretHash).bind(displayName).bind(now).run()) return false;
    return c->changes() == 1;
}

std::optional<PlayerRow> LeaderboardStoreSqlite::player(const std::string& playerId) {
    Lease c(*this, false);
    SqlStatement q(*c, "SELECT player_id, display_name FROM players WHERE player_id = ?");
    if (!q.bind(playerId).row()) return std::nullopt;
    return PlayerRow{q.text(0), q.text(1)};
}

// SQLite counts a matched row as changed even when the value stays the same, so setting the
// current name again still returns true.
bool LeaderboardStoreSqlite::setDisplayName(const std::string& playerId, const std::string& displayName) {
    Lease c(*this, true);
    SqlStatement q(*c, "UPDATE players SET display_name = ? WHERE player_id = ?");
    if (!q.bind(displayName).bind(playerId).run()) return false;
    return c->changes() == 1;
}

int64_t LeaderboardStoreSqlite::playerCount() {
    Lease c(*this, false);
    SqlStatement q(*c, "SELECT COUNT(*) FROM players");
    return q.row() ? q.int64(0) : 0;
}

// A plain INSERT: a token hash already stored breaks the primary key and an unknown player breaks
// the foreign key, and both come back as false.
bool LeaderboardStoreSqlite::createSession(const std::string& tokenHash, const std::string& playerId, int64_t expiresAt) {
    Lease c(*this, true);
    SqlStatement q(*c, "INSERT INTO sessions (token_hash, player_id, expires_at) VALUES (?, ?, ?)");
    return q.bind(tokenHash).bind(playerId).bind(expiresAt).run();
}

std::optional<std::string> LeaderboardStoreSqlite::sessionPlayer(const std::string& tokenHash, int64_t now) {
    Lease c(*this, false);
    // A session is valid strictly before its expiry: one with expires_at 1000 is found at 999 and
    // no longer at 1000.
    SqlStatement q(*c, "SELECT player_id FROM sessions WHERE token_hash = ? AND expires_at > ?");
    if (!q.bind(tokenHash).bind(now).row()) return std::nullopt;
    return q.text(0);
}

int LeaderboardStoreSqlite::deleteExpiredSessions(int64_t now) {
    Lease c(*this, true);
    // The exact complement of the test in sessionPlayer, so a session that could still be used is
    // never deleted.
    SqlStatement q(*c, "DELETE FROM sessions WHERE expires_at <= ?");
    if (!q.bind(now).run()) return 0;
    return c->changes();
}

// Inserts the player's first entry on a board or replaces the existing one as a whole, so score,
// name, ghost, date and submission id stay from the same run. With -98000 stored, -97500 replaces
// it, while another -98000 does not: a tie keeps the older submission id and with it the better
// rank. A score that is not higher is no failure: the method returns true and improved is false.
bool LeaderboardStoreSqlite::raiseEntry(SqlConnection& c, int board, const std::string& playerId, int64_t score,
                                  const std::string& racerName, const std::string& racerData,
                                  const std::string& date, int64_t submissionId, bool& improved) {
    SqlStatement q(c,
                "INSERT INTO entries (board, player_id, score, racer_name, racer_data, date_text, submission_id) "
                "VALUES (?, ?, ?, ?, ?, ?, ?) "
                "ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score, "
                "racer_name = excluded.racer_name, racer_data = excluded.racer_data, "
                "date_text = excluded.date_text, submission_id = excluded.submission_id "
                "WHERE excluded.score > entries.score");
    if (!q.bind(board).bind(playerId).bind(score).bind(racerName).bind(racerData).bind(date).bind(submissionId).run())
        return false;
    improved = c.changes() == 1;
    return true;
}

// Runs on the writer from BEGIN to COMMIT. The history row is written even when no entry improves,
// and it must come first, because entries.submission_id refers to it. After a failed step the
// remaining ones are skipped and ROLLBACK undoes the rest.
bool LeaderboardStoreSqlite::submit(const Submission& s, SubmitResult& result) {
    Lease c(*this, true);
    if (!c->exec("BEGIN")) return false;
    // Filled in locally and copied to result only after COMMIT, so a failed call never reports an
    // id or an improvement that was rolled back.
    SubmitResult r;
    bool ok = false;
    {
        // One writer at a time (the mutex), so the next id cannot be taken twice.
        SqlStatement next(*c, "SELECT COALESCE(MAX(submission_id), 0) + 1 FROM submissions");
        if (next.row()) {
            // The first submission gets id 1. Ids only grow, which is what lets the ranking treat
            // the lower id as the earlier run.
            r.submissionId = next.int64(0);
            SqlStatement add(*c,
                          "INSERT INTO submissions (submission_id, player_id, race_event, time_score, user_score, "
                          "racer_score, received_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
            ok = add.bind(r.submissionId)
                     .bind(s.playerId)
                     .bind(s.raceEvent)
                     .bind(s.timeScore)
                     .bind(s.userScore)
                     .bind(s.racerScore)
                     .bind(s.receivedAt)
                     .run();
        }
    }
    ok = ok && raiseEntry(*c, s.raceEvent, s.playerId, s.timeScore, s.racerName, s.racerData, s.date, r.submissionId,
                          r.eventImproved);
    // Only -1 means that the board is left alone; a score of 0 is still entered. This board stores
    // neither racer name nor ghost, hence the two empty strings.
    if (ok && s.userScore != -1)
        ok = raiseEntry(*c, game::ServiceRules::USER_SCORE_BOARD, s.playerId, s.userScore, std::string(), std::string(),
                        s.date, r.submissionId, r.userScoreImproved);
    // The racer's name is kept here, but the ghost stays with the race board entry.
    if (ok && s.racerScore != -1)
        ok = raiseEntry(*c, game::ServiceRules::BEST_RACER_BOARD, s.playerId, s.racerScore, s.racerName, std::string(),
                        s.date, r.submissionId, r.racerScoreImproved);
    if (!ok || !c->exec("COMMIT")) {
        c->exec("ROLLBACK");
        return false;
    }
    result = r;
    return true;
}

std::vector<EntryRow> LeaderboardStoreSqlite::page(int board, const std::string& friendsOf, int start, int count) {
    Lease c(*this, false);
    std::vector<EntryRow> rows;
    // SQLite reads a negative LIMIT as no limit at all, so a negative count would return the whole
    // board; a negative start would produce negative places.
    if (count <= 0 || start < 0) return rows;
    const char* global =
        "SELECT e.player_id, p.display_name, e.racer_name, e.date_text, e.score FROM entries e "
        "JOIN players p ON p.player_id = e.player_id WHERE e.board = ? "
        "ORDER BY e.score DESC, e.submission_id ASC LIMIT ? OFFSET ?";
    // The same ranking restricted to the player and the ids in their downloads. The player is
    // tested separately because the subquery lists only the ghosts they fetched, and that is why
    // friendsOf is bound twice.
    const char* friends =
        "SELECT e.player_id, p.display_name, e.racer_name, e.date_text, e.score FROM entries e "
        "JOIN players p ON p.player_id = e.player_id WHERE e.board = ? "
        "AND (e.player_id = ? OR e.player_id IN (SELECT d.friend_id FROM downloads d WHERE d.player_id = ?)) "
        "ORDER BY e.score DESC, e.submission_id ASC LIMIT ? OFFSET ?";
    SqlStatement q(*c, friendsOf.empty() ? global : friends);
    q.bind(board);
    if (!friendsOf.empty()) q.bind(friendsOf).bind(friendsOf);
    q.bind(count).bind(start);
    while (q.row()) {
        EntryRow e;
        e.playerId = q.text(0);
        e.displayName = q.text(1);
        e.racerName = q.text(2);
        e.date = q.text(3);
        e.score = q.int64(4);
        // The place follows from the row's position in the chosen view: with start 20, the third
        // row read gets 20 + 2 = 22. In the friends view it is therefore a rank among friends, not
        // the global one.
        e.place = start + static_cast<int>(rows.size());
        rows.push_back(std::move(e));
    }
    return rows;
}

// An entry's 0-based place is the number of entries that rank above it. With scores 50 (id 3), 50
// (id 7) and 40 (id 9), id 3 gets 0, id 7 gets 1 and id 9 gets 2. The comparison must match the
// ORDER BY in page, or a player's own place would disagree with the listed one.
int LeaderboardStoreSqlite::placeOn(SqlConnection& c, int board, int64_t score, int64_t submissionId) {
    SqlStatement q(c, SQL_PLACE);
    // The score is bound twice, once for the "higher" test and once for the "equal but earlier"
    // test.
    if (!q.bind(board).bind(score).bind(score).bind(submissionId).row()) return 0;
    return static_cast<int>(q.int64(0));
}

std::optional<EntryRow> LeaderboardStoreSqlite::entry(int board, const std::string& playerId, bool withRacerData) {
    Lease c(*this, false);
    SqlStatement q(*c,
                "SELECT e.player_id, p.display_name, e.racer_name, e.date_text, e.score, e.submission_id, "
                "e.racer_data FROM entries e JOIN players p ON p.player_id = e.player_id "
                "WHERE e.board = ? AND e.player_id = ?");
    if (!q.bind(board).bind(playerId).row()) return std::nullopt;
    EntryRow e;
    e.playerId = q.text(0);
    e.displayName = q.text(1);
    e.racerName = q.text(2);
    e.date = q.text(3);
    e.score = q.int64(4);
    const int64_t submissionId = q.int64(5);
    // The query selects the ghost either way; the flag only decides whether it is copied into the
    // result.
    if (withRacerData) e.racerData = q.text(6);
    e.place = placeOn(*c, board, e.score, submissionId);
    return e;
}

// Both bounds are inclusive: low -98010 and high -97990 cover runs from 9.799 to 9.801 seconds.
// When more than limit entries match, the best ones are kept. The display name and the date are
// not read either, so those fields stay empty.
std::vector<EntryRow> LeaderboardStoreSqlite::entriesBetween(int board, int64_t low, int64_t high, int limit) {
    Lease c(*this, false);
    std::vector<EntryRow> rows;
    SqlStatement q(*c,
                "SELECT player_id, racer_name, score, racer_data FROM entries WHERE board = ? AND score >= ? "
                "AND score <= ? ORDER BY score DESC, submission_id ASC LIMIT ?");
    q.bind(board).bind(low).bind(high).bind(limit);
    while (q.row()) {
        EntryRow e;
        e.playerId = q.text(0);
        e.racerName = q.text(1);
        e.score = q.int64(2);
        e.racerData = q.text(3);
        rows.push_back(std::move(e));
    }
    return rows;
}

PlaceRow LeaderboardStoreSqlite::place(int board, const std::string& playerId) {
    Lease c(*this, false);
    PlaceRow r;
    SqlStatement q(*c, "SELECT score, submission_id FROM entries WHERE board = ? AND player_id = ?");
    if (q.bind(board).bind(playerId).row()) {
        r.hasEntry = true;
        r.score = q.int64(0);
        r.place = placeOn(*c, board, r.score, q.int64(1));
        return r;
    }
    // Without an entry the player is placed after everyone else: on a board of 12 entries, at
    // places 0 to 11, the result is 12 with hasEntry false.
    SqlStatement n(*c, "SELECT COUNT(*) FROM entries WHERE board = ?");
    r.place = n.bind(board).row() ? static_cast<int>(n.int64(0)) : 0;
    return r;
}

int64_t LeaderboardStoreSqlite::boardSize(int board) {
    Lease c(*this, false);
    SqlStatement q(*c, "SELECT COUNT(*) FROM entries WHERE board = ?");
    return q.bind(board).row() ? q.int64(0) : 0;
}

// A repeated download also returns true, but keeps the first first_at, so the order friendsOf
// returns does not shift. DO NOTHING covers only the duplicate pair; an unknown player or friend
// still breaks a foreign key and gives false.
bool LeaderboardStoreSqlite::recordDownload(const std::string& playerId, const std::string& friendId, int64_t now) {
    Lease c(*this, true);
    SqlStatement q(*c,
                "INSERT INTO downloads (player_id, friend_id, first_at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING");
    return q.bind(playerId).bind(friendId).bind(now).run();
}

std::vector<std::string> LeaderboardStoreSqlite::friendsOf(const std::string& playerId) {
    Lease c(*this, false);
    std::vector<std::string> ids;
    // The friend id breaks ties between downloads noted at the same time, which keeps the order
    // stable from call to call.
    SqlStatement q(*c, "SELECT friend_id FROM downloads WHERE player_id = ? ORDER BY first_at, friend_id");
    q.bind(playerId);
    while (q.row()) ids.push_back(q.text(0));
    return ids;
}

// Builds the map from the player's entries in one query, so a board without an entry simply has no
// keys. Race boards and the best-racer board give no score, only the user-score board does, as
// decimal text. An entry on any other board number is skipped.
std::map<std::string, std::string> LeaderboardStoreSqlite::userData(const std::string& playerId) {
    Lease c(*this, false);
    std::map<std::string, std::string> data;
    SqlStatement q(*c, "SELECT board, score, racer_name, date_text, racer_data FROM entries WHERE player_id = ?");
    q.bind(playerId);
    while (q.row()) {
        const int board = static_cast<int>(q.int64(0));
        if (game::ServiceRules::isRaceEvent(board)) {
            const std::string e = game::ServiceRules::boardLabel(board);
            data["RacerName_" + e] = q.text(2);
            data["RacerData_" + e] = q.text(4);
            data["Date_" + e] = q.text(3);
        } else if (board == game::ServiceRules::USER_SCORE_BOARD) {
            data["UserTotalScore"] = std::to_string(q.int64(1));
            data["Date_UserTotalScore"] = q.text(3);
        } else if (board == game::ServiceRules::BEST_RACER_BOARD) {
            data["RacerName_Total Score (Best Racer)"] = q.text(2);
            data["Date_Total Score (Best Racer)"] = q.text(3);
        }
    }
    return data;
}

std::vector<SubmissionRow> LeaderboardStoreSqlite::submissions(const std::string& playerId) {
    Lease c(*this, false);
    std::vector<SubmissionRow> rows;
    // Sorting by id gives oldest first, because submit hands out rising ids. A stored -1 comes
    // back unchanged and still means that the submission did not touch that score board.
    SqlStatement q(*c,
                "SELECT submission_id, player_id, race_event, time_score, user_score, racer_score, received_at "
                "FROM submissions WHERE player_id = ? ORDER BY submission_id");
    q.bind(playerId);
    while (q.row()) {
        SubmissionRow r;
        r.submissionId = q.int64(0);
        r.playerId = q.text(1);
        r.raceEvent = static_cast<int>(q.int64(2));
        r.timeScore = q.int64(3);
        r.userScore = static_cast<int>(q.int64(4));
        r.racerScore = static_cast<int>(q.int64(5));
        r.receivedAt = q.int64(6);
        rows.push_back(r);
    }
    return rows;
}

}  // namespace server

namespace server {

// The default for a store without shared buckets, overridden by the PostgreSQL store. It returns
// nullopt rather than false, because false would be a bucket's answer instead of the absence of
// one.
std::optional<bool> LeaderboardStore::takeSharedToken(const std::string&, double, double, int64_t) {
    return std::nullopt;
}

// The ticket starts with the same 202 and empty outcome that TicketRow has by default. A ticket id
// already in use breaks the primary key and gives false. The table has no foreign key on
// player_id, so the player's existence is not checked here.
bool LeaderboardStoreSqlite::openTicket(const std::string& ticketId, const std::string& playerId, int64_t now) {
    Lease c(*this, true);
    SqlStatement q(*c,
                   "INSERT INTO tickets (ticket_id, player_id, state, status, outcome, created_at) "
                   "VALUES (?, ?, 'pending', 202, '', ?)");
    return q.bind(ticketId).bind(playerId).bind(now).run();
}

// The state, status and body change in one statement, so a reader never sees a finished ticket
// without its answer. The count is 0 when the ticket was dropped or aged out during the re-run.
// Finishing a ticket again overwrites its earlier answer.
bool LeaderboardStoreSqlite::finishTicket(const std::string& ticketId, int status, const std::string& outcome) {
    Lease c(*this, true);
    SqlStatement q(*c, "UPDATE tickets SET state = 'done', status = ?, outcome = ? WHERE ticket_id = ?");
    return q.bind(status).bind(outcome).bind(ticketId).run() && c->changes() == 1;
}

// True means that the statement ran, so dropping a ticket that does not exist also succeeds.
bool LeaderboardStoreSqlite::dropTicket(const std::string& ticketId) {
    Lease c(*this, true);
    SqlStatement q(*c, "DELETE FROM tickets WHERE ticket_id = ?");
    return q.bind(ticketId).run();
}

std::optional<TicketRow> LeaderboardStoreSqlite::ticket(const std::string& ticketId) {
    Lease c(*this, false);
    SqlStatement q(*c, "SELECT player_id, state, status, outcome, created_at FROM tickets WHERE ticket_id = ?");
    if (!q.bind(ticketId).row()) return std::nullopt;
    TicketRow t;
    t.playerId = q.text(0);
    t.pending = q.text(1) != "done";
    t.status = static_cast<int>(q.int64(2));
    t.outcome = q.text(3);
    t.createdAt = q.int64(4);
    return t;
}

// Goes by age alone, so a ticket still pending is deleted too, and a later finishTicket on it
// returns false. A ticket created exactly at before is kept.
int LeaderboardStoreSqlite::deleteTicketsBefore(int64_t before) {
    Lease c(*this, true);
    SqlStatement q(*c, "DELETE FROM tickets WHERE created_at < ?");
    if (!q.bind(before).run()) return 0;
    return c->changes();
}

}  // namespace server
