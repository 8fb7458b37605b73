/*
 * Decides whether a racer's numbers could have come from the creator, by testing the freely drawn
 * values against their ranges and recomputing those that depend on them. check first rules out
 * values that are not finite, then tests the body, the stats derived from it, the lead leg, the
 * arm speeds and the colours. checkOutfit is a separate call, as it needs the catalogue's sizes.
 * Both stop at the first failure with the reason in error, and leave error untouched on success.
 */
#include "game/model/RacerLegality.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "engine/core/NumberFormat.h"
#include "game/attributes/ClothingManager.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/model/RacerRecord.h"

namespace game {
namespace {

using Named = std::pair<const char*, float>;

bool near(float a, float b) {
    // The slack is relative for values above 1 and absolute below: 200 against 201 may differ by
    // 201 times TEXT_SLACK, 0.1 against 0.2 by TEXT_SLACK itself. NaN is near nothing.
    return std::fabs(a - b) <= RacerLegality::TEXT_SLACK * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}

bool within(float v, float lo, float hi) {
    // Each bound is widened by a fraction of itself, so a bound of 0 would get no slack. NaN is
    // never within.
    return v >= lo - RacerLegality::TEXT_SLACK * std::fabs(lo) && v <= hi + RacerLegality::TEXT_SLACK * std::fabs(hi);
}

// Returns false so that a check can record its reason and leave in one statement.
bool fail(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

std::string shown(float v) { return engine::formatFloatG(v); }

// The ranges of setBodyProportions(RANDOM): the torso's three draws, the neck's own
// factor, the limbs' common factor k, and feet from the previous look's thigh.
constexpr float TORSO_X_MIN = 0.95f, TORSO_X_MAX = 1.05f;
constexpr float TORSO_Y_MIN = 0.9f, TORSO_Y_MAX = 1.1f;
constexpr float TORSO_ZY_MIN = 0.8f, TORSO_ZY_MAX = 1.2f;
constexpr float NECK_MIN = 0.5f, NECK_MAX = 1.5f;
constexpr float LIMB_K_MIN = 0.95f, LIMB_K_MAX = 1.05f;
// The thigh is torsoX times k, at most 1.05 * 1.05 = 1.1025 and at least 0.95 * 0.95 = 0.9025. Two
// minus these gives feet from 0.8975 to 1.0975; the largest thigh gives the smallest feet.
constexpr float FEET_MIN = 2.0f - TORSO_X_MAX * LIMB_K_MAX, FEET_MAX = 2.0f - TORSO_X_MIN * LIMB_K_MIN;
constexpr float ARM_SPEED_MIN = 0.9f, ARM_SPEED_MAX = 1.1f;

bool checkBody(const PlayerAttributes& a, std::string& error) {
    // The creator leaves these seven at 1, so no range applies to them.
    for (const Named& one : {Named{"legY", a.legY}, Named{"legZ", a.legZ}, Named{"armY", a.armY},
                             Named{"armZ", a.armZ}, Named{"headY", a.headY}, Named{"headZ", a.headZ},
                             Named{"feetY", a.feetY}})
        if (!near(one.second, 1.0f)) return fail(error, std::string(one.first) + " " + shown(one.second) + " is not 1");
    // The order matters: torsoY is known to be in its range, and so not zero, before torsoZ is
    // divided by it.
    if (!within(a.torsoX, TORSO_X_MIN, TORSO_X_MAX) || !within(a.torsoY, TORSO_Y_MIN, TORSO_Y_MAX) ||
        !within(a.torsoZ / a.torsoY, TORSO_ZY_MIN, TORSO_ZY_MAX))
        return fail(error, "the torso's proportions are outside the creator's ranges");
    // The neck's Y and Z are the inverse of the torso's, so torsoY 1.1 needs neckY of about 0.909.
    // On X the neck has a factor of its own, which headX cancels: torsoX 1 and neckX 0.5 need
    // headX 2.
    if (!near(a.neckY * a.torsoY, 1.0f) || !near(a.neckZ * a.torsoZ, 1.0f) ||
        !within(a.neckX * a.torsoX, NECK_MIN, NECK_MAX) || !near(a.headX * a.neckX * a.torsoX, 1.0f))
        return fail(error, "the neck and head proportions do not follow the torso as the creator makes them");
    // Recovers the common limb factor from the leg; the same k must then explain the arm. With k 1
    // and torsoY 1.1, armX must be about 0.931. torsoX has passed its range test, so the division
    // is sound.
    const float k = a.legX / a.torsoX;
    if (!within(k, LIMB_K_MIN, LIMB_K_MAX) || !near(a.armX, k * std::pow(1.0f / a.torsoY, 0.75f)))
        return fail(error, "legX " + shown(a.legX) + " and armX " + shown(a.armX) +
                               " do not follow the torso as the creator makes them");
    // Feet come from an earlier look's thigh, which the record does not hold, so they cannot be
    // tied to the present legX. Only their range and the equality of X and Z can be tested.
    const bool neutralFeet = near(a.feetX, 1.0f) && near(a.feetZ, 1.0f);
    if (!neutralFeet && (!near(a.feetX, a.feetZ) || !within(a.feetX, FEET_MIN, FEET_MAX)))
        return fail(error, "feetX " + shown(a.feetX) + " and feetZ " + shown(a.feetZ) +
                               " are outside the creator's range");
    return true;
}

}  // namespace

bool RacerLegality::check(const PlayerAttributes& a, std::string& error) {
    const std::initializer_list<Named> numbers = {
        {"POWER", a.POWER}, {"TRANSITION_PIVOT_SPEED", a.TRANSITION_PIVOT_SPEED}, {"QUICKNESS", a.QUICKNESS},
        {"KNEE_DOMINANCE", a.KNEE_DOMINANCE}, {"TURNOVER", a.TURNOVER}, {"FITNESS", a.FITNESS},
        {"LAUNCH_POWER", a.LAUNCH_POWER}, {"CURVE_POWER", a.CURVE_POWER}, {"CRUISE", a.CRUISE},
        {"headX", a.headX}, {"headY", a.headY}, {"headZ", a.headZ}, {"neckX", a.neckX}, {"neckY", a.neckY},
        {"neckZ", a.neckZ}, {"torsoX", a.torsoX}, {"torsoY", a.torsoY}, {"torsoZ", a.torsoZ}, {"armX", a.armX},
        {"armY", a.armY}, {"armZ", a.armZ}, {"legX", a.legX}, {"legY", a.legY}, {"legZ", a.legZ},
        {"feetX", a.feetX}, {"feetY", a.feetY}, {"feetZ", a.feetZ}, {"height", a.height}, {"weight", a.weight},
        {"armSpeedFlexL", a.armSpeedFlexL}, {"armSpeedExtendL", a.armSpeedExtendL},
        {"armSpeedFlexR", a.armSpeedFlexR}, {"armSpeedExtendR", a.armSpeedExtendR}, {"finishTime", a.finishTime}};
    // Must run first: comparisons with NaN are false, so a NaN height would pass the sign test
    // below. finishTime gets no other test than this one.
    for (const Named& n : numbers)
        if (!std::isfinite(n.second)) return fail(error, std::string(n.first) + " is not a finite number");
    // Each new look scales the last one's height and weight, so only their sign is known.
    if (a.height < 0.0f || a.weight < 0.0f) return fail(error, "height and weight must not be negative");
    if (a.personalBests) {
        // This limit is the 90 s that the error text names; if the constant changes, the text has
        // to follow.
        const float longest = float(RacerRecord::MAX_PATH_LENGTH) / 100.0f;
        // Exactly -1 is the one negative value allowed. Zero is refused, and a racer without
        // personal bests skips the test.
        for (float b : *a.personalBests)
            if (!std::isfinite(b) || (b != -1.0f && (b <= 0.0f || b > longest)))
                return fail(error, "a personal best is neither -1 nor a time of 0 to 90 s");
    }
    if (!checkBody(a, error)) return false;

    // CRUISE is an input to the recomputation below, so its own range has to be settled first;
    // checkBody has already bounded legX, the other input.
    if (!within(a.CRUISE, PlayerAttributes::STATS_R_MIN, PlayerAttributes::STATS_R_MAX))
        return fail(error, "CRUISE " + shown(a.CRUISE) + " is outside the creator's range");
    PlayerAttributes made;
    // Runs the stat formula on a fresh object. A stat raised by itself fails, because it no longer
    // matches what CRUISE and legX produce.
    made.setStatsFrom(a.CRUISE, a.legX);
    for (const auto& [name, got, want] :
         {std::tuple{"POWER", a.POWER, made.POWER}, std::tuple{"QUICKNESS", a.QUICKNESS, made.QUICKNESS},
          std::tuple{"KNEE_DOMINANCE", a.KNEE_DOMINANCE, made.KNEE_DOMINANCE},
          std::tuple{"TURNOVER", a.TURNOVER, made.TURNOVER}, std::tuple{"FITNESS", a.FITNESS, made.FITNESS},
          std::tuple{"LAUNCH_POWER", a.LAUNCH_POWER, made.LAUNCH_POWER},
          std::tuple{"TRANSITION_PIVOT_SPEED", a.TRANSITION_PIVOT_SPEED, made.TRANSITION_PIVOT_SPEED},
          std::tuple{"CURVE_POWER", a.CURVE_POWER, made.CURVE_POWER}})
        if (!near(got, want))
            return fail(error, std::string(name) + " " + shown(got) + " is not what the creator makes of legX " +
                                   shown(a.legX) + " and CRUISE " + shown(a.CRUISE) + " (" + shown(want) + ")");

    if (a.leadLeg != 0 && a.leadLeg != 1) return fail(error, "leadLeg must be 0 or 1");
    // Either all four are 1, or each side's extend speed mirrors its flex speed around 1: flex
    // 0.93 needs extend 1.07. Left and right are drawn independently.
    const bool neutralArms = near(a.armSpeedFlexL, 1.0f) && near(a.armSpeedExtendL, 1.0f) &&
                             near(a.armSpeedFlexR, 1.0f) && near(a.armSpeedExtendR, 1.0f);
    if (!neutralArms && (!within(a.armSpeedFlexL, ARM_SPEED_MIN, ARM_SPEED_MAX) ||
                         !within(a.armSpeedFlexR, ARM_SPEED_MIN, ARM_SPEED_MAX) ||
                         !near(a.armSpeedExtendL, 2.0f - a.armSpeedFlexL) ||
                         !near(a.armSpeedExtendR, 2.0f - a.armSpeedFlexR)))
        return fail(error, "the arm speeds are outside the creator's range");

    // The colours are copied to a scratch object so that they can be looked up by article name
    // without touching the racer.
    PlayerAttributes looks;
    looks.dummyRGB = a.dummyRGB, looks.topRGB = a.topRGB, looks.bottomsRGB = a.bottomsRGB;
    looks.shoesRGB = a.shoesRGB, looks.socksRGB = a.socksRGB, looks.headbandRGB = a.headbandRGB;
    looks.sleeveRGB = a.sleeveRGB;
    for (const char* article : ClothingManager::ARTICLES)
        for (float c : *looks.colorOf(article))
            if (!std::isfinite(c) || c < 0.0f || c > 1.0f)
                return fail(error, std::string("the ") + article + " colour is outside 0 to 1");
    return true;
}

bool RacerLegality::checkOutfit(const PlayerAttributes& a, const Catalogue& catalogue, std::string& error) {
    // As in check, a scratch copy serves the lookup by article name, here with mesh and material
    // numbers only.
    PlayerAttributes looks;
    looks.dummyMeshNumber = a.dummyMeshNumber, looks.topMeshNumber = a.topMeshNumber;
    looks.bottomsMeshNumber = a.bottomsMeshNumber, looks.shoesMeshNumber = a.shoesMeshNumber;
    looks.socksMeshNumber = a.socksMeshNumber, looks.headbandMeshNumber = a.headbandMeshNumber;
    looks.sleeveMeshNumber = a.sleeveMeshNumber;
    looks.dummyMaterialNumber = a.dummyMaterialNumber, looks.topMaterialNumber = a.topMaterialNumber;
    looks.bottomsMaterialNumber = a.bottomsMaterialNumber, looks.shoesMaterialNumber = a.shoesMaterialNumber;
    looks.socksMaterialNumber = a.socksMaterialNumber, looks.headbandMaterialNumber = a.headbandMaterialNumber;
    looks.sleeveMaterialNumber = a.sleeveMaterialNumber;
    if (a.animatorNum < 0 || a.animatorNum >= catalogue.runningStyles)
        return fail(error, "animatorNum " + std::to_string(a.animatorNum) + " names no running style");
    // One index serves ARTICLES and both catalogue arrays, so all three must list the articles in
    // the same order.
    for (size_t i = 0; i < ClothingManager::ARTICLES.size(); ++i) {
        const char* article = ClothingManager::ARTICLES[i];
        const int mesh = *looks.meshNumberOf(article);
        const int material = *looks.materialNumberOf(article);
        // Counts are exclusive limits: with 5 meshes, 0 to 4 pass. Mesh and material are tested
        // separately, not as a pair.
        if (mesh < 0 || mesh >= catalogue.meshes[i] || material < 0 || material >= catalogue.materials[i])
            return fail(error, std::string("the ") + article + " outfit (mesh " + std::to_string(mesh) +
                                   ", material " + std::to_string(material) + ") is not in the catalogue");
    }
    return true;
}

}  // namespace game
