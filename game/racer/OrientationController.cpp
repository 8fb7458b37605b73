/*
 * Follows a racer round an oval made of two curves and two straights. The segment is chosen from
 * the racer's z against the two curve centres, and the non-null sphere marks a curve. On a curve
 * the centre object is turned to face the racer, then a quarter left, and its yaw becomes the
 * racer's heading. The lane radius from initRotations feeds both the sideways force and the
 * placement on the straight.
 */
#include "game/racer/OrientationController.h"

#include <cmath>

#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "game/racer/PlayerAnimationV2.h"

namespace game {

using engine::Vec3;

namespace {
/// The quarter turn left that takes a curve centre's look at the racer to the racer's
/// heading, built once (every racer on a curve turns by it every step).
const engine::Quat QUARTER_LEFT = engine::quatFromEuler(Vec3(0.0f, -90.0f, 0.0f));
}  // namespace

void OrientationController::awake() { refreshCache(); }

void OrientationController::setCurveCentres(engine::GameObject* s1, engine::GameObject* s2) {
    sphere1 = s1;
    sphere2 = s2;
    refreshCache();
}

void OrientationController::refreshCache() {
    // The pointer is compared, not the position, so moving a centre after its assignment goes
    // unnoticed; a null assignment keeps the last coordinates.
    if (sphere1 != cached1_) {
        cached1_ = sphere1;
        if (sphere1) sphere1_pos = sphere1->transform().position();
    }
    if (sphere2 != cached2_) {
        cached2_ = sphere2;
        if (sphere2) sphere2_pos = sphere2->transform().position();
    }
    sphere1_z = sphere1_pos.z;
    sphere2_z = sphere2_pos.z;
    sphere1_x = sphere1_pos.x;
    sphere2_x = sphere2_pos.x;
}

// On a curve, run checkOrientationPosition first so that sphere is set; otherwise just the x
// offset is measured.
void OrientationController::initRotations() {
    refreshCache();
    const Vec3 p = transform().position();
    distance = sphere ? engine::vecDistance(sphere->transform().position(), p) : std::fabs(p.x - sphere1_x);
    measured_.value = true;
}

void OrientationController::checkOrientationPosition() { placeOnSegment(); }

Vec3 OrientationController::placeOnSegment() {
    refreshCache();
    const Vec3 p = transform().position();
    if (p.z > sphere2_z && p.z <= sphere1_z) {
        // A null sphere means the racer was already on a straight, so the placement happens once
        // per exit from a curve.
        if (!sphere) return p;
        sphere = nullptr;
        Vec3 at = p;
        // A racer that starts on a straight has no lane radius yet: leave it where it stands.
        if (measured_.value) {
            at = adjustForStraight(p.x, p.y, p.z);
            transform().setPosition(at);
        }
        trackSegment = at.x > sphere1_x ? FINAL_STRAIGHT : BACK_STRAIGHT;
        return measured_.value ? transform().position() : p;
    } else if (p.z > sphere1_z) {
        sphere = sphere1;
        trackSegment = CURVE_1;
    } else {
        sphere = sphere2;
        trackSegment = CURVE_2;
    }
    return p;
}

Vec3 OrientationController::adjustForStraight(float x, float y, float z) {
    if (rb) {
        // No lane force acts on a straight, so sideways speed left from the curve would carry the
        // racer off its line.
        Vec3 v = rb->velocity();
        rb->setVelocity(Vec3(0.0f, v.y, v.z));
    }
    // With centre x at 0 and a radius of 40, a racer leaving the curve at x = 38.5 is put at 40,
    // and one at -38.5 at -40.
    return x > sphere1_x ? Vec3(sphere1_x + distance, y, z) : Vec3(sphere1_x - distance, y, z);
}

void OrientationController::updateOrientation(bool enforcePosition) {
    const Vec3 p = placeOnSegment();
    if (!sphere) return;
    if (enforcePosition && rb) {
        const Vec3 c = sphere->transform().position();
        const float d = std::hypot(p.x - c.x, p.z - c.z);
        // The racer's right points away from the centre. With a radius of 40 it is pushed inward
        // beyond 40, outward below 38.75 and left alone between; an unmeasured radius of 0 would
        // push it inward throughout.
        if (d > distance)
            rb->addForce(transform().right() * -LANE_FORCE, engine::ForceMode::Force);
        else if (d < distance - LANE_BAND)
            rb->addForce(transform().right() * LANE_FORCE, engine::ForceMode::Force);
    }
    sphere->transform().lookAt(Vec3(p.x, 0.0f, p.z));
    updatePlayerRotation();
}

// The quarter turn is relative, so the centre must have just been aimed at the racer; a second
// call alone would turn it another 90 degrees.
void OrientationController::updatePlayerRotation() {
    if (!sphere) return;
    sphere->transform().rotate(QUARTER_LEFT, engine::Space::Self);
    sphereEulersLeft = sphere->transform().eulerAngles();
    if (animation) animation->turnTowardsY(sphereEulersLeft.y);
}

void OrientationController::remapReferences(const engine::CloneMap& map) {
    map.remap(animation);
    map.remap(rb);
    map.remap(sphere);
    map.remap(sphere1);
    map.remap(sphere2);
    // The cache keys are remapped with the centres, so in a copy they still match and the cached
    // coordinates stay valid.
    map.remap(cached1_);
    map.remap(cached2_);
}

}  // namespace game
