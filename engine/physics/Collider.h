#pragma once
#include <memory>

#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

namespace engine {

struct Mesh;
class PhysicsWorld;

/// Base of every collider. A collider on an object with a RigidBody, or on a
/// descendant of one (nearest body up the parent chain), is part of that body's
/// compound shape and follows its transform relative to the body every step; a
/// collider without a body is static (moving it from code moves it). Mesh and plane
/// colliders are always static. Triggers report overlaps instead of pushing. Fields
/// and scale are read each physics step, so values set after adding take effect then.
/// A collider whose nearest body is disabled is out of the simulation until it is enabled.
class Collider : public Component {
public:
    /// Overlaps are reported as trigger contacts and nothing is pushed.
    bool isTrigger = false;
    /// Shape centre in the object's local space.
    Vec3 center{0.0f};
    /// Friction coefficient of the surface (combined by multiplication).
    float friction = 0.5f;
    /// Bounciness in [0, 1].
    float restitution = 0.0f;

    /// The body this collider belongs to (nearest RigidBody up the parent chain),
    /// or nullptr for a static collider.
    RigidBody* attachedRigidBody() const;

    /// Joins the world's PhysicsWorld (created on first use).
    void onEnable() override;
    /// Leaves the simulation at once; its contacts end without exit events.
    void onDisable() override;

    /// Engine-internal: the physics world's data; non-null exactly while registered.
    struct Native;
    Native* native() const { return native_.get(); }
    /// Engine-internal: set by the PhysicsWorld when the collider joins or leaves.
    void setNative(std::unique_ptr<Native> n);
    Collider() = default;
    /// Copies the values only, never the simulation data.
    Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center), friction(o.friction),
                                  restitution(o.restitution) {}
    /// Leaves the simulation if still in it.
    ~Collider() override;

private:
    std::shared_ptr<Native> native_;
};

/// Box of `size` (full extents, local units) around `center`.
class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    Vec3 size{1.0f};
};

/// Sphere of `radius` around `center`.
class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    float radius = 0.5f;
};

/// Capsule of total `height` (end to end) and `radius` along local axis `direction` (0 x, 1 y, 2 z).
class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

/// Static triangle mesh; ray casts on it report the triangle and texture coordinates.
/// The triangles are copied when the collider is built: assign a new mesh to rebuild.
class MeshCollider : public ComponentOf<MeshCollider, Collider> {
public:
    std::shared_ptr<const Mesh> mesh;  ///< shared with the renderer; null or empty: not simulated
};

/// Infinite static plane through the object's position, normal along its up axis.
class PlaneCollider : public ComponentOf<PlaneCollider, Collider> {};

}  // namespace engine
