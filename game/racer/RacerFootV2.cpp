/*
 * Turns a foot's ground contacts into forward pushes on the racer's body. While the runner is in
 * Run, fixedUpdate copies its speed, torso angle and power and, unless touchDown is set, lengthens
 * the swing count behind swingTimeBonus. A new ground contact spends that bonus on one strike, and
 * touchDown then holds the count at zero until a stay report clears it.
 */
#include "game/racer/RacerFootV2.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "game/attributes/PlayerAttributes.h"
#include "engine/scene/InterfaceRemap.h"
#include "game/racer/RaceContext.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/racer/RacerAudio.h"

namespace game {

void RacerFootV2::start() {
    if (auto* a = gameObject().getComponentInParent<PlayerAttributes>()) attributes = a;
    if (attributes) {
        knee_dominance = attributes->KNEE_DOMINANCE;
        transitionPivotSpeed = attributes->TRANSITION_PIVOT_SPEED;
    }
    knee_dominance_powerModifier = 1.0f;
    swingFrames = 0.0f;
    zTiltMinAbs = 45.0f;
    zTiltMaxAbs = 45.0f;
    forcePatch = 0.85f;
    if (animation) {
        turnoverFactor = (2.0f - animation->turnover) * 150.0f;
        torsoAngle_max = animation->torsoAngle_max;
    }
}

// The clamped ratio is raised to the fourth power, so a slightly longer swing pays much more. With
// a factor of 150, 12 frames give 0.08 and a bonus of about 0.46; 18 frames or more reach the cap
// of about 2.3.
float RacerFootV2::swingBonus(float frames, float factor) {
    const float b = std::clamp(frames / factor, 0.065f, 0.12f);
    return b * b * b * b * 1000000.0f * 0.011111111f;
}

void RacerFootV2::fixedUpdate() {
    if (!animation) return;
    if (animation->mode == PlayerAnimationV2::Run) {
        power = animation->power;
        leanMagnitude = (animation->zTilt + zTiltMinAbs) / (zTiltMinAbs + zTiltMaxAbs);
        torsoAngle = animation->torsoAngle;
        zSpeed = animation->speedHoriz;
        zSpeedOverTransitionPivotSpeed = std::min(zSpeed / transitionPivotSpeed, 1.0f);
        if (leanMagnitude < 0.375f) leanMagnitude = 0.375f;
        if (!touchDown) {
            swingFrames += 1.0f;
            swingTimeBonus = swingBonus(swingFrames, turnoverFactor);
        }
    } else if (animation->mode == PlayerAnimationV2::Set) {
        swingTimeBonus = 1.0f;
    }
}

// The torso term is cubed and held within 1 to 12: fully forward at zSpeed 10 it is 1 × 0.75 × 12
// = 9. The last factor brings the force to zero once zSpeed reaches transitionPivotSpeed.
float RacerFootV2::strikeForce() const {
    const float m = std::clamp(std::pow(torsoAngle / torsoAngle_max, 3.0f) * (1.0f - zSpeed / 40.0f) * 12.0f, 1.0f, 12.0f);
    return swingTimeBonus * m * knee_dominance_powerModifier * power * (1.0f - zSpeedOverTransitionPivotSpeed);
}

void RacerFootV2::strike() {
    if (!animation || animation->mode != PlayerAnimationV2::Run) return;
    touchDown = true;
    const float f = strikeForce();
    forceHoriz = f;
    startSequence(push(f));
    animation->updateEnergy(zSpeed, swingTimeBonus);
    if (auto* audio = animation->gameObject().getComponent<RacerAudio>()) audio->footStrike();
    // Cleared last, since strikeForce and updateEnergy both use the bonus of the swing that just
    // ended.
    swingTimeBonus = 0.0f;
    swingFrames = 0.0f;
}

engine::Sequence RacerFootV2::push(float force) {
    for (int i = 0; i < PUSH_COUNT; ++i) {
        if (rb && animation) {
            // Read anew for each push, so later pushes follow a runner who turns meanwhile.
            const engine::Vec3 forward =
                animation->gyro ? animation->gyro->transform().forward() : animation->transform().forward();
            rb->addForce(forward * forcePatch * force, engine::ForceMode::Force);
        }
        co_await engine::waitSeconds(D_TIME);
    }
}

bool RacerFootV2::isGroundContact(const engine::Collision& c) const {
    if (c.tag.rfind("Ground", 0) != 0) return false;
    // Contacts of the racer's other colliders may reach this object too; only our own counts.
    return !bc || !c.thisCollider || c.thisCollider == bc;
}

void RacerFootV2::onCollisionEnter(const engine::Collision& c) {
    if (isGroundContact(c)) strike();
}

void RacerFootV2::onCollisionStay(const engine::Collision& c) {
    if (!isGroundContact(c)) return;
    groundContact = true;
    // Swing counting resumes from here, even while the foot still rests on the ground.
    if (animation && animation->mode == PlayerAnimationV2::Run) touchDown = false;
}

void RacerFootV2::onCollisionExit(const engine::Collision& c) {
    if (isGroundContact(c)) groundContact = false;
}

void RacerFootV2::remapReferences(const engine::CloneMap& map) {
    map.remap(bc);
    map.remap(rb);
    map.remap(attributes);
    map.remap(animation);
    engine::remapInterface(map, raceManager);
}

}  // namespace game
