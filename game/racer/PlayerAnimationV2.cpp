/*
 * Runs one racer: turns key states into lean, animation and launch, and shapes the body's
 * velocity. init copies the stats and paths from the attributes and must come first. For a tick,
 * readInput fetches the keys and applyInput acts on them, moving the racer from Set to Run and
 * starting the launch. fixedUpdate then measures speed, poses the racer, applies friction,
 * computes power and caps the gain in speed. setPositionAndVelocity instead steers the body along
 * a recorded run, and updateEnergy drains the energy that limb speed and power depend on.
 */
#include "game/racer/PlayerAnimationV2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/racer/EnergyGauge.h"
#include "engine/scene/InterfaceRemap.h"
#include "game/racer/OrientationController.h"
#include "game/racer/RaceContext.h"
#include "game/racer/RacerFootV2.h"
#include "game/racer/RacerHost.h"

namespace game {

using engine::Vec3;

namespace {

/// Lean turn of root per held input per step, and back per idle step (degrees).
constexpr float LEAN_TURN_FORWARD = 0.38333336f;
constexpr float LEAN_TURN_BACK = 0.78333336f;
constexpr float TILT_LIMIT = 45.0f;
/// The two lean turns of root, built once (as rotate(axis, degrees) would build them).
const engine::Quat LEAN_FORWARD_TURN = engine::quatAngleAxis(LEAN_TURN_FORWARD, engine::VEC_RIGHT);
const engine::Quat LEAN_BACK_TURN = engine::quatAngleAxis(-LEAN_TURN_BACK, engine::VEC_RIGHT);

/// Animator parameters set every step, resolved once.
const engine::AnimatorParam ARM_EXTEND_L = engine::Animator::param("armExtendL");
const engine::AnimatorParam ARM_EXTEND_R = engine::Animator::param("armExtendR");
const engine::AnimatorParam ARM_FLEX_L = engine::Animator::param("armFlexL");
const engine::AnimatorParam ARM_FLEX_R = engine::Animator::param("armFlexR");
const engine::AnimatorParam GROUND_CONTACT = engine::Animator::param("groundContact");
const engine::AnimatorParam HORIZ_SPEED = engine::Animator::param("horizSpeed");
const engine::AnimatorParam INPUT = engine::Animator::param("input");
const engine::AnimatorParam LAUNCH = engine::Animator::param("launch");
const engine::AnimatorParam LEAD_LEG = engine::Animator::param("leadLeg");
const engine::AnimatorParam LEAN = engine::Animator::param("lean");
const engine::AnimatorParam LEFT = engine::Animator::param("left");
const engine::AnimatorParam LIMB_SPEED = engine::Animator::param("limbSpeed");
const engine::AnimatorParam ON_CURVE = engine::Animator::param("onCurve");
const engine::AnimatorParam RIGHT = engine::Animator::param("right");
const engine::AnimatorParam UP_IN_SET = engine::Animator::param("upInSet");

// The lookup goes through the transform's owner, and that object's transform replaces the pointer.
void remapTransform(const engine::CloneMap& map, engine::Transform*& t) {
    if (!t) return;
    t = &map.map(&t->gameObject())->transform();
}

}  // namespace

void PlayerAnimationV2::init(int event) {
    raceEvent = event;
    // 1. Collaborators and the shared recorded paths.
    if (globalController) raceManager = globalController->raceContext();
    if (attributes) {
        pathLength = attributes->pathLength;
        velMagPath = attributes->velMagPath;
        velPathY = attributes->velPathY;
        posPathY = attributes->posPathY;
        posPathZ = attributes->posPathZ;
        // 2. Stats.
        maxPower = attributes->POWER;
        turnover = attributes->TURNOVER;
        quickness_base = attributes->QUICKNESS;
        fitness = attributes->FITNESS;
        knee_dominance = attributes->KNEE_DOMINANCE;
        launch_power = attributes->LAUNCH_POWER;
        curve_power = attributes->CURVE_POWER;
        cruise = attributes->CRUISE;
        leadLeg = attributes->leadLeg;
        // 3. Both arms take the left arm's factors.
        armFlexL = attributes->armSpeedFlexL;
        armExtendL = attributes->armSpeedExtendL;
        armFlexR = attributes->armSpeedFlexL;
        armExtendR = attributes->armSpeedExtendL;
    }
    if (animator) animator->setInteger(LEAD_LEG, leadLeg);
    // 4. Derived constants.
    const float kd = knee_dominance;
    // With knee_dominance 1, cruise 0.5 gives 1 and cruise 0.8 about 0.915, so a stronger cruiser
    // gains speed more slowly. A cruise above 1.5 would put a negative base under a fractional
    // power and yield NaN.
    driveModifier = std::pow(kd, 1.2f) * std::pow(2.0f - (cruise + 0.5f), 0.25f);
    torsoAngle_max = 355.0f;
    leanThreshold = kd * 0.825f;
    // The tiny exponent keeps this nearly constant: knee_dominance 0.9 still gives about 319.7
    // degrees.
    torsoAngle_upright = 320.0f * std::pow(kd, 0.01f);
    energyBurnoutThreshold = 20.0f;
    energyCost_base = 48.0f;
    energyBurnoutMod = 1.0f;
    // 5. Player or not, by tag.
    const bool playerTag = gameObject().tag().rfind("Player", 0) == 0;
    // A tag that merely begins with Player counts here, whereas readInput reads the buttons for
    // the exact tag alone.
    isPlayer = playerTag;
    if (hudIndicatorRenderer && globalController)
        hudIndicatorRenderer->setMaterial(globalController->markerMaterial(playerTag));
    // Restricted to the live view, so a run shown in another view mode cannot trigger a false
    // start.
    canFalseStart = playerTag && raceManager && raceManager->currentViewMode() == RaceContext::VIEW_MODE_LIVE;
    // 6. Feet and multipliers.
    if (rightFootScript) rightFootScript->raceManager = raceManager;
    if (leftFootScript) leftFootScript->raceManager = raceManager;
    // Neutral values, which remain for a racer whose multipliers nobody sets afterwards.
    quicknessMod = 1.0f;
    powerMod = 1.0f;
    leanLock = false;
}

bool PlayerAnimationV2::anyFootContact() const {
    return (rightFootScript && rightFootScript->groundContact) || (leftFootScript && leftFootScript->groundContact);
}

bool PlayerAnimationV2::bothFeetContact() const {
    return rightFootScript && rightFootScript->groundContact && leftFootScript && leftFootScript->groundContact;
}

Vec3 PlayerAnimationV2::gyroForward() const {
    return gyro ? gyro->transform().forward() : transform().forward();
}

float PlayerAnimationV2::pivotSpeed() const { return attributes ? attributes->TRANSITION_PIVOT_SPEED : 200.0f; }

// The order matters: speed is measured first because the later stages use it, the heading is read
// after the orientation may have turned the racer, and power comes after torso angle and curve
// state are current.
void PlayerAnimationV2::fixedUpdate() {
    if (animator) animator->setBool(GROUND_CONTACT, anyFootContact());
    dTime = D_TIME;
    if (rb) {
        const Vec3 v = rb->velocity();
        speedHoriz = std::sqrt(v.x * v.x + v.z * v.z);
    } else {
        speedHoriz = 0.0f;
    }
    if (mode == Set)
        setPositionStep();
    else if (mode == Run)
        runningStep();
    adjustRotation();
    updateLayerWeights();
    const Vec3 forward = gyroForward();
    applyFriction(forward);
    power = applyPowerModifiers();
    applySpeedModifiers(forward);
    // Stored last, because the layer weights and the speed cap compare this step with the previous
    // one.
    speedHoriz_lastFrame = speedHoriz;
}

void PlayerAnimationV2::setPositionStep() {
    if (animator) animator->setBool(UP_IN_SET, upInSet);
    setPositionWeight = 1.0f;
    runWeight = 0.0f;
}

void PlayerAnimationV2::runningStep() {
    // 1. Lane orientation on the curved events.
    if (raceEvent > RaceContext::RACE_EVENT_100M) {
        // After the finish the orientation is no longer updated, so the segment and the curve flag
        // keep their last values.
        if (!finished && oc) oc->updateOrientation(true);
        const bool curveNow = oc && (oc->trackSegment == 1 || oc->trackSegment == 3);
        if (curveNow != onCurve) {
            onCurve = curveNow;
            if (animator) animator->setBool(ON_CURVE, onCurve);
        }
    }
    // 2. Torso angle as the rig posed root this step.
    if (root) torsoAngle = root->transform().eulerAngleX();
    // 3. Limb speed: rises with speed from 4 to 5.4 units/s, drops when tired.
    float q = std::clamp(quickness_base * speedHoriz * 0.25f, quickness_base, 1.35f * quickness_base);
    // Example with quickness_base 1: speed 4.8 gives 1.2, and energy 35 multiplies it by
    // 0.5^0.075, about 0.949, to about 1.139. At zero energy the product is 0, and the floor of
    // 0.95 below keeps the limbs moving.
    if (energy < 70.0f) q *= std::pow(energy / 70.0f, 0.075f);
    if (q < 0.95f) q = 0.95f;
    quickness = q;
    // 4. Animation speeds.
    const float l = q * quicknessMod;
    if (animator) {
        animator->setFloat(LIMB_SPEED, l);
        animator->setFloat(ARM_FLEX_L, l * armFlexL);
        animator->setFloat(ARM_EXTEND_L, l * armExtendL);
        animator->setFloat(ARM_FLEX_R, l * armFlexR);
        animator->setFloat(ARM_EXTEND_R, l * armExtendR);
    }
    // 5. Blend from the set posture into running.
    const float c = transitionSpeed * quickness_base * dTime;
    // Both weights move by the same amount in opposite directions, so from 1 and 0 they keep
    // adding up to 1 during the blend.
    setPositionWeight = std::max(setPositionWeight - c, 0.0f);
    runWeight = std::min(runWeight + c, 1.0f);
}

void PlayerAnimationV2::applyFriction(const Vec3& forward) {
    // Opposes the heading, not the actual velocity, and grows in proportion to speed. The field is
    // refreshed in the air too, but the force acts just with a foot down.
    friction = -forward * speedHoriz * frictionMagnitude;
    if (rb && anyFootContact()) rb->addForce(friction, engine::ForceMode::Force);
}

float PlayerAnimationV2::applyPowerModifiers() {
    float p = maxPower;
    if (bothFeetContact()) p *= 0.2f;
    // Holds the latest penalty factor, not their product. The energy rule at the end multiplies it
    // in once more, and it stays 1 when no penalty applied.
    float f = 1.0f;
    const float lambda = rightFootScript ? rightFootScript->leanMagnitude : 0.375f;
    if (lambda > leanThreshold) {
        // The eighth power makes overleaning costly: a lean of 0.9 against a threshold of 0.825
        // leaves about half the power.
        f = std::pow(leanThreshold / lambda, 8.0f);
        p *= f;
    }
    if (torsoAngle < torsoAngle_upright) {
        // Coming too far upright costs less: 300 degrees against 320 leaves about 88 percent.
        f = std::pow(torsoAngle / torsoAngle_upright, 2.0f);
        p *= f;
    }
    if (onCurve) {
        f = curve_power * 0.925f;
        p *= f;
    }
    if (energy < 80.0f) {
        float e = energy;
        if (energy < energyBurnoutThreshold) {
            const float g = std::clamp(dTime * (speedHoriz / 27.0f * 0.25f), 0.0f, 1.0f);
            // Below the burnout threshold the multiplier sinks from 1 towards 0.5, faster at
            // higher speed; at 27 units/s it closes 1/360 of the gap per step. The value used in
            // place of energy thus falls from 50 towards 25.
            energyBurnoutMod += (0.5f - energyBurnoutMod) * g;
            e = energyBurnoutMod * 50.0f;
        }
        // With no other penalty, energy 40 gives 0.5^0.95, about 0.52 of the power.
        p *= std::pow(f * e / 80.0f, 0.95f);
    }
    return p * powerMod;
}

void PlayerAnimationV2::applySpeedModifiers() {
    if (rb) applySpeedModifiers(gyroForward());
}

void PlayerAnimationV2::applySpeedModifiers(const Vec3& forward) {
    if (!rb) return;
    Vec3 v = rb->velocity();
    // No running backwards along the track axis.
    if (forward.z > 0.0f) {
        if (v.z < 0.0f) v.z = 0.0f;
    } else if (v.z > 0.0f) {
        v.z = 0.0f;
    }
    // Only a gain is capped; braking never is.
    const float cap = driveModifier * 0.5f + speedHoriz_lastFrame;
    const float horiz = std::sqrt(v.x * v.x + v.z * v.z);
    // Example: driveModifier 1 and 10 units/s last step allow 10.5, so 11 is scaled down to 10.5
    // with its direction kept. The second test matters when zeroing z has already slowed the racer
    // below the cap, since the scale would then exceed 1 and speed it up.
    if (speedHoriz > cap && horiz > cap) {
        v.x *= cap / horiz;
        v.z *= cap / horiz;
    }
    // Limits rising alone; falling speed is left untouched.
    v.y = std::min(v.y, maxUpSpeed);
    rb->setVelocity(v);
}

void PlayerAnimationV2::readInput(int tick) {
    // Compared as views: a length that differs settles it without comparing characters (every
    // racer asks every step).
    const std::string_view tag = gameObject().tag();
    try {
        if (tag == "Player") {
            rightInput = world().input().getButton("R");
            leftInput = world().input().getButton("L");
        } else if (tag == "Ghost" || tag == "Bot") {
            // Past the end of the recording the last key states stay in force.
            if (tick >= pathLength) return;
            if (!attributes || !attributes->rightInputPath || !attributes->leftInputPath)
                throw std::runtime_error("racer " + gameObject().name() + " has no input paths");
            if (tick < 0) throw std::out_of_range("negative tick " + std::to_string(tick));
            // Both values are fetched before either is stored, so a path that is too short throws
            // without leaving one key updated and the other old. The catch below logs it and the
            // previous states remain.
            const bool r = attributes->rightInputPath->at(size_t(tick)) == 1;
            const bool l = attributes->leftInputPath->at(size_t(tick)) == 1;
            rightInput = r;
            leftInput = l;
        }
    } catch (const std::exception& e) {
        engine::Log::write(std::string("readInput: ") + e.what());
    }
}

// The first press in Set just switches the mode and returns. A press at tick 40 therefore starts
// the launch at tick 41, provided a key is still down.
void PlayerAnimationV2::applyInput(int tick) {
    if (mode == Set) {
        if (rightInput || leftInput) {
            mode = Run;
            if (tick <= 1 && canFalseStart && raceManager) startSequence("falseStart", raceManager->falseStart());
        }
        return;
    }
    if (mode != Run) return;
    if (animator) animator->setBool(INPUT, rightInput || leftInput);
    if (rightFootScript) rightFootScript->input = rightInput;
    if (leftFootScript) leftFootScript->input = leftInput;
    if (rightInput) {
        if (animator) animator->setBool(RIGHT, true);
        // Guards the launch so it starts once. If both keys are down on that call, the right one
        // is tested first and decides whether the launch gets full power.
        if (!launchFlag) {
            launchFlag = true;
            startSequence("launch", launch(leadLeg == 1));
        }
    } else if (animator) {
        animator->setBool(RIGHT, false);
    }
    if (leftInput) {
        if (animator) animator->setBool(LEFT, true);
        if (!launchFlag) {
            launchFlag = true;
            startSequence("launch", launch(leadLeg == 0));
        }
    } else if (animator) {
        animator->setBool(LEFT, false);
    }
}

void PlayerAnimationV2::setPositionAndVelocity(int tick) {
    // Zero means no recorded lock; a lock recorded at tick 300 takes effect from 301. This
    // precedes the range check, so it holds beyond the recording's end as well.
    if (attributes) leanLock = attributes->leanLockTick > 0 && attributes->leanLockTick < tick;
    if (tick >= pathLength || tick < 0 || !rb) return;
    const size_t t = size_t(tick);
    if (!velMagPath || !velPathY || t >= velMagPath->size() || t >= velPathY->size()) {
        engine::Log::write("setPositionAndVelocity: no recorded speed for tick " + std::to_string(tick));
        return;
    }
    // Keep the present direction, take the recorded speed; a ghost at a standstill stays so.
    const float m = (*velMagPath)[t];
    const Vec3 v = rb->velocity();
    // The factor 100 lifts a slow body above the recorded speed so that it can be scaled to it: 8
    // units/s becomes 800 and is cut to a recorded 9. At 0.05 the result is 5, and a zero vector
    // stays zero.
    engine::Vec2 h(v.x * 100.0f, v.z * 100.0f);
    const float len = glm::length(h);
    if (len > m && len > 0.0f) h *= m / len;
    rb->setVelocity(Vec3(h.x, (*velPathY)[t], h.y));
    // Height and depth only on the finishing straight.
    if (!oc || oc->trackSegment != 4) return;
    if (!posPathY || !posPathZ || t >= posPathY->size() || t >= posPathZ->size()) return;
    const Vec3 p = transform().position();
    const Vec3 target(p.x, (*posPathY)[t], (*posPathZ)[t]);
    engine::GameObject* line = raceManager ? raceManager->finishLineObject() : nullptr;
    // Within 2 units of the line object the recorded height and z are taken exactly. Farther away
    // 1/90 of the gap is closed per call, so an error of 0.9 shrinks by 0.01 without a visible
    // jump. x keeps its present value.
    if (line && engine::vecDistance(p, line->transform().position()) <= 2.0f)
        transform().setPosition(target);
    else
        transform().setPosition(engine::vecLerp(p, target, std::clamp(dTime, 0.0f, 1.0f)));
}

float PlayerAnimationV2::energyCost(float speed, float swingTimeBonus) const {
    // A negative speed under the exponent 2.5 would give NaN and spoil the energy for good.
    const float s = std::max(speed, 0.0f);
    // Example with fitness 1, speed 27, no swing bonus and no cruise: 2 * 48 / 90, about 1.07 per
    // call. A bonus of 2.0736 halves that, and a cruiseWeight of 1 takes a third off. The floor
    // below makes even a standing call cost 0.1.
    const float cost = (2.0f - fitness) * (2.0f - swingTimeBonus / 2.0736f) * std::pow(s / 27.0f, 2.5f) *
                       energyCost_base * dTime * (1.0f - cruiseWeight / 3.0f);
    return std::max(cost, 0.1f);
}

void PlayerAnimationV2::updateEnergy(float speed, float swingTimeBonus) {
    energy = std::max(energy - energyCost(speed, swingTimeBonus), 0.0f);
    if (emc) emc->adjustForEnergyLevel(energy);
}

// Runs as a sequence over several steps: twelve pushes spaced 1/90 s apart, then ten more waits,
// about 0.24 s in all.
engine::Sequence PlayerAnimationV2::launch(bool leadLegLaunch) {
    // Kick the block of this racer's lane away.
    if (raceManager && attributes) raceManager->kickStartingBlock(attributes->lane);
    if (isPlayer && raceManager && raceManager->currentViewMode() == RaceContext::VIEW_MODE_LIVE && globalController)
        globalController->playBlockExitCue();
    if (animator) animator->setBool(LAUNCH, true);
    cruiseWeight = 0.0f;
    float launchPower = launch_power * 27.489f;
    if (!leadLegLaunch) launchPower *= 0.2f;
    // launch_power enters the vertical part twice, so lift grows with its square. At 1 a lead-leg
    // push is about 27.5 forward and 9.6 up; the other leg gives a fifth of both.
    const Vec3 launchVecVert = engine::VEC_UP * launch_power * 0.35f;
    for (int j = 0; j < 12; ++j) {
        // The heading is read again for each push, so the launch follows a racer who is being
        // turned along a curve.
        if (rb) rb->addForce(launchPower * (gyroForward() + launchVecVert), engine::ForceMode::Force);
        co_await engine::waitSeconds(D_TIME);
    }
    // The launch flag outlasts the pushes by these waits before the animator is released.
    for (int j = 0; j < 10; ++j) co_await engine::waitSeconds(D_TIME);
    if (animator) animator->setBool(LAUNCH, false);
}

engine::Sequence PlayerAnimationV2::pop(float delay) {
    co_await engine::waitSeconds(delay);
    hide();
}

// Disables the renderers alone, leaving the object, its physics and its scripts in place. Absent
// layers are counted and reported in one log line.
void PlayerAnimationV2::hide() {
    if (!attributes) {
        engine::Log::write("hide: racer " + gameObject().name() + " has no attributes");
        return;
    }
    engine::SkinnedMeshRenderer* layers[] = {attributes->smr_dummy, attributes->smr_top,   attributes->smr_bottoms,
                                             attributes->smr_shoes, attributes->smr_socks, attributes->smr_headband,
                                             attributes->smr_sleeve};
    int missing = 0;
    for (engine::SkinnedMeshRenderer* r : layers) {
        if (r)
            r->setEnabled(false);
        else
            ++missing;
    }
    if (missing > 0)
        engine::Log::write("hide: racer " + gameObject().name() + " lacks " + std::to_string(missing) + " renderers");
}

void PlayerAnimationV2::turnTowardsY(float y) {
    // setEulerAngles(e) is setRotation(quatFromEuler(e)); the gyro usually reads back the
    // body's very angles, whose rotation is then built once for both.
    const Vec3 e = transform().eulerAnglesWithYaw(y);
    const engine::Quat q = engine::quatFromEuler(e);
    transform().setRotation(q);
    if (!gyro) return;
    const Vec3 g = gyro->transform().eulerAnglesWithYaw(y);
    // The comparison is bit for bit, so reusing the rotation gives the same result as building it;
    // any difference just costs a second build.
    gyro->transform().setRotation(std::memcmp(&g, &e, sizeof g) == 0 ? q : engine::quatFromEuler(g));
}

// Keeps two lean values: leanWeight, from 0 to 1, blends the animation, while zTilt mirrors the
// degrees turned on root so the tilt can be limited.
void PlayerAnimationV2::adjustRotation() {
    if (!leans) return;
    auto turnRoot = [this](float degrees) {
        if (root) root->transform().rotate(engine::VEC_RIGHT, degrees, engine::Space::Self);
    };
    auto turnRootBy = [this](const engine::Quat& q) {
        if (root) root->transform().rotate(q, engine::Space::Self);
    };
    if (mode == Set) {
        // At 0.5 / 90 per step the weight needs 180 steps to go from 0 to 1 in the set position.
        leanWeight += dTime * 0.5f;
    } else if (mode == Run && !leanLock) {
        const bool inputs[] = {rightInput, leftInput};
        // Two held keys lean the racer twice as fast. One idle step undoes slightly more than two
        // steps with one key, 0.783 against 0.383 degrees each.
        for (bool on : inputs) {
            if (!on) continue;
            leanWeight += 0.009666667f;
            turnRootBy(LEAN_FORWARD_TURN);
            zTilt += LEAN_TURN_FORWARD;
        }
        if (!rightInput && !leftInput) {
            leanWeight -= 0.02f;
            turnRootBy(LEAN_BACK_TURN);
            zTilt -= LEAN_TURN_BACK;
        }
    }
    leanWeight = std::clamp(leanWeight, 0.0f, 1.0f);
    // Root is turned back by the excess so that it stays in agreement with zTilt: at 45.3 it turns
    // back 0.3 degrees and the tally returns to 45.
    if (zTilt > TILT_LIMIT) {
        turnRoot(-(zTilt - TILT_LIMIT));
        zTilt = TILT_LIMIT;
    } else if (zTilt < -TILT_LIMIT) {
        turnRoot(-TILT_LIMIT - zTilt);
        zTilt = -TILT_LIMIT;
    }
    // The rig bends the spine by the accumulated lean: the lean the power rule reads is seen.
    if (animator) animator->setFloat(LEAN, zTilt);
}

void PlayerAnimationV2::updateLayerWeights() {
    // With a pivot speed of 200 the divisor is 28.5, so a full lean at 14.25 units/s gives a drive
    // weight of 0.5.
    driveWeight = std::min(leanWeight * (1.0f - speedHoriz / (0.1425f * pivotSpeed())), 0.8f);
    // Gaining speed fades the cruise pose; holding or losing speed above 15 builds it up at the
    // racer's cruise rate.
    if (speedHoriz > speedHoriz_lastFrame) {
        cruiseWeight = std::max(cruiseWeight - 0.7f * dTime, 0.0f);
    } else if (speedHoriz > 15.0f) {
        cruiseWeight += cruise * dTime;
    }
    // Applied to the stored weight on each step, so it compounds: at 5 units/s the weight halves
    // every step.
    if (speedHoriz < 10.0f) cruiseWeight *= speedHoriz / 10.0f;
    // A racer that has not run yet may still hold a zero torso angle: keep the weight finite.
    if (torsoAngle > 0.0f)
        cruiseWeight = std::min(cruiseWeight * 313.0f / torsoAngle, 1.0f);
    else
        cruiseWeight = std::min(cruiseWeight, 1.0f);
    if (animator) {
        // driveWeight divides the running weight between two sets of layers, and leanWeight
        // divides it between layers 3 and 4; both pairs add up to runWeight, so the set posture
        // fades as they grow.
        const float notDrive = runWeight * (1.0f - driveWeight);
        const float drive = runWeight * driveWeight;
        animator->setLayerWeight(1, cruiseWeight * runWeight);
        animator->setLayerWeight(2, setPositionWeight);
        animator->setLayerWeight(3, runWeight * (1.0f - leanWeight));
        animator->setLayerWeight(4, runWeight * leanWeight);
        animator->setLayerWeight(5, notDrive);
        animator->setLayerWeight(6, notDrive);
        animator->setLayerWeight(7, drive);
        animator->setLayerWeight(8, drive);
        animator->setLayerWeight(9, notDrive);
        animator->setLayerWeight(10, notDrive);
        animator->setLayerWeight(11, drive);
        animator->setLayerWeight(12, drive);
        animator->setFloat(HORIZ_SPEED, speedHoriz / 28.0f);
    }
}

// The recorded path handles are not remapped here; init takes them again from the attributes, so a
// copy with its own attributes needs init before it runs.
void PlayerAnimationV2::remapReferences(const engine::CloneMap& map) {
    map.remap(gyro);
    remapTransform(map, hudIndicatorT);
    map.remap(hudIndicatorRenderer);
    map.remap(marker);
    map.remap(root);
    map.remap(rb);
    map.remap(animator);
    remapTransform(map, headT);
    map.remap(rightFoot);
    map.remap(leftFoot);
    map.remap(rightFootScript);
    map.remap(leftFootScript);
    engine::remapInterface(map, globalController);
    engine::remapInterface(map, raceManager);
    map.remap(attributes);
    map.remap(oc);
    engine::remapInterface(map, emc);
}

}  // namespace game
