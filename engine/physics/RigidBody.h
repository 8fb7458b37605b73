#pragma once
#include <memory>

#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

namespace engine {

/// A dynamic rigid body simulated by the PhysicsWorld. Its shape is the compound
/// of the colliders on its object and descendants (down to the next body). The
/// object's transform follows the simulation after each step; moving the transform
/// from code teleports the body.
class RigidBody : public ComponentOf<RigidBody> {
public:
    RigidBody() = default;
    RigidBody(const RigidBody& o);
    ~RigidBody() override;

    /// Mass in game mass units, > 0.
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

    /// Linear velocity in world units per second.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    /// Angular velocity in radians per second, world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    /// Adds a force (see ForceMode); continuous forces act during the next step only.
    void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    /// Adds a torque, world axes.
    void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    /// Moves the body to a pose now (also its transform).
    void movePosition(const Vec3& p);
    /// Wakes the body (bodies never sleep here; kept for callers).
    void wakeUp() {}

    void onEnable() override;
    void onDisable() override;

    /// Engine-internal state of the physics world.
    struct Native;
    Native* native() const { return native_.get(); }
    void setNative(std::unique_ptr<Native> n);

    /// Values kept while the body is not in a world (inactive), applied when it joins.
    Vec3 pendingVelocity{0.0f};
    Vec3 pendingAngularVelocity{0.0f};

private:
    std::shared_ptr<Native> native_;
};

}  // namespace engine
