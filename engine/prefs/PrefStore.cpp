/*
 * Keeps typed values under text keys in a single SQLite table, kv. The opening functions set a new
 * store's path and flags and then run init, which checks the file, sets it up and prepares five
 * statements that live as long as the store. Reads go through selectValue and writes through
 * runWrite, which also tracks whether a batch has failed or changed anything. Because the
 * statements are shared between calls, the methods that step one hold a StatementReset, so the
 * next call finds it unbound and at its start.
 */
#include "engine/prefs/PrefStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Another process holding the file (a second running copy) gets this long to finish.
constexpr int BUSY_TIMEOUT_MS = 2000;
// 256 pages of 4 KB: checkpoint once the WAL passes 1 MB...
constexpr int WAL_AUTOCHECKPOINT_PAGES = 256;
// ...and cut it back to 1 MB when it restarts, so a burst of large texts does not
// leave a file of several MB behind.
constexpr long long JOURNAL_SIZE_LIMIT_BYTES = 1 << 20;

const char* const SELECT_SQL = "SELECT value FROM kv WHERE key = ?1";
// Replaces the value in place when the key exists, so setting a key twice leaves one row holding
// the later value, whatever type the earlier one had.
const char* const UPSERT_SQL =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
const char* const DELETE_SQL = "DELETE FROM kv WHERE key = ?1";
const char* const DELETE_ALL_SQL = "DELETE FROM kv";
// The default text order compares bytes, so "B" comes before "a".
const char* const KEYS_SQL = "SELECT key FROM kv ORDER BY key";

// Returns a statement to its initial state on scope exit, releasing the locks a
// stepped statement holds and any pointers bound into it.
struct StatementReset {
    // Declare it before binding: the keys and texts are bound without a copy, and this drops the
    // pointers before the caller's data can go away.
    sqlite3_stmt* stmt;
    ~StatementReset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// A null pointer would bind SQL NULL; an empty view may have one.
const char* bytesOf(std::string_view s) { return s.data() ? s.data() : ""; }

// The device secret lives in the store: only the owner may read its files.
constexpr mode_t FILE_MODE = 0600;

// Creates `path` 0600 if missing (SQLite then gives its -wal and -shm files the same
// mode) and narrows an existing one to 0600.
void prepareFile(const std::string& path) {
    // The mode given to open counts only when the file is created. The descriptor is closed before
    // SQLite opens the path, because closing any descriptor of a file drops the process's POSIX
    // locks on it.
    const int fd = ::open(path.c_str(), O_CREAT | O_RDONLY | O_CLOEXEC, FILE_MODE);
    if (fd >= 0) ::close(fd);
    // Failures are ignored here; the -wal and -shm files are often absent.
    for (const char* suffix : {"", "-wal", "-shm"}) ::chmod((path + suffix).c_str(), FILE_MODE);
}



}  // namespace

std::unique_ptr<PrefStore> PrefStore::open(const std::string& path, std::string* why) {
    std::error_code ec;
    // A missing path passes, since init creates the file; a folder or a device is refused before
    // prepareFile could change its mode.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        const std::string reason = "not a file";
        Log::write("PrefStore " + path + ": " + reason);
        if (why) *why = reason;
        return nullptr;
    }
    prepareFile(path);
    std::unique_ptr<PrefStore> store(new PrefStore());
    store->path_ = path;
    if (!store->init(true)) {
        if (why) *why = store->db_ ? sqlite3_errmsg(store->db_) : "cannot open";
        // The store's own finding, such as "damaged: ...", is more exact than SQLite's last
        // message and replaces it.
        if (why && !store->lastProblem_.empty()) *why = store->lastProblem_;
        return nullptr;
    }
    return store;
}

std::unique_ptr<PrefStore> PrefStore::openForReading(const std::string& path, std::string* why) {
    std::unique_ptr<PrefStore> store(new PrefStore());
    store->path_ = path;
    // Must be set before init, which then opens without write access and skips the journal
    // settings and table creation. A missing file is therefore an error, and so is an empty
    // database, whose statements cannot be prepared without the table.
    store->readOnly_ = true;
    if (!store->init(false)) {
        if (why) *why = store->lastProblem_.empty() ? std::string("cannot open") : store->lastProblem_;
        return nullptr;
    }
    return store;
}

std::unique_ptr<PrefStore> PrefStore::openInMemory(PrefStore* from) {
    std::unique_ptr<PrefStore> store(new PrefStore());
    store->path_ = ":memory:";
    store->inMemory_ = true;
    if (!store->init(true)) return nullptr;
    // The copy runs after init, when the new store has an open connection to copy into. If it
    // fails, the half-made store is destroyed and the caller gets null.
    if (from && !store->restoreFrom(*from)) return nullptr;
    return store;
}

std::unique_ptr<PrefStore> PrefStore::openScratch() { return openTemporary(false); }

std::unique_ptr<PrefStore> PrefStore::openTemporary() { return openTemporary(true); }

std::unique_ptr<PrefStore> PrefStore::openTemporary(bool durable) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string folder = (base / "sprint-prefs-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so afterwards folder holds the real name.
    if (!mkdtemp(folder.data())) {
        Log::write("PrefStore: cannot create a temporary folder in " + base.string() + ": " +
                   std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<PrefStore> store(new PrefStore());
    // Set before init, so that the destructor also removes the folder when opening fails.
    store->tempFolder_ = folder;
    store->durable_ = durable;
    store->path_ = folder + "/prefs.db";
    prepareFile(store->path_);
    if (!store->init(true)) return nullptr;
    return store;
}

PrefStore::~PrefStore() {
    // Statements go first: sqlite3_close refuses a connection that still has some and would leave
    // it open. Finalizing a null one does nothing, so this also works after an init that stopped
    // early.
    for (sqlite3_stmt* stmt : {select_, upsert_, delete_, deleteAll_, keys_}) sqlite3_finalize(stmt);
    // Closing the last connection checkpoints the WAL and removes it.
    sqlite3_close(db_);
    // Only after closing, when SQLite no longer uses the files inside.
    if (!tempFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempFolder_, ec);
    }
}

// Runs once per store, after its flags are set. The order matters: an existing file is checked
// before the journal mode or the table is touched, so a database refused by those checks is not
// converted or given a kv table. On false the caller drops the store, and the destructor releases
// what was opened.
bool PrefStore::init(bool create) {
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one store at
    // the same time.
    const int flags = (readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (create ? SQLITE_OPEN_CREATE : 0) |
                      SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        logError("cannot open");
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    // SQLite may fall back to read-only access when it cannot write the file, and still report
    // success; without this test the trouble would show only at a later statement.
    if (!readOnly_ && sqlite3_db_readonly(db_, "main") == 1) {
        lastProblem_ = "read-only";
        Log::write("PrefStore " + path_ + ": the file is read-only");
        return false;
    }
    if (!inMemory_) {
        // A damaged body with an intact header reads as a database until a damaged page
        // is reached: check every page before trusting it.
        std::string verdict;
        // The check answers with rows of text, "ok" or a problem; the first one is kept. Returning
        // 0 lets the query go on.
        auto readFirst = [](void* out, int columns, char** values, char**) {
            auto* v = static_cast<std::string*>(out);
            if (v->empty() && columns > 0 && values[0]) *v = values[0];
            return 0;
        };
        if (sqlite3_exec(db_, "PRAGMA quick_check(1)", readFirst, &verdict, nullptr) != SQLITE_OK) {
            lastProblem_ = std::string("not a sound database: ") + sqlite3_errmsg(db_);
            Log::write("PrefStore " + path_ + ": " + lastProblem_);
            return false;
        }
        if (verdict != "ok") {
            lastProblem_ = "damaged: " + verdict;
            Log::write("PrefStore " + path_ + ": " + lastProblem_);
            return false;
        }
        if (!checkSchema()) {
            Log::write("PrefStore " + path_ + ": " + lastProblem_);
            return false;
        }
    }

    if (!readOnly_) {
        // The first statement reads the header, so a file that is no database fails here.
        std::string mode;
        auto readMode = [](void* out, int columns, char** values, char**) {
            if (columns > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
            return 0;
        };
        if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL", readMode, &mode, nullptr) != SQLITE_OK) {
            logError("cannot read the database");
            return false;
        }
        if (mode != "wal") {
            // Still atomic and durable with a rollback journal and synchronous=FULL; only the
            // WAL limits below do not apply.
            Log::write("PrefStore " + path_ + ": WAL mode unavailable, using journal mode " + mode);
        }
        // The synchronous setting belongs to the connection, not the file, so it is given at each
        // opening. The value column has no type on purpose of storage: SQLite then keeps integers,
        // floats, texts and blobs as they were bound, which the getters rely on when they test the
        // type.
        const std::string setup = std::string(durable_ ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=OFF;") +
                                  "PRAGMA journal_size_limit=" + std::to_string(JOURNAL_SIZE_LIMIT_BYTES) + ";"
                                  "PRAGMA wal_autocheckpoint=" + std::to_string(WAL_AUTOCHECKPOINT_PAGES) + ";"
                                  "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID;";
        if (sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            logError("cannot set up the database");
            return false;
        }
    }
    const struct {
        const char* sql;
        sqlite3_stmt** stmt;
    } statements[] = {{SELECT_SQL, &select_},
                      {UPSERT_SQL, &upsert_},
                      {DELETE_SQL, &delete_},
                      {DELETE_ALL_SQL, &deleteAll_},
                      {KEYS_SQL, &keys_}};
    // Preparing compiles against the table, so this must follow its creation.
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK) {
            logError("unexpected table layout");
            return false;
        }
    }
    return true;
}

// Fills lastProblem_ when it returns false and leaves the logging to init.
bool PrefStore::checkSchema() {
    // Only this store's table (or nothing yet) may be in the file, with its two columns.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, sql FROM sqlite_schema", -1, &stmt, nullptr) != SQLITE_OK) {
        lastProblem_ = std::string("cannot read the schema: ") + sqlite3_errmsg(db_);
        return false;
    }
    bool ok = true;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // Indexes count too. An ordinary table with a text primary key brings an automatic index
        // entry and is refused; one made WITHOUT ROWID, as init makes it, has none.
        if (!name || std::strcmp(name, "kv") != 0) {
            lastProblem_ = std::string("wrong schema: a table or index ") + (name ? name : "?");
            ok = false;
            break;
        }
    }
    // Reaching here with ok still true means the loop ended by itself: either all rows were read
    // or a step failed.
    if (ok && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        lastProblem_ = std::string("cannot read the schema: ") + sqlite3_errmsg(db_);
        ok = false;
    }
    sqlite3_finalize(stmt);
    if (!ok) return false;
    if (sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('kv') ORDER BY cid", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        lastProblem_ = std::string("cannot read the schema: ") + sqlite3_errmsg(db_);
        return false;
    }
    std::string columns;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // Builds a signature with a star after primary key columns, so the expected table reads
        // "key*,value,".
        columns += std::string(name ? name : "?") + (sqlite3_column_int(stmt, 1) ? "*" : "") + ",";
    }
    sqlite3_finalize(stmt);
    // No columns means there is no kv table yet, which init can still create in a writable store.
    if (!columns.empty() && columns != "key*,value,") {
        lastProblem_ = "wrong schema: kv(" + columns + ")";
        return false;
    }
    return true;
}

// A failure is logged with SQLite's message but not passed to reportFailure.
bool PrefStore::exec(const char* sql, std::string_view what) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    logError(what);
    return false;
}

void PrefStore::reportFailure(const std::string& what) {
    if (onWriteFailure_) onWriteFailure_(what);
}







// Uses the connection's latest error, so call it before any other SQLite call replaces that
// message.
void PrefStore::logError(std::string_view what) {
    std::string line = "PrefStore " + path_ + ": ";
    line += what;
    line += ": ";
    line += db_ ? sqlite3_errmsg(db_) : "out of memory";
    Log::write(line);
}

bool PrefStore::bindKey(sqlite3_stmt* stmt, std::string_view key) {
    // SQLITE_STATIC stores only the pointer: the key's bytes must stay alive until the statement's
    // bindings are cleared. The length is passed along, so the view needs no terminating zero.
    if (sqlite3_bind_text64(stmt, 1, bytesOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK)
        return true;
    logError("cannot bind key");
    return false;
}

bool PrefStore::runWrite(sqlite3_stmt* stmt, std::string_view what) {
    // After one failed write the rest of the batch is refused without running or reporting again,
    // so a batch gives one failure report from here.
    if (batchDepth_ > 0 && batchFailed_) return false;
    // Outside a batch the statement is its own transaction, committed (and fsynced) when
    // step returns.
    if (sqlite3_step(stmt) == SQLITE_DONE) {
        if (batchDepth_ > 0) batchChanged_ = true;
        return true;
    }
    // Logged before the callback runs, since a callback that used the store could overwrite
    // SQLite's message.
    logError(what);
    if (batchDepth_ > 0) batchFailed_ = true;
    reportFailure(std::string(what));
    return false;
}

// On true, select_ stands on the found row and the caller may read column 0 until its
// StatementReset ends. A missing key and a failed read both give false, and only the failure is
// logged.
bool PrefStore::selectValue(std::string_view key) {
    if (!bindKey(select_, key)) return false;
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) logError("read failed");
    return false;
}

template <typename BindValue>
bool PrefStore::upsert(std::string_view key, BindValue bindValue) {
    // Bound pointers stay valid through the step, because the caller's key and value outlive this
    // call.
    StatementReset reset{upsert_};
    if (!bindKey(upsert_, key)) return false;
    if (bindValue(upsert_) != SQLITE_OK) {
        logError("cannot bind value");
        return false;
    }
    return runWrite(upsert_, "write failed");
}

int PrefStore::getInt(std::string_view key, int def) {
    StatementReset reset{select_};
    // The type is tested first, as SQLite would otherwise convert: the text "abc" would read as 0
    // instead of giving def.
    if (!selectValue(key) || sqlite3_column_type(select_, 0) != SQLITE_INTEGER) return def;
    const sqlite3_int64 v = sqlite3_column_int64(select_, 0);
    // Only setInt writes integers; a wider one came from elsewhere and is not an int.
    if (v < INT_MIN || v > INT_MAX) return def;
    return static_cast<int>(v);
}

// An integer is not converted: after setInt(key, 3) this returns def.
float PrefStore::getFloat(std::string_view key, float def) {
    StatementReset reset{select_};
    if (!selectValue(key)) return def;
    switch (sqlite3_column_type(select_, 0)) {
    case SQLITE_FLOAT:
        return static_cast<float>(sqlite3_column_double(select_, 0));
    case SQLITE_BLOB:
        // A blob of exactly four bytes is a NaN written by setFloat; memcpy avoids depending on
        // the blob's alignment.
        if (sqlite3_column_bytes(select_, 0) == sizeof(float)) {
            float v;
            std::memcpy(&v, sqlite3_column_blob(select_, 0), sizeof v);
            return v;
        }
        return def;
    default:
        return def;
    }
}

std::string PrefStore::getString(std::string_view key, const std::string& def) {
    StatementReset reset{select_};
    if (!selectValue(key) || sqlite3_column_type(select_, 0) != SQLITE_TEXT) return def;
    // Text first, then its size: the byte count then refers to the UTF-8 form just fetched. Using
    // the count keeps zero bytes inside the text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
    const int bytes = sqlite3_column_bytes(select_, 0);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

bool PrefStore::setInt(std::string_view key, int value) {
    return upsert(key, [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 2, value); });
}

bool PrefStore::setFloat(std::string_view key, float value) {
    return upsert(key, [value](sqlite3_stmt* s) {
        // SQLite turns a bound NaN into NULL, so its raw bytes are stored as a blob instead. Other
        // floats, infinities included, fit a double exactly and come back unchanged.
        if (std::isnan(value)) return sqlite3_bind_blob(s, 2, &value, sizeof value, SQLITE_TRANSIENT);
        return sqlite3_bind_double(s, 2, static_cast<double>(value));
    });
}

bool PrefStore::setString(std::string_view key, std::string_view value) {
    return upsert(key, [value](sqlite3_stmt* s) {
        return sqlite3_bind_text64(s, 2, bytesOf(value), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    });
}

bool PrefStore::hasKey(std::string_view key) {
    StatementReset reset{select_};
    // True for a value of whatever type, so a key can exist while getInt still returns its
    // default.
    return selectValue(key);
}

bool PrefStore::deleteKey(std::string_view key) {
    StatementReset reset{delete_};
    // Deleting a key that does not exist also succeeds, since the statement completes without
    // touching a row.
    return bindKey(delete_, key) && runWrite(delete_, "delete failed");
}

bool PrefStore::deleteAll() {
    StatementReset reset{deleteAll_};
    return runWrite(deleteAll_, "delete all failed");
}

std::vector<std::string> PrefStore::keys() {
    StatementReset reset{keys_};
    std::vector<std::string> out;
    int rc;
    // A read error ends the loop early; the keys gathered so far are still returned and the
    // failure is logged.
    while ((rc = sqlite3_step(keys_)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(keys_, 0));
        const int bytes = sqlite3_column_bytes(keys_, 0);
        out.emplace_back(text ? text : "", static_cast<size_t>(bytes));
    }
    if (rc != SQLITE_DONE) logError("listing keys failed");
    return out;
}

}  // namespace engine
