/*
 * Samples a racer's keys, velocity and position for one tick and stores them at the same index of
 * six parallel arrays, so that one index describes one moment of the run.
 */
#include "game/race/TimerController.h"

#include <cmath>

#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/racer/OrientationController.h"
#include "game/racer/PlayerAnimationV2.h"

namespace game {

namespace {

// Capacity is the shortest of the six recorded arrays, so no write can overrun one.
size_t recordCapacity(const PlayerAttributes& a) {
    // The paths are dereferenced without a test, so all six must be allocated before recording
    // starts.
    size_t n = a.rightInputPath->size();
    for (size_t m : {a.leftInputPath->size(), a.velMagPath->size(), a.velPathY->size(), a.posPathY->size(),
                     a.posPathZ->size()})
        n = m < n ? m : n;
    return n;
}

}  // namespace

void TimerController::recordInput(int tick) {
    if (!animation || animation->gameObject().destroyPending() || !attributes) return;
    // If the shortest array holds 8000 entries, tick 7999 is the last one stored, even when the
    // other five are longer.
    if (tick < 0 || static_cast<size_t>(tick) >= recordCapacity(*attributes)) return;
    const auto t = static_cast<size_t>(tick);
    PlayerAttributes& a = *attributes;
    (*a.rightInputPath)[t] = animation->rightInput ? 1 : 0;
    (*a.leftInputPath)[t] = animation->leftInput ? 1 : 0;

    // Without a body the speeds are stored as zero, while the position still comes from this
    // object's own transform.
    const engine::Vec3 v = animation->rb ? animation->rb->velocity() : engine::Vec3(0.0f);
    const engine::Vec3 p = transform().position();
    (*a.velMagPath)[t] = std::sqrt(v.x * v.x + v.z * v.z);
    (*a.velPathY)[t] = v.y;
    (*a.posPathY)[t] = p.y;
    (*a.posPathZ)[t] = p.z;
}

void TimerController::remapReferences(const engine::CloneMap& map) {
    map.remap(attributes);
    map.remap(animation);
    map.remap(oc);
}

}  // namespace game
