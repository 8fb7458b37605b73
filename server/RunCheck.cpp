/*
 * Runs a submitted race again from its recorded data and accepts it only if the result matches the
 * claim. The ghost is decoded for comparison while the verifier simulates the same racer data with
 * the package's event, lane and start phase. Ending, outfit, finish tick, time and then each
 * tick's motion are compared, and what is passed on comes from the re-run, not from the
 * submission.
 */
#include "server/RunCheck.h"

#include <cmath>

#include "engine/core/NumberFormat.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/model/RacerLegality.h"
#include "game/simulation/RunVerifier.h"
#include "game/model/RacerRecord.h"

namespace server {
namespace {

// The allowance grows with the re-run's value, so large positions get more room than small speeds.
// A NaN on either side makes the comparison false and so counts as a mismatch.
bool agrees(float recorded, float rerun) {
    return std::fabs(recorded - rerun) <= RunCheck::TOLERANCE + RunCheck::RELATIVE_TOLERANCE * std::fabs(rerun);
}

}  // namespace

bool RunCheck::verify(const ValidPackage& v, game::RunVerifier& verifier, VerifiedRun& out, std::string& error) {
    game::PlayerAttributes ghost;
    std::string why;
    if (!game::RacerRecord::readRacerData(v.racerData, v.recordId, ghost, why)) {
        error = "field 3 (racer data) refused: " + why;
        return false;
    }
    // One tick past the claimed finish is enough to see that it was not the finish.
    const game::RerunResult r = verifier.rerun(v.racerData, v.raceEvent, v.lane, v.startPhase, ghost.pathLength + 1);
    if (r.ending != game::RerunResult::Ending::Finished) {
        error = "the re-run of the run was refused: " + r.reason;
        return false;
    }
    // Needs the verifier's catalogue, which the earlier package checks do not have.
    if (!game::RacerLegality::checkOutfit(ghost, verifier.catalogue(), why)) {
        error = "field 3 (racer data): not a racer the character creator can make: " + why;
        return false;
    }
    // Equal lengths are also what keeps the loop below inside the ghost's recorded paths, since it
    // runs to the re-run's finish tick.
    if (r.finishTick != ghost.pathLength) {
        error = "the re-run finishes on tick " + std::to_string(r.finishTick) + ", not on the ghost's last tick " +
                std::to_string(ghost.pathLength);
        return false;
    }
    // Half a millisecond, so both times agree to the three decimals shown in the message.
    if (std::fabs(r.finishTime - v.time) > 0.0005f) {
        error = "the re-run finishes in " + engine::formatFixed(r.finishTime, 3) + " s, not in the submitted " +
                engine::formatFixed(v.time, 3) + " s";
        return false;
    }
    for (int t = 0; t < r.finishTick; ++t) {
        const auto i = static_cast<size_t>(t);
        // Stays null while the tick agrees; otherwise it names the first quantity that differs,
        // and the run is refused at the earliest such tick.
        const char* what = nullptr;
        if (!agrees((*ghost.velMagPath)[i], r.velMag[i])) what = "speed";
        else if (!agrees((*ghost.velPathY)[i], r.velY[i])) what = "vertical speed";
        else if (!agrees((*ghost.posPathY)[i], r.posY[i])) what = "height";
        else if (!agrees((*ghost.posPathZ)[i], r.posZ[i])) what = "position";
        if (what) {
            error = std::string("the ghost's recorded ") + what + " on tick " + std::to_string(t) +
                    " is not what its inputs give";
            return false;
        }
    }
    // The ghost to serve is the re-run's own recording.
    game::PlayerAttributes ran;
    // Sized for the finish tick before the re-run's paths are copied in, as the path string is
    // written from this object.
    ran.setPaths(r.finishTick);
    ran.pathLength = r.finishTick;
    ran.leanLockTick = r.leanLockTick;
    *ran.rightInputPath = r.rightInput;
    *ran.leftInputPath = r.leftInput;
    *ran.velMagPath = r.velMag;
    *ran.velPathY = r.velY;
    *ran.posPathY = r.posY;
    *ran.posPathZ = r.posZ;
    // `out` is filled only from here on, so a refused run leaves it unchanged.
    out.time = r.finishTime;
    out.finishTick = r.finishTick;
    out.pathString = game::RacerRecord::writePathString(ran);
    out.right = r.rightInput;
    out.left = r.leftInput;
    return true;
}

}  // namespace server
