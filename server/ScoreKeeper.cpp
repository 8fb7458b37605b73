/*
 * Decides whether a re-run submission may be stored, and with which scores. Under one lock, record
 * compares the run's inputs with other players' entries of nearly the same time, then rebuilds the
 * player's and the racer's bests from the store. The claimed scores are measured against those
 * bests, and the entry is built from the computed values. Each check comes before the single
 * submit call, so a refusal leaves the boards as they were.
 */
#include "server/ScoreKeeper.h"

#include <algorithm>
#include <array>

#include "game/attributes/PlayerAttributes.h"
#include "game/model/ServiceRules.h"
#include "game/model/ScoreCalculator.h"
#include "game/model/RacerRecord.h"

namespace server {
namespace {

using game::ServiceRules;

// A separator that is absent gives npos, the largest value, so min picks whichever comes first,
// and the whole text is returned when there is neither. For example "r7:x&y" gives "r7".
std::string recordIdOf(const std::string& racerData) {
    return racerData.substr(0, std::min(racerData.find(':'), racerData.find('&')));
}

/// Ticks on which two input recordings differ, over the shorter one plus the length gap.
int inputDistance(const VerifiedRun& run, const game::PlayerAttributes& other) {
    const int n = std::min<int>(run.finishTick, other.pathLength);
    // The length gap counts as differing ticks: a run of 1000 ticks against a ghost of 1010 starts
    // at 10, and 5 unequal ticks make it 15.
    int differ = std::abs(run.finishTick - other.pathLength);
    for (int t = 0; t < n; ++t) {
        const auto i = static_cast<size_t>(t);
        if (run.right[i] != (*other.rightInputPath)[i] || run.left[i] != (*other.leftInputPath)[i]) ++differ;
    }
    return differ;
}

}  // namespace

bool ScoreKeeper::record(const std::string& player, const ValidPackage& v, const VerifiedRun& run,
                         const std::string& date, int64_t now, SubmitResult& result, int& status, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int64_t timeScore = ServiceRules::scoreOfTime(run.time);

    // Someone else's ghost, renamed or touched up, re-runs as well as the original.
    const int64_t window = int64_t(COPY_WINDOW_TICKS) * 100;
    for (const EntryRow& e : store_.entriesBetween(v.raceEvent, timeScore - window, timeScore + window, 64)) {
        if (e.playerId == player) continue;
        game::PlayerAttributes other;
        std::string why;
        // An entry that cannot be parsed offers no inputs to compare, so it is passed over instead
        // of failing the submission.
        if (!game::RacerRecord::readRacerData(e.racerData, "stored", other, why)) continue;
        // At 1000 ticks the limit is 20: a distance of 19 is refused, 20 passes. The max keeps the
        // limit above zero for a run of 0 ticks.
        if (inputDistance(run, other) < COPY_SHARE * std::max(1, run.finishTick)) {
            status = 403;
            error = "this run is another player's ghost";
            return false;
        }
    }

    // The bests the service has verified: the player's event entries, and this run.
    std::array<float, 4> userBests{-1.0f, -1.0f, -1.0f, -1.0f};
    std::array<float, 4> racerBests = userBests;
    for (int e = 0; e < ServiceRules::RACE_EVENT_COUNT; ++e) {
        const std::optional<EntryRow> entry = store_.entry(e, player, true);
        if (!entry) continue;
        const float t = float(ServiceRules::timeOfScore(entry->score));
        userBests[size_t(e)] = t;
        if (recordIdOf(entry->racerData) == v.recordId) racerBests[size_t(e)] = t;
    }
    for (std::array<float, 4>* bests : {&userBests, &racerBests}) {
        float& b = (*bests)[size_t(v.raceEvent)];
        // -1 marks an event without a time and is below any real time, so it needs its own test. A
        // stored 10.5 stays against a run of 10.8 and gives way to 10.3.
        if (b == -1.0f || run.time < b) b = run.time;
    }
    const int userScore = game::ScoreCalculator::calculateScore(userBests);
    const int racerScore = game::ScoreCalculator::calculateScore(racerBests);
    // Only a claim that is too high is refused. A lower one passes, because the computed score is
    // what gets stored.
    if (v.userScore > userScore + PackageValidator::SCORE_TOLERANCE) {
        status = 400;
        error = "field 4 (user score) " + std::to_string(v.userScore) + " is more than the score of your verified bests (" +
                std::to_string(userScore) + ")";
        return false;
    }
    if (v.racerScore > racerScore + PackageValidator::SCORE_TOLERANCE) {
        status = 400;
        error = "field 5 (racer score) " + std::to_string(v.racerScore) +
                " is more than the score of the racer's verified bests (" + std::to_string(racerScore) + ")";
        return false;
    }

    // The stored record carries only what was verified.
    game::PlayerAttributes racer;
    std::string why;
    const std::string record = v.racerData.substr(0, v.racerData.find('&'));
    if (!game::RacerRecord::readRecord(record, racer, why)) {
        status = 400;
        error = "field 3 (racer data) refused: " + why;
        return false;
    }
    *racer.personalBests = racerBests;
    racer.finishTime = run.time;

    Submission s;
    s.playerId = player;
    s.raceEvent = v.raceEvent;
    s.timeScore = timeScore;
    s.racerName = v.racerName;
    // The path comes from the re-run, not from the package. The "&" is one of the separators
    // recordIdOf looks for when this entry is read back for a later submission.
    s.racerData = game::RacerRecord::writeRecord(racer, v.recordId) + "&" + run.pathString;
    s.userScore = userScore > 0 ? userScore : -1;
    s.racerScore = racerScore > 0 ? racerScore : -1;
    s.date = date;
    s.receivedAt = now;
    if (!store_.submit(s, result)) {
        status = 500;
        error = "cannot store the submission";
        return false;
    }
    return true;
}

}  // namespace server
