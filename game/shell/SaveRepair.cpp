/*
 * Checks the store in one batch, first the two identifier lists and then the four events. For each
 * event the user best is the reference: the local record and the unsent package are brought into
 * line with it, and the best itself is not changed. The racer found by findHolder supplies both
 * the record's name and the package's contents. A failed commit replaces all the repair lines with
 * a single failure line.
 */
#include "game/shell/SaveRepair.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/NumberFormat.h"
#include "engine/prefs/PrefStore.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/model/RacerRecord.h"
#include "game/race/RaceManager.h"
#include "game/model/RecordsBook.h"

namespace game {
namespace {

// Stored texts keep 7 digits: times are compared as they are written.
bool sameTime(float a, float b) { return engine::formatFloatG(a) == engine::formatFloatG(b); }

// The playable racer whose stored personal best for `raceEvent` is `best`, read into
// `out` with its run for that event; false when none reads.
bool findHolder(engine::PrefStore& store, int raceEvent, float best, PlayerAttributes& out, std::string& path) {
    // The first match in list order wins. A racer whose record or run cannot be read is passed
    // over, and the search goes on. Since `out` is reused for each candidate, it may hold
    // leftovers when the result is false.
    for (const std::string& id : RacerRecord::readIdList(store, RacerRecord::PLAYABLE_RACER_IDS)) {
        std::string why;
        if (!RacerRecord::readRecord(store.getString(id), out, why) || !out.personalBests) continue;
        // The event is used directly as an index, so it must lie within the stored bests; run()
        // passes 0 to 3.
        if (!sameTime((*out.personalBests)[static_cast<size_t>(raceEvent)], best)) continue;
        const std::string pk = RacerRecord::pathKey(id, raceEvent);
        if (!RacerRecord::readPathString(store.getString(pk), out, why)) continue;
        path = store.getString(pk);
        return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> SaveRepair::run(engine::PrefStore& store) {
    std::vector<std::string> done;
    engine::PrefStore::Batch batch(store);
    for (const char* list : {RacerRecord::PLAYABLE_RACER_IDS, RacerRecord::SAVED_RACER_IDS})
        for (const std::string& id : RacerRecord::readIdList(store, list))
            if (!store.hasKey(id)) {
                RacerRecord::removeFromIdList(store, list, id);
                done.push_back(std::string(list) + ": dropped " + id + ", which has no record");
            }

    for (int e = 0; e < 4; ++e) {
        const float best = RecordsBook::getUserPB(store, e);
        // Written as a negated comparison so that NaN is skipped along with zero and negative
        // times; `best <= 0` would let NaN through.
        if (best == RecordsBook::NO_TIME || !(best > 0.0f)) continue;
        PlayerAttributes holder;
        std::string path;
        const bool found = findHolder(store, e, best, holder, path);
        // The best wins whenever the two texts differ, even if the stored record is the smaller
        // time.
        if (!sameTime(RecordsBook::getUserRecordTime(store, e), best)) {
            RecordsBook::setUserRecord(store, e, best, found ? holder.racerName : std::string("None"));
            done.push_back("local record of event " + std::to_string(e) + " set to the user best");
        }
        const bool waiting = store.getString(RecordsBook::unsentKey(e), RecordsBook::NO_PACKAGE) !=
                             RecordsBook::NO_PACKAGE;
        // A confirmation counts only for the exact time it was stored with: if "10.5" is stored
        // and the best is now 10.2, the package is rebuilt.
        const bool confirmed = store.getString(RecordsBook::sentKey(e)) == engine::formatFloatG(best);
        // Only a best that its holder's record carries is sent: the package is that racer.
        if (waiting || confirmed || !found) continue;
        // The totals work on a copy, so the holder written into the package below keeps its own
        // bests.
        std::array<float, 4> bests = *holder.personalBests;
        const RecordsBook::SentScores scores = RecordsBook::updateScoreTotals(store, bests);
        const std::string package =
            RecordsBook::buildPackage(e, best, holder.racerName, RacerRecord::writeRecord(holder) + "&" + path,
                                      scores.userScore, scores.racerScore,
                                      {RaceManager::SIMULATION_VERSION, holder.lane, holder.startPhase});
        // Nothing is sent here; sendUnsentScores picks the package up from the store.
        RecordsBook::keepUnsent(store, e, package);
        done.push_back("unsent package of event " + std::to_string(e) + " rebuilt from racer " + holder.id);
    }
    if (done.empty()) {
        batch.commit();
        return done;
    }
    if (!batch.commit()) done = {"repairs could not be stored"};
    return done;
}

}  // namespace game
