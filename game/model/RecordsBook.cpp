/*
 * Reads and writes best times, local records and score totals as entries of a preference store,
 * and sees leaderboard packages through to delivery. buildPackage joins the fields into one text,
 * handleLeaderboardSend stores that text before offering it, and confirmSent clears it once
 * accepted; sendUnsentScores puts what is still waiting through the same path. No state is held
 * between calls, so the key helpers alone tie a writer to its reader. updateScoreTotals takes the
 * user's times from the store, so a new best must be saved before it is called.
 */
#include "game/model/RecordsBook.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/prefs/PrefStore.h"
#include "game/model/ScoreCalculator.h"
#include "game/model/SimulationVersion.h"

namespace game {
namespace {

constexpr float NO_TIME_AS_WRITTEN = 3.402823e38f;

// Gates the record reads and writes below: any other event has an empty suffix, so events 4 and 7
// would both land on the bare key "user_PB_".
bool knownEvent(int raceEvent) { return raceEvent >= 0 && raceEvent <= 3; }

// ScoreCalculator spells these same keys out as literals, so a change to the prefix or to a suffix
// must be made there too, or the user score finds no times.
std::string userPBKey(int raceEvent) { return "user_PB_" + RecordsBook::eventSuffix(raceEvent); }
std::string localRecordKey(int raceEvent) { return "wr_local_" + RecordsBook::eventSuffix(raceEvent); }

// Splits a stored local record "time:name"; false when it is missing or its time does
// not read, so that a damaged record counts as no record rather than a time of 0.
bool readLocalRecord(engine::PrefStore& store, int raceEvent, float& time, std::string& name) {
    const std::string text = store.getString(localRecordKey(raceEvent));
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    float t = 0.0f;
    if (!engine::parseFloat(std::string_view(text).substr(0, colon), t)) return false;
    // Seven digits write NO_TIME as 3.402823E+38, a slightly smaller float: read it back
    // as NO_TIME, since no real time comes near it.
    if (t >= NO_TIME_AS_WRITTEN) t = RecordsBook::NO_TIME;
    // A further colon ends the name: "9.87:Ann:x" gives 9.87 and "Ann". The outputs are assigned
    // only from here on, so a failed read leaves the caller's values untouched.
    const size_t nameEnd = text.find(':', colon + 1);
    time = t;
    name = text.substr(colon + 1, nameEnd == std::string::npos ? std::string::npos : nameEnd - colon - 1);
    return true;
}

}  // namespace

std::string RecordsBook::eventSuffix(int raceEvent) {
    switch (raceEvent) {
        case 0: return "60m";
        case 1: return "100m";
        case 2: return "200m";
        case 3: return "400m";
        default: return std::string();
    }
}

float RecordsBook::getUserPB(engine::PrefStore& store, int raceEvent) {
    if (!knownEvent(raceEvent)) return 0.0f;
    // A missing best must not read as 0 s: nothing could ever beat it. A best that is no
    // finite number is damage and counts as none.
    const float t = store.getFloat(userPBKey(raceEvent), NO_TIME);
    return std::isfinite(t) ? t : NO_TIME;
}

// Overwrites without comparing, so the caller must already know that the time is better.
void RecordsBook::saveUserPB(engine::PrefStore& store, int raceEvent, float time) {
    if (!knownEvent(raceEvent)) return;
    store.setFloat(userPBKey(raceEvent), time);
}

float RecordsBook::getUserRecordTime(engine::PrefStore& store, int raceEvent) {
    if (!knownEvent(raceEvent)) return 0.0f;
    float time = NO_TIME;
    std::string name;
    return readLocalRecord(store, raceEvent, time, name) ? time : NO_TIME;
}

std::string RecordsBook::getUserRecordName(engine::PrefStore& store, int raceEvent) {
    if (!knownEvent(raceEvent)) return std::string();
    float time = NO_TIME;
    std::string name;
    // "None" stands for an unreadable record only; a stored "9.87:" reads well and gives an empty
    // name.
    return readLocalRecord(store, raceEvent, time, name) ? name : std::string("None");
}

void RecordsBook::setUserRecord(engine::PrefStore& store, int raceEvent, float time, std::string_view racerName) {
    if (!knownEvent(raceEvent)) return;
    // The time comes first because the reader takes everything up to the first colon as the
    // number.
    std::string text = engine::formatFloatG(time);
    text.append(":").append(racerName);
    store.setString(localRecordKey(raceEvent), text);
}

RecordsBook::SentScores RecordsBook::updateScoreTotals(engine::PrefStore& store,
                                                      const std::array<float, 4>& personalBests) {
    SentScores sent;
    // Scores the bests in the store, not `personalBests`. With 10 s over 100 m as the only best,
    // (17 - 10)^2 x 24.63 = 1206.87, which counts as 1206.
    const int userScore = ScoreCalculator::calculateScore_user(store);
    if (userScore > store.getInt(TOTAL_SCORE_KEY, 0)) {
        store.setInt(TOTAL_SCORE_KEY, userScore);
        sent.userScore = userScore;
    }
    // Judged apart from the user's total, so one save can raise both, either or neither. An entry
    // of -1 in `personalBests` adds no points.
    const int racerScore = ScoreCalculator::calculateScore(personalBests);
    if (racerScore > store.getInt(BEST_RACER_SCORE_KEY, 0)) {
        store.setInt(BEST_RACER_SCORE_KEY, racerScore);
        sent.racerScore = racerScore;
    }
    return sent;
}

std::string RecordsBook::buildPackage(int raceEvent, float personalBest, std::string_view racerName,
                                      std::string_view racerData, int userScore, int racerScore,
                                      const RunStart& start) {
    // The order is fixed: confirmSent finds the time behind the first "#" and reRunnable finds the
    // version behind the sixth. Nothing is escaped, so no text passed in may hold a "#". A result
    // looks like "1#9.87#Ann#data#-1#-1#3#4#0".
    std::string p = std::to_string(raceEvent);
    p.append("#").append(engine::formatFloatG(personalBest));
    p.append("#").append(racerName);
    p.append("#").append(racerData);
    p.append("#").append(std::to_string(userScore));
    p.append("#").append(std::to_string(racerScore));
    p.append("#").append(std::to_string(start.simulationVersion));
    p.append("#").append(std::to_string(start.lane));
    p.append("#").append(std::to_string(start.startPhase));
    return p;
}

std::string RecordsBook::unsentKey(int raceEvent) { return "UnsentScore " + std::to_string(raceEvent); }

bool RecordsBook::keepUnsent(engine::PrefStore& store, int raceEvent, std::string_view package) {
    return store.setString(unsentKey(raceEvent), package);
}

std::string RecordsBook::sentKey(int raceEvent) { return "Sent Best " + std::to_string(raceEvent); }

void RecordsBook::confirmSent(engine::PrefStore& store, int raceEvent, std::string_view package) {
    engine::PrefStore::Batch batch(store);
    store.deleteKey(unsentKey(raceEvent));
    // Field 1 of a package is its time: the best the service now holds.
    const size_t a = package.find('#');
    // Passing npos on avoids searching from npos + 1, which wraps to 0. For "1#9.87#Ann" a is 1
    // and b is 6, so the four characters "9.87" are noted. An empty package has no "#" and only
    // clears the waiting entry.
    const size_t b = a == std::string_view::npos ? a : package.find('#', a + 1);
    if (b != std::string_view::npos) store.setString(sentKey(raceEvent), package.substr(a + 1, b - a - 1));
    batch.commit();
}

bool RecordsBook::handleLeaderboardSend(engine::PrefStore& store, const std::string& package, int raceEvent,
                                        const PackageSender& send) {
    // A failed write does not stop the attempt; the result only decides what the log says if the
    // send fails.
    const bool kept = keepUnsent(store, raceEvent, package);
    // Calling an empty std::function throws, so it is tested first and treated as a refusal.
    if (!send || !send(package)) {
        // Only a write that happened is reported as such.
        engine::Log::write("leaderboard package for event " + std::to_string(raceEvent) +
                           (kept ? " kept unsent under \"" + unsentKey(raceEvent) + "\""
                                 : std::string(" not sent and could not be kept")));
        return false;
    }
    confirmSent(store, raceEvent, package);
    return true;
}

bool RecordsBook::reRunnable(std::string_view package) {
    // Counting starts at 1 because text without any "#" is still one field. The sixth "#" opens
    // field 7, the version, and the seventh closes it. A package of six fields never sets
    // versionEnd and is turned down before the substr.
    int fields = 1;
    size_t versionAt = std::string_view::npos, versionEnd = std::string_view::npos;
    for (size_t i = 0; i < package.size(); ++i) {
        if (package[i] != '#') continue;
        ++fields;
        if (fields == 7) versionAt = i + 1;
        if (fields == 8) versionEnd = i;
    }
    int version = 0;
    return fields == PACKAGE_FIELDS && versionEnd != std::string_view::npos &&
           engine::parseInt(package.substr(versionAt, versionEnd - versionAt), version) &&
           version == SIMULATION_VERSION;
}

int RecordsBook::sendUnsentScores(engine::PrefStore& store, const PackageSender& send) {
    int accepted = 0;
    for (int e = 0; e < 4; ++e) {
        const std::string package = store.getString(unsentKey(e), NO_PACKAGE);
        // The read default makes an absent entry look the same as a stored "NA", so one comparison
        // covers both.
        if (package == NO_PACKAGE) continue;
        if (!reRunnable(package)) {
            engine::Log::write("leaderboard package for event " + std::to_string(e) +
                               " is from an older simulation and stays unsent");
            continue;
        }
        // A refused package stays stored and does not end the loop, so the later events still get
        // their attempt.
        if (handleLeaderboardSend(store, package, e, send)) ++accepted;
    }
    return accepted;
}

}  // namespace game
