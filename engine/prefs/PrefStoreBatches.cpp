// Batches, the backup and the checks of PrefStore.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace engine {
namespace {

// The backup holds the device secret too.
constexpr mode_t FILE_MODE = 0600;

bool fsyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// One online backup from `src` to `dst`, all pages in one step.
bool copyDatabase(sqlite3* src, sqlite3* dst) {
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) return false;
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    return rc == SQLITE_DONE;
}

}  // namespace

bool PrefStore::begin() {
    if (batchDepth_++ > 0) return !batchFailed_;
    batchFailed_ = false;
    batchChanged_ = false;
    // IMMEDIATE takes the write lock now, so no write in the batch can meet a busy lock.
    if (exec("BEGIN IMMEDIATE", "cannot begin a batch")) return true;
    batchFailed_ = true;
    reportFailure("begin");
    return false;
}

bool PrefStore::commit() {
    if (batchDepth_ == 0) return false;
    if (--batchDepth_ > 0) return !batchFailed_;
    // A failed write may already have ended the transaction (SQLite rolls back by itself
    // on a full disk or an I/O error).
    const bool open = sqlite3_get_autocommit(db_) == 0;
    if (batchFailed_) {
        if (open) exec("ROLLBACK", "cannot roll back");
        return false;
    }
    if (!open || !exec("COMMIT", "cannot commit")) {
        if (sqlite3_get_autocommit(db_) == 0) exec("ROLLBACK", "cannot roll back");
        reportFailure("commit");
        return false;
    }
    if (batchChanged_ && !backupPath_.empty() && !backupTo(backupPath_)) reportFailure("backup");
    return true;
}

void PrefStore::rollback() {
    if (batchDepth_ == 0) return;
    batchFailed_ = true;
    if (--batchDepth_ > 0) return;
    if (sqlite3_get_autocommit(db_) == 0) exec("ROLLBACK", "cannot roll back");
}

bool PrefStore::backupTo(const std::string& path) {
    // Written beside and renamed into place: a kill leaves the old backup or the new one.
    const std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, FILE_MODE);
    if (fd < 0) {
        Log::write("PrefStore backup " + tmp + ": " + std::strerror(errno));
        return false;
    }
    ::close(fd);
    sqlite3* dst = nullptr;
    bool ok = sqlite3_open_v2(tmp.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
              sqlite3_exec(dst, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) ==
                  SQLITE_OK &&
              copyDatabase(db_, dst);
    if (!ok) Log::write("PrefStore backup " + tmp + ": " + (dst ? sqlite3_errmsg(dst) : "cannot open"));
    sqlite3_close(dst);
    for (const char* suffix : {"-wal", "-shm"}) ::unlink((tmp + suffix).c_str());
    ok = ok && fsyncPath(tmp, O_RDONLY) && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    fsyncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
    return true;
}

bool PrefStore::restoreFrom(PrefStore& source) {
    if (inBatch()) return false;
    // The prepared statements would keep the destination busy.
    for (sqlite3_stmt* stmt : {select_, upsert_, delete_, deleteAll_, keys_}) sqlite3_reset(stmt);
    if (copyDatabase(source.db_, db_)) return true;
    logError("restore failed");
    return false;
}

std::string PrefStore::integrityCheck() {
    std::string verdict;
    auto readFirst = [](void* out, int columns, char** values, char**) {
        auto* v = static_cast<std::string*>(out);
        if (v->empty() && columns > 0 && values[0]) *v = values[0];
        return 0;
    };
    if (sqlite3_exec(db_, "PRAGMA integrity_check(1)", readFirst, &verdict, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db_);
    return verdict;
}

}  // namespace engine
