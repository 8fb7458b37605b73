#pragma once
#include <memory>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/scene/World.h"

namespace engine {

class Collider;
class RigidBody;

/// The rigid-body simulation of a world. Each physics step (after every
/// fixedUpdate) it syncs moved transforms and collider poses into the simulation,
/// advances 0.01 s, writes poses back, and delivers trigger and collision contacts
/// (enter/stay/exit) to the components of both objects, in a fixed order.
/// Triggers report one step after the crossing.
class PhysicsWorld : public WorldSystem {
public:
    /// Creates the simulation for `world`; register it with world.addSystem.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    /// Gravity in world units per second squared.
    void setGravity(const Vec3& g);
    Vec3 gravity() const;

    /// Turns collisions between two colliders off (or on again); symmetric.
    void ignoreCollision(Collider* a, Collider* b, bool ignore = true);
    /// True when the pair's collisions are turned off.
    bool isIgnored(const Collider* a, const Collider* b) const;

    /// Closest hit of the ray from `origin` along `direction` within `maxDistance`;
    /// triggers are skipped unless asked for. Returns false when nothing is hit.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers = false) const;

    void physicsStep() override;
    void objectDestroyed(GameObject& o) override;

    /// Engine-internal: a collider or body became active or inactive.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);

    /// The physics world of `w`, created on first use.
    static PhysicsWorld& of(World& w);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
