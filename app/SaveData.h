#pragma once
#include <memory>
#include <string>

#include "engine/prefs/PrefStore.h"

/// The game's store in a data folder, opened so that damaged save data never stops the
/// game, with the notification that says what was done about it.
struct SaveData {
    std::unique_ptr<engine::PrefStore> store;  ///< never null unless memory ran out
    std::string notice;                        ///< empty when the store opened as it was

    /// Opens `dir`/prefs.db; a moved-aside file is named with the current date and time.
    static SaveData open(const std::string& dir);
};
