/*
 * Turns the "#"-joined text of a submitted run into a ValidPackage, or refuses it at the first
 * check that fails. The fields are split without copying; version, lane, phase, event, time, name
 * and scores are read next, then the racer data is decoded into a ghost. That ghost is the second
 * witness: its length, name and personal best have to match the fields already read. Results
 * gather in a local value that reaches the caller only after the last check.
 */
#include "server/PackageValidator.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/NumberFormat.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/model/RacerLegality.h"
#include "game/model/ServiceRules.h"
#include "game/race/RaceManager.h"
#include "game/model/ScoreCalculator.h"
#include "game/model/StartPhase.h"
#include "game/model/TrackGeometry.h"
#include "game/model/RacerRecord.h"
#include "game/model/RecordsBook.h"

namespace server {
namespace {

// Keeps empty parts, so the field count is one more than the number of separators: "a##b" gives
// "a", "" and "b", and an empty text gives one empty part. The parts are views into `text` and are
// valid only as long as its characters are.
std::vector<std::string_view> splitAll(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(sep, from);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// Accepts -1 (not raised) or a total from 0 to the maximum; `out` is written only on success.
// `what` opens the refusal so that it names the field.
bool readScoreField(std::string_view text, const char* what, int& out, std::string& error) {
    int v = 0;
    if (!engine::parseInt(text, v)) {
        error = std::string(what) + " is not an integer";
        return false;
    }
    if (v != -1 && (v < 0 || v > PackageValidator::maxTotalScore())) {
        error = std::string(what) + " " + std::to_string(v) + " is outside -1 and 0 to " +
                std::to_string(PackageValidator::maxTotalScore());
        return false;
    }
    out = v;
    return true;
}

}  // namespace

// Calculated on the first call and kept, since the score of four zero times does not change while
// the service runs.
int PackageValidator::maxTotalScore() {
    static const int best = game::ScoreCalculator::calculateScore({0.0f, 0.0f, 0.0f, 0.0f});
    return best;
}

// The order matters: field count before any index into `f`, version before the other fields, and
// the ghost's length before anything that loops over its ticks.
bool PackageValidator::validate(std::string_view package, ValidPackage& out, std::string& error,
                                bool* unknownVersion) {
    // Cleared first, so that it ends true only for the two version refusals below, whatever the
    // caller's variable held.
    if (unknownVersion) *unknownVersion = false;
    const std::vector<std::string_view> f = splitAll(package, '#');
    const std::string update = "; this service re-runs version " + std::to_string(game::RaceManager::SIMULATION_VERSION) +
                               ": update the game to submit";
    // Has to come before the general count check, which would otherwise refuse an older game's
    // package as malformed and leave `unknownVersion` false.
    if (static_cast<int>(f.size()) == FIELD_COUNT) {
        if (unknownVersion) *unknownVersion = true;
        error = "the package does not say which simulation version recorded its run" + update;
        return false;
    }
    if (static_cast<int>(f.size()) != game::RecordsBook::PACKAGE_FIELDS) {
        error = "a package has " + std::to_string(game::RecordsBook::PACKAGE_FIELDS) +
                " fields joined by \"#\"; this one has " + std::to_string(f.size());
        return false;
    }
    ValidPackage v;
    if (!engine::parseInt(f[6], v.simulationVersion)) {
        error = "field 6 (simulation version) is not an integer";
        return false;
    }
    // Checked before the remaining fields, so a run from another version is reported as that and
    // not as a fault in some other field.
    if (v.simulationVersion != game::RaceManager::SIMULATION_VERSION) {
        if (unknownVersion) *unknownVersion = true;
        error = "the run was recorded by simulation version " + std::to_string(v.simulationVersion) + update;
        return false;
    }
    if (!engine::parseInt(f[7], v.lane) || v.lane < 1 || v.lane > game::TrackGeometry::LANES) {
        error = "field 7 (lane) must be 1 to " + std::to_string(game::TrackGeometry::LANES);
        return false;
    }
    // Phases count from 0, so PHASES itself is out of range, whereas lanes count from 1 and LANES
    // is allowed.
    if (!engine::parseInt(f[8], v.startPhase) || v.startPhase < 0 || v.startPhase >= game::StartPhase::PHASES) {
        error = "field 8 (start phase) must be 0 to " + std::to_string(game::StartPhase::PHASES - 1);
        return false;
    }
    if (!engine::parseInt(f[0], v.raceEvent) || !game::ServiceRules::isRaceEvent(v.raceEvent)) {
        error = "field 0 (race event) must be 0, 1, 2 or 3";
        return false;
    }
    if (!engine::parseFloat(f[1], v.time) || !std::isfinite(v.time) || v.time <= 0.0f) {
        error = "field 1 (time) must be a positive number of seconds";
        return false;
    }
    // At 100 ticks per second, a limit of 9000 ticks gives 90 s, or 90.05 s with the tolerance.
    const double longest = game::RacerRecord::MAX_PATH_LENGTH / 100.0 + TIME_TOLERANCE;
    if (v.time > longest) {
        error = "field 1 (time) is longer than a recorded race can be";
        return false;
    }
    v.racerName = std::string(f[2]);
    if (!game::ServiceRules::isLegalRacerName(v.racerName, error)) {
        // `error` already holds the rule's own reason here; the new text is built from it before
        // it is replaced.
        error = "field 2 (racer name): " + error;
        return false;
    }
    if (!readScoreField(f[4], "field 4 (user score)", v.userScore, error)) return false;
    if (!readScoreField(f[5], "field 5 (racer score)", v.racerScore, error)) return false;

    // The ghost goes through the same refusing loader the game uses for stored racers.
    game::PlayerAttributes ghost;
    std::string why;
    if (!game::RacerRecord::readRacerData(f[3], "ghost", ghost, why)) {
        error = "field 3 (racer data) refused: " + why;
        return false;
    }
    // The tick loop below uses this length as its bound, and a ghost of 0 ticks would have no
    // finish to compare with the time.
    if (ghost.pathLength < 1 || ghost.pathLength > game::RacerRecord::MAX_PATH_LENGTH) {
        error = "field 3 (racer data): the ghost holds " + std::to_string(ghost.pathLength) +
                " ticks; 1 to " + std::to_string(game::RacerRecord::MAX_PATH_LENGTH) + " are allowed";
        return false;
    }
    const double ghostTime = ghost.pathLength / 100.0;
    // A ghost of 1052 ticks finishes at 10.52 s: a time of 10.55 passes with a gap of 0.03, and
    // 10.60 is refused with 0.08. The extra 1e-6 keeps float rounding from refusing a gap right at
    // the tolerance.
    if (std::fabs(ghostTime - v.time) > TIME_TOLERANCE + 1e-6) {
        error = "field 1 (time) " + engine::formatFloatG(v.time) + " s disagrees with the ghost's finish at tick " +
                std::to_string(ghost.pathLength);
        return false;
    }
    if (ghost.racerName != v.racerName) {
        error = "field 2 (racer name) differs from the name in the racer record";
        return false;
    }
    const std::array<float, 4> bests = *ghost.personalBests;
    // The event was limited to 0 to 3 above, which keeps the index inside the four bests. The gap
    // allowed is half a millisecond, so 10.520 and 10.521 count as different times.
    if (std::fabs(bests[static_cast<size_t>(v.raceEvent)] - v.time) > 0.0005f) {
        error = "field 1 (time) differs from the racer record's personal best for the event";
        return false;
    }
    for (int t = 0; t < ghost.pathLength; ++t) {
        const auto i = static_cast<size_t>(t);
        if (!std::isfinite((*ghost.velMagPath)[i]) || !std::isfinite((*ghost.velPathY)[i]) ||
            !std::isfinite((*ghost.posPathY)[i]) || !std::isfinite((*ghost.posPathZ)[i])) {
            error = "field 3 (racer data): the ghost's speeds and positions must be finite (tick " +
                    std::to_string(t) + " is not)";
            return false;
        }
    }
    if (!game::RacerLegality::check(ghost, why)) {
        error = "field 3 (racer data): not a racer the character creator can make: " + why;
        return false;
    }
    // The racer record ends at the first "&" and its first value at the first ":", so "ab:cd&ef"
    // gives the identifier "ab".
    const std::string_view record = f[3].substr(0, f[3].find('&'));
    v.recordId = std::string(record.substr(0, record.find(':')));
    v.timeScore = game::ServiceRules::scoreOfTime(v.time);
    v.racerData = std::string(f[3]);
    v.ghostTicks = ghost.pathLength;
    // The only write to `out`; every refusal above returns before it.
    out = std::move(v);
    return true;
}

}  // namespace server
