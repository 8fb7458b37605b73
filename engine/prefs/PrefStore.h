#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Persistent key-value store of ints, floats and texts under text keys, kept in one
/// SQLite database file in WAL mode.
///
/// Typing: each key holds one value of the type last written to it. A read with another
/// type, like a read of a missing key, yields the read's default; values are never
/// converted between types.
///
/// Batches: between begin() and commit() the writes form one transaction, stored all
/// together or not at all (a kill or a failed write inside leaves none of them).
///
/// Durability: outside a batch every set/delete is its own transaction and has reached the WAL file,
/// fsynced (synchronous=FULL), before the call returns, so it survives the process being
/// killed at any point and also a power cut. NORMAL would already survive a killed
/// process; FULL costs one fsync per write (about 0.2 ms here), negligible for settings
/// and saves written a few at a time, and a phone's battery can run out.
///
/// The WAL is checkpointed automatically once it exceeds about 1 MB and is truncated to
/// 1 MB when it restarts, so it stays near 1 MB plus the largest single write.
///
/// Floats are kept bit-identical: as SQLite REAL (a double holds every float exactly),
/// except NaN, which SQLite would store as NULL, kept as its 4 raw bytes.
///
/// One thread at a time; not copyable. Failures of reads and writes are logged and give
/// the default or false; failed writes also go to the write-failure handler.
class PrefStore {
public:
    /// Opens or creates the database file at `path` (its folder must exist; a new file is
    /// made 0600 and an old one set to 0600). Returns nullptr, after a log line naming the
    /// path and the reason, when the file cannot be opened, fails SQLite's quick_check,
    /// holds tables other than this store's, or is read-only. `why`, when given,
    /// receives the reason.
    static std::unique_ptr<PrefStore> open(const std::string& path, std::string* why = nullptr);
    /// Opens the sound store at `path` for reading only (writes fail); nullptr, with the
    /// reason in `why`, as open() but a read-only file is accepted. For copying it.
    static std::unique_ptr<PrefStore> openForReading(const std::string& path, std::string* why = nullptr);
    /// A store held in memory only, empty; nothing reaches a disk. `from`, when not
    /// null, is copied in first.
    static std::unique_ptr<PrefStore> openInMemory(PrefStore* from = nullptr);
    /// A store on a fresh file in a new folder under the system temp folder; the folder
    /// and everything in it are removed when the store is destroyed. For tests.
    static std::unique_ptr<PrefStore> openTemporary();
    /// As openTemporary, for a run whose store is thrown away with it (a headless race):
    /// writes are atomic but never synced to disk, since nothing is kept to protect.
    static std::unique_ptr<PrefStore> openScratch();

    /// Closes the database (folding the WAL into it); a temporary store also removes its folder.
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// The int under `key`, or `def` when the key is missing or holds another type.
    int getInt(std::string_view key, int def = 0);
    /// The float under `key` exactly as written, or `def` when missing or another type.
    float getFloat(std::string_view key, float def = 0.0f);
    /// The text under `key` (bytes as written, may contain NULs), or `def` when missing
    /// or another type.
    std::string getString(std::string_view key, const std::string& def = "");

    /// Stores `value` under `key`, replacing any value of any type; durable on true.
    bool setInt(std::string_view key, int value);
    /// Stores `value` under `key` bit-identically, replacing any value; durable on true.
    bool setFloat(std::string_view key, float value);
    /// Stores the bytes of `value` under `key`, replacing any value; durable on true.
    bool setString(std::string_view key, std::string_view value);

    /// True when `key` holds a value of any type.
    bool hasKey(std::string_view key);
    /// Removes `key`; a missing key is not an error. Durable on true.
    bool deleteKey(std::string_view key);
    /// Removes every key. Durable on true.
    bool deleteAll();
    /// Every key, sorted by bytes (UTF-8 code point order).
    std::vector<std::string> keys();

    /// Starts a batch; a begin() inside a batch joins it (only the outermost commit
    /// ends it). Inside a batch a write's true means "accepted into the batch".
    bool begin();
    /// Ends the outermost batch: stores every write of it durably and returns true, or,
    /// when a write inside failed or the commit itself fails, stores none of them and
    /// returns false. After a committed batch that changed something the backup (if set)
    /// is refreshed. An inner commit returns whether the batch is still sound.
    bool commit();
    /// Drops every write of the outermost batch (an inner call marks the batch failed).
    void rollback();
    /// True between begin() and the matching outermost commit()/rollback().
    bool inBatch() const { return batchDepth_ > 0; }

    /// A batch for a scope: commits on commit(), rolls back if the scope ends first.
    class Batch {
    public:
        /// Begins a batch on `store`.
        explicit Batch(PrefStore& store) : store_(&store) { store_->begin(); }
        ~Batch() {
            if (store_) store_->rollback();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        /// See PrefStore::commit.
        bool commit() {
            PrefStore* s = store_;
            store_ = nullptr;
            return s->commit();
        }

    private:
        PrefStore* store_;  ///< null once committed
    };

    /// Called with a short reason after every write, commit or backup that failed (not
    /// for writes merely dropped with a failed batch). Replaces any earlier handler.
    void setWriteFailureHandler(std::function<void(const std::string& what)> handler) {
        onWriteFailure_ = std::move(handler);
    }

    /// After every committed batch the whole store is copied to `path` with SQLite's
    /// online backup (through a temporary file renamed into place, 0600), so `path`
    /// always holds the state after some complete batch. Empty: no backup.
    void setBackupPath(std::string path) { backupPath_ = std::move(path); }
    /// Copies the store to `path` now; true when the copy is complete and durable.
    bool backupTo(const std::string& path);
    /// Replaces this store's whole contents with those of `source` (online backup); true
    /// when done.
    bool restoreFrom(PrefStore& source);
    /// SQLite's integrity_check; "ok" when sound, else its first finding.
    std::string integrityCheck();

    /// The database file's path.
    const std::string& path() const { return path_; }

private:
    PrefStore() = default;
    bool init(bool create);
    // Runs a statement of its own; false (logged) when it fails.
    bool exec(const char* sql, std::string_view what);
    void reportFailure(const std::string& what);
    static std::unique_ptr<PrefStore> openTemporary(bool durable);
    bool bindKey(sqlite3_stmt* stmt, std::string_view key);
    // Binds the key, lets `bindValue` bind parameter 2, then runs the upsert.
    template <typename BindValue>
    bool upsert(std::string_view key, BindValue bindValue);
    bool runWrite(sqlite3_stmt* stmt, std::string_view what);
    // Steps the read statement for `key`; true with a row positioned, false when missing.
    bool selectValue(std::string_view key);
    void logError(std::string_view what);
    // True when the file holds nothing but this store's table; else lastProblem_ says why.
    bool checkSchema();

    std::string path_;
    std::string tempFolder_;  ///< non-empty only for openTemporary: removed on destruction
    bool durable_ = true;     ///< every write synced before it returns (false only for openScratch)
    sqlite3* db_ = nullptr;   ///< open for the store's whole life
    bool inMemory_ = false;
    bool readOnly_ = false;    ///< opened by openForReading
    std::string lastProblem_;  ///< why init refused the file; empty when it did not
    int batchDepth_ = 0;      ///< nesting of begin(); 0 outside a batch
    bool batchFailed_ = false;   ///< a write of the current batch failed: it will be rolled back
    bool batchChanged_ = false;  ///< a write of the current batch was accepted
    std::string backupPath_;     ///< empty: no backup after commits
    std::function<void(const std::string&)> onWriteFailure_;
    // Prepared once; each is reset after use.
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* keys_ = nullptr;
};

}  // namespace engine
