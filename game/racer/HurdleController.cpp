/*
 * Turns a touch by anything but the ground into lasting pass-through, by telling the physics world
 * to ignore that collider.
 */
#include "game/racer/HurdleController.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

void HurdleController::onCollisionEnter(const engine::Collision& c) {
    if (c.tag == GROUND_TAG || !c.collider) return;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(world());
    // The whole hurdle is switched off, so whoever hit the bar cannot then catch on a stick.
    for (engine::Collider* own : {barCollider, stickCollider_right, stickCollider_left})
        if (own) physics.ignoreCollision(own, c.collider, true);
}

void HurdleController::remapReferences(const engine::CloneMap& map) {
    map.remap(barCollider);
    map.remap(stickCollider_right);
    map.remap(stickCollider_left);
}

}  // namespace game
