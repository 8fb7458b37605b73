#pragma once
#include <string>

#include "engine/prefs/StoreRecovery.h"

namespace game {

/// The notification that tells the user what happened to unusable save data.
class SaveDataNotice {
public:
    /// Empty when the store opened as it was; otherwise what was wrong, where the old
    /// file now is and what the game continues from.
    static std::string text(const engine::StoreRecovery::Result& result);
};

}  // namespace game
