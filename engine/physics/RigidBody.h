#pragma once
#include <memory>

#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

namespace engine {

/// A dynamic rigid body simulated by the PhysicsWorld. Its shape is the compound
/// of the colliders on its object and descendants (down to the next body). The
/// object's transform follows the simulation after each step; moving the transform
/// from code teleports the body (velocity kept). A body at rest for two seconds falls
/// asleep (is not simulated) until something touches it, code moves it or its colliders,
/// or a force, impulse or velocity reaches it. It joins the simulation in onEnable
/// and leaves in onDisable or destruction; a body that leaves comes back at rest.
/// Fields are read each physics step, so values set after adding take effect then.
class RigidBody : public ComponentOf<RigidBody> {
public:
    RigidBody() = default;
    /// Copies the values (and pending velocities) only, never the simulation data.
    RigidBody(const RigidBody& o);
    /// Leaves the simulation if still in it.
    ~RigidBody() override;

    /// Mass in game mass units, > 0 (smaller values act as 0.0001).
    float mass = 1.0f;
    /// Linear damping per second (velocity × (1 − drag × dt) each step, as a damping factor).
    float drag = 0.0f;
    /// Angular damping per second.
    float angularDrag = 0.05f;
    /// The world's gravity acts on it.
    bool useGravity = true;
    /// Moved only by code, pushes others, is not pushed.
    bool isKinematic = false;
    /// Rotation never changes through the simulation (angular factor 0).
    bool freezeRotation = false;

    /// Linear velocity in world units per second (pendingVelocity while inactive).
    Vec3 velocity() const;
    /// Sets the linear velocity now; while inactive, sets pendingVelocity.
    void setVelocity(const Vec3& v);
    /// Angular velocity in radians per second, world axes.
    Vec3 angularVelocity() const;
    /// Sets the angular velocity now (zero while rotation is frozen).
    void setAngularVelocity(const Vec3& w);
    /// Adds a force (see ForceMode); continuous forces act during the next step only.
    /// Impulses and velocity changes act now; while inactive they add to pendingVelocity
    /// and continuous forces are dropped. Kinematic bodies ignore forces.
    void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    /// Adds a torque, world axes. Torque impulses act at the start of the next step
    /// (the inertia comes from the colliders gathered then); inactive bodies drop
    /// torques except velocity changes, which add to pendingAngularVelocity.
    void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    /// Moves the body's position now (its transform and the simulation), keeping velocity.
    void movePosition(const Vec3& p);
    /// Wakes a sleeping body (it simulates again and its rest timer restarts).
    void wakeUp();
    /// True while the body is in the simulation and asleep (not simulated).
    bool isSleeping() const;

    /// Joins the world's PhysicsWorld (created on first use) with pendingVelocity.
    void onEnable() override;
    /// Leaves the simulation at once; its colliders wait for it.
    void onDisable() override;

    /// Engine-internal state of the physics world; non-null exactly while registered.
    struct Native;
    Native* native() const { return native_.get(); }
    /// Engine-internal: set by the PhysicsWorld when the body joins or leaves.
    void setNative(std::unique_ptr<Native> n);

    /// Values kept while the body is not in a world (inactive), applied (and zeroed) when it joins.
    Vec3 pendingVelocity{0.0f};
    Vec3 pendingAngularVelocity{0.0f};

private:
    std::shared_ptr<Native> native_;
};

}  // namespace engine
