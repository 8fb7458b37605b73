#pragma once
#include <memory>

#include "engine/physics/Collision.h"
#include "engine/scene/World.h"

namespace engine {

class Collider;
class RigidBody;

/// The rigid-body simulation of a world. Each physics step (after every
/// fixedUpdate) it syncs moved transforms and collider poses into the simulation,
/// advances 0.01 s, writes poses back, and delivers trigger and collision contacts
/// (enter/stay/exit) to the components of both objects, in a fixed order.
/// Contacts: a collider pair touches when a contact point is within 0.005 units;
/// a pair apart for one step stays silent, apart for two it exits. Events go out
/// sorted by collider id pair, each to every enabled component of the collider's
/// object and then of its body's object (if different). Triggers report one step
/// after the crossing. A collider that is disabled or destroyed (its object or an
/// ancestor) gets no further events, and its pairs end without exit events.
class PhysicsWorld : public WorldSystem {
public:
    /// Creates the simulation for `world`; register it with world.addSystem.
    explicit PhysicsWorld(World& world);
    /// Removes every remaining Bullet object before the Bullet world goes.
    ~PhysicsWorld() override;

    /// Gravity in world units per second squared; (0, -9.81, 0) until changed.
    void setGravity(const Vec3& g);
    /// The current gravity.
    Vec3 gravity() const;

    /// Turns collisions between two colliders off (or on again); symmetric, by
    /// collider, so one child of a body can pass through what its siblings still hit.
    /// Kept while either is inactive; forgotten when either is destroyed.
    void ignoreCollision(Collider* a, Collider* b, bool ignore = true);
    /// True when the pair's collisions are turned off.
    bool isIgnored(const Collider* a, const Collider* b) const;

    /// Closest hit of the ray from `origin` along `direction` (any length) within
    /// `maxDistance` (capped at 10000 units); triggers are skipped unless asked for.
    /// Sees transforms as they are now. Returns false when nothing is hit.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers = false) const;

    /// What the simulation holds now, and how many contact events it has handed out.
    struct Stats {
        int bodies = 0;           ///< registered rigid bodies
        int awakeBodies = 0;      ///< of those, simulated (not asleep)
        int colliders = 0;        ///< registered colliders
        int staticColliders = 0;  ///< colliders without a body (in the world on their own)
        int triggers = 0;         ///< colliders that are triggers
        uint64_t events = 0;      ///< contact events delivered over every step so far
    };
    /// Counts for benchmarks and diagnostics; walks every registered collider and body.
    Stats stats() const;

    /// One 0.01 s step: sync, forces, simulate, write back, contacts.
    void physicsStep() override;
    /// Drops the object's colliders and body from the simulation and forgets their ignored pairs.
    void objectDestroyed(GameObject& o) override;

    /// Engine-internal: a collider or body became active (joins) or inactive (leaves at once).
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
