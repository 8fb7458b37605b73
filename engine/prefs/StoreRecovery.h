#pragma once
#include <memory>
#include <string>

#include "engine/prefs/PrefStore.h"

namespace engine {

/// Opens a preference store so that save data never stops the program: a file that is
/// unusable (not a database, damaged, a foreign schema, a folder in its place, read-only)
/// is moved aside and kept, and the store continues from the backup of the last good
/// state, from the readable contents of a read-only file, or fresh.
class StoreRecovery {
public:
    /// What open() found and did.
    enum class Outcome {
        Opened,    ///< the file was sound and is in use
        Restored,  ///< the file was unusable; the backup's contents are in use
        Copied,    ///< the file was read-only; its contents are in use in a new file
        Fresh,     ///< the file was unusable and no sound backup existed: an empty store
        Unsaved,   ///< no file could be written: a store in memory, lost at exit
    };
    /// The store and what happened; the store is never null unless memory ran out.
    struct Result {
        std::unique_ptr<PrefStore> store;
        Outcome outcome = Outcome::Opened;
        std::string problem;  ///< why the file was not used as it was; empty when Opened
        std::string movedTo;  ///< where the unusable file was moved; empty when not moved
    };

    /// The backup kept beside a store file: `path` + ".backup".
    static std::string backupPath(const std::string& path) { return path + ".backup"; }
    /// Where an unusable file is moved: `path` + ".damaged-" + `stamp` (a counter is added
    /// when that exists already).
    static std::string asidePath(const std::string& path, const std::string& stamp);

    /// Opens the store at `path` (its folder must exist) as described above, and sets it
    /// to refresh its backup after every committed batch. `stamp` names a moved file (the
    /// caller's date and time, e.g. "20240131-235959": the store reads no clock).
    static Result open(const std::string& path, const std::string& stamp);
};

}  // namespace engine
