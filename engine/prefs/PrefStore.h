#pragma once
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
/// Durability: every set/delete is its own transaction and has reached the WAL file,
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
/// the default or false.
class PrefStore {
public:
    /// Opens or creates the database file at `path` (its folder must exist). Returns
    /// nullptr, after a log line naming the path and the reason, when the file cannot be
    /// opened or is not a database of this shape.
    static std::unique_ptr<PrefStore> open(const std::string& path);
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

    /// The database file's path.
    const std::string& path() const { return path_; }

private:
    PrefStore() = default;
    static std::unique_ptr<PrefStore> openTemporary(bool durable);
    bool init();
    bool bindKey(sqlite3_stmt* stmt, std::string_view key);
    // Binds the key, lets `bindValue` bind parameter 2, then runs the upsert.
    template <typename BindValue>
    bool upsert(std::string_view key, BindValue bindValue);
    bool runWrite(sqlite3_stmt* stmt, std::string_view what);
    // Steps the read statement for `key`; true with a row positioned, false when missing.
    bool selectValue(std::string_view key);
    void logError(std::string_view what);

    std::string path_;
    std::string tempFolder_;  ///< non-empty only for openTemporary: removed on destruction
    bool durable_ = true;     ///< every write synced before it returns (false only for openScratch)
    sqlite3* db_ = nullptr;   ///< open for the store's whole life
    // Prepared once; each is reset after use.
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* keys_ = nullptr;
};

}  // namespace engine
