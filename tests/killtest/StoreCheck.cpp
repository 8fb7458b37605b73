// sprint-store-check PREFS_DB: is this store sound and free of half-saved races?
// Prints one line per finding and "ok" when there is none; exit 0 only when sound.
// Used by the kill test on a copy of the store the killed game left behind.
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/NumberFormat.h"
#include "engine/prefs/PrefStore.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/menus/UnlockManager.h"
#include "game/model/RacerRecord.h"
#include "game/model/RecordsBook.h"

using game::RacerRecord;
using game::RecordsBook;
using game::UnlockManager;

namespace {

// Returns "ok" for a sound database, otherwise the first problem reported or the reason the check
// could not run. It uses its own connection and closes it before the store is opened.
std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    // Without the create flag a missing file fails to open, where a newly made empty database
    // would pass the check. Write access lets SQLite roll back a journal left by a killed process.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            verdict = sqlite3_errmsg(db);
        // The verdict has been copied into a string by now; the text SQLite returned for the row
        // is no longer valid after this call.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

// Times are compared by their printed form, since some are kept as text and some as floats. Two
// values that print alike count as the same time.
std::string fmt(float t) { return engine::formatFloatG(t); }

// Ranks from AVERAGE up grant a slot each; the thresholds by event (60m, 100m, 200m, 400m).
int slotRanks(int event, float best) {
    // Rows are events and columns are ranks, so the order of both must match the event index used
    // by the callers.
    const float times[4][4] = {
        {UnlockManager::AVERAGE_TIME_60M, UnlockManager::RIVAL_TIME_60M, UnlockManager::STAR_TIME_60M,
         UnlockManager::SUPERSTAR_TIME_60M},
        {UnlockManager::AVERAGE_TIME_100M, UnlockManager::RIVAL_TIME_100M, UnlockManager::STAR_TIME_100M,
         UnlockManager::SUPERSTAR_TIME_100M},
        {UnlockManager::AVERAGE_TIME_200M, UnlockManager::RIVAL_TIME_200M, UnlockManager::STAR_TIME_200M,
         UnlockManager::SUPERSTAR_TIME_200M},
        {UnlockManager::AVERAGE_TIME_400M, UnlockManager::RIVAL_TIME_400M, UnlockManager::STAR_TIME_400M,
         UnlockManager::SUPERSTAR_TIME_400M}};
    const float supernova[4] = {UnlockManager::SUPERNOVA_TIME_60M, UnlockManager::SUPERNOVA_TIME_100M,
                                UnlockManager::SUPERNOVA_TIME_200M, UnlockManager::SUPERNOVA_TIME_400M};
    int n = 0;
    // Each threshold met adds one: a best that reaches just AVERAGE and RIVAL gives 2, and one
    // that also reaches STAR, SUPERSTAR and SUPERNOVA gives 5.
    for (float t : times[event]) n += best <= t;
    return n + (best <= supernova[event]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sprint-store-check PREFS_DB\n");
        // Wrong usage exits with 2, which a caller can tell from the 1 of an unsound store.
        return 2;
    }
    const std::string path = argv[1];
    std::vector<std::string> findings;
    const std::string verdict = integrityCheck(path);
    if (verdict != "ok") {
        std::printf("integrity_check: %s\n", verdict.c_str());
        return 1;
    }
    std::string why;
    auto store = engine::PrefStore::open(path, &why);
    if (!store) {
        std::printf("not a store: %s\n", why.c_str());
        return 1;
    }
    const bool firstRunDone = store->hasKey(RecordsBook::TOTAL_SCORE_KEY);
    const std::vector<std::string> playable = RacerRecord::readIdList(*store, RacerRecord::PLAYABLE_RACER_IDS);
    std::vector<game::PlayerAttributes> racers(playable.size());
    for (size_t i = 0; i < playable.size(); ++i) {
        const std::string& id = playable[i];
        // A refused record is noted and the check goes on, so one run can report several faults.
        if (!RacerRecord::readRecord(store->getString(id), racers[i], why))
            findings.push_back("racer " + id + ": record: " + why);
        // All four runs must be readable, even for events the racer never ran; such a run is
        // stored with a path length of 0.
        for (int e = 0; e < 4; ++e) {
            game::PlayerAttributes p;
            if (!RacerRecord::readPathString(store->getString(RacerRecord::pathKey(id, e)), p, why))
                findings.push_back("racer " + id + ": run of event " + std::to_string(e) + ": " + why);
        }
    }
    int ranks = 0;
    for (int e = 0; e < 4; ++e) {
        const float best = RecordsBook::getUserPB(*store, e);
        const std::string ev = "event " + std::to_string(e) + ": ";
        // The racer that holds each racer best must have run it, and no racer best may be
        // better than the user best (a racer saved without the user best).
        bool held = false;
        for (size_t i = 0; i < racers.size(); ++i) {
            // Bests may be absent, for one thing when the record was refused above.
            if (!racers[i].personalBests) continue;
            const float pb = (*racers[i].personalBests)[size_t(e)];
            // -1 stands for no best; left in, it would seem to beat every real time.
            if (pb == -1.0f) continue;
            if (fmt(pb) == fmt(best)) held = true;
            // A racer best of 10.5 against a user best of 10.8 is reported, but a difference too
            // small to show in print is not.
            if (pb < best && fmt(pb) != fmt(best)) findings.push_back(ev + "racer best " + fmt(pb) + " beats the user best " + fmt(best));
            game::PlayerAttributes p;
            // An unreadable run was already reported above, so just a readable but empty one
            // counts here.
            if (RacerRecord::readPathString(store->getString(RacerRecord::pathKey(playable[i], e)), p, why) &&
                p.pathLength == 0)
                findings.push_back(ev + "racer " + playable[i] + " has a best but no run");
        }
        // The racers are looked at first, so a racer best in an event without a user best is not
        // passed over.
        if (best == RecordsBook::NO_TIME) continue;
        ranks += slotRanks(e, best);
        if (!held) findings.push_back(ev + "user best " + fmt(best) + " held by no racer");
        if (fmt(RecordsBook::getUserRecordTime(*store, e)) != fmt(best))
            findings.push_back(ev + "local record " + fmt(RecordsBook::getUserRecordTime(*store, e)) +
                               " is not the user best " + fmt(best));
        const bool unsent = store->hasKey(RecordsBook::unsentKey(e));
        // A waiting package is enough by itself, whatever was sent before; without one, the last
        // sent time must equal the best.
        if (!unsent && store->getString(RecordsBook::sentKey(e)) != fmt(best))
            findings.push_back(ev + "user best " + fmt(best) + " neither sent nor waiting as a package");
        if (store->getInt(RecordsBook::TOTAL_SCORE_KEY) <= 0) findings.push_back(ev + "the user best raised no total");
    }
    const float best100 = RecordsBook::getUserPB(*store, 1);
    // Comparing the two conditions catches both an unlock without the time for it and a time that
    // brought no unlock.
    if ((store->getInt(UnlockManager::UNLOCKED_200M_KEY) == 1) != (best100 <= UnlockManager::NOOB_TIME_100M))
        findings.push_back("the 200m unlock does not match the 100m user best " + fmt(best100));
    if (firstRunDone) {
        const int slots = store->getInt(UnlockManager::CHARACTER_SLOTS_KEY);
        // One slot to begin with, less one for each racer, plus one for each rank reached. One
        // racer whose bests reach two ranks leaves 1 - 1 + 2 = 2.
        const int expected = 1 - int(playable.size()) + ranks;
        if (slots != expected)
            findings.push_back("character slots " + std::to_string(slots) + ", the racers and ranks give " +
                               std::to_string(expected));
    }
    for (const std::string& f : findings) std::printf("%s\n", f.c_str());
    if (findings.empty()) std::printf("ok\n");
    return findings.empty() ? 0 : 1;
}
