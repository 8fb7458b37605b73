#include "engine/prefs/StoreRecovery.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Moves the file (or whatever stands there) and its WAL companions aside; the WAL may
// hold the newest writes, so it travels with the file. Empty when it cannot be moved.
std::string moveAside(const std::string& path, const std::string& stamp) {
    const std::string to = StoreRecovery::asidePath(path, stamp);
    std::error_code ec;
    fs::rename(path, to, ec);
    if (ec) {
        Log::write("save data " + path + ": cannot move it aside: " + ec.message());
        return std::string();
    }
    for (const char* suffix : {"-wal", "-shm"})
        if (exists(path + suffix)) fs::rename(path + suffix, to + suffix, ec);
    Log::write("save data " + path + " moved to " + to);
    return to;
}

// A sound store opened from a file for copying; null when it is not one.
std::unique_ptr<PrefStore> openSource(const std::string& path) {
    if (!exists(path)) return nullptr;
    return PrefStore::openForReading(path);
}

}  // namespace

std::string StoreRecovery::asidePath(const std::string& path, const std::string& stamp) {
    const std::string base = path + ".damaged-" + stamp;
    std::string candidate = base;
    for (int n = 2; exists(candidate) || exists(candidate + "-wal"); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

StoreRecovery::Result StoreRecovery::open(const std::string& path, const std::string& stamp) {
    Result r;
    std::string why;
    // A WAL without its database (a move aside cut short) must not be replayed into a
    // new file: it goes aside too.
    if (!exists(path) && exists(path + "-wal")) {
        std::error_code ec;
        const std::string to = asidePath(path, stamp);
        for (const char* suffix : {"-wal", "-shm"})
            if (exists(path + suffix)) fs::rename(path + suffix, to + suffix, ec);
    }
    if (!exists(path) || (r.store = PrefStore::open(path, &why))) {
        if (!r.store) r.store = PrefStore::open(path, &why);
        if (r.store) {
            r.store->setBackupPath(backupPath(path));
            return r;
        }
        // A new file that cannot be made: the folder is not writable or the disk is full.
        r.problem = why.empty() ? "cannot create the file" : why;
        r.outcome = Outcome::Unsaved;
        std::unique_ptr<PrefStore> backup = openSource(backupPath(path));
        r.store = PrefStore::openInMemory(backup.get());
        return r;
    }
    r.problem = why;
    const bool readOnly = why == "read-only";
    r.movedTo = moveAside(path, stamp);
    // The contents to continue from: a read-only file's own (they are sound), else the
    // backup's.
    std::unique_ptr<PrefStore> source;
    if (readOnly && !r.movedTo.empty()) source = openSource(r.movedTo);
    const bool fromOwn = source != nullptr;
    if (!source) source = openSource(backupPath(path));
    if (!r.movedTo.empty()) r.store = PrefStore::open(path, &why);
    if (!r.store) {
        r.outcome = Outcome::Unsaved;
        r.store = PrefStore::openInMemory(source.get());
        if (!r.store) r.store = PrefStore::openInMemory();
        return r;
    }
    r.outcome = Outcome::Fresh;
    if (source) {
        if (r.store->restoreFrom(*source))
            r.outcome = fromOwn ? Outcome::Copied : Outcome::Restored;
        else
            r.store->deleteAll();
    }
    r.store->setBackupPath(backupPath(path));
    // The new file is now the last good state.
    if (r.outcome != Outcome::Fresh) r.store->backupTo(backupPath(path));
    return r;
}

}  // namespace engine
