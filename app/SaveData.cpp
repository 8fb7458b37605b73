/*
 * Opens the store through StoreRecovery, giving it a local-time stamp for naming a damaged file,
 * and pairs the store with a notice that is also logged when not empty.
 */
#include "SaveData.h"

#include <chrono>
#include <ctime>

#include "DataDir.h"
#include "engine/core/Log.h"
#include "engine/prefs/StoreRecovery.h"
#include "game/shell/SaveDataNotice.h"

SaveData SaveData::open(const std::string& dir) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    engine::StoreRecovery::Result r = engine::StoreRecovery::open(DataDir::prefsPath(dir), stamp);
    SaveData d;
    // The notice is made from the whole result, so this comes before the store is moved out of it.
    d.notice = game::SaveDataNotice::text(r);
    if (!d.notice.empty()) engine::Log::write("save data: " + d.notice);
    d.store = std::move(r.store);
    return d;
}
