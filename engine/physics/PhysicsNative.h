#pragma once
// The physics world's per-component data. Engine-internal: only engine/physics
// includes this. A component has a Native exactly while it is registered with a
// PhysicsWorld (between its onEnable and its onDisable or destruction).

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/BodyCompound.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeBuilder.h"

namespace engine {

/// btCollisionObject::getUserIndex values telling what the object's user pointer is.
inline constexpr int NATIVE_STATIC_COLLIDER = 1;  ///< user pointer: Collider::Native
inline constexpr int NATIVE_BODY = 2;             ///< user pointer: RigidBody::Native

/// A registered collider. Its shape is either a child of its host body's compound
/// or the shape of its own static collision object, never both.
struct Collider::Native {
    // What every sync looks at for every collider comes first, side by side: most steps
    // these few lines are all of the native a collider's sync reads.

    /// Nearest RigidBody up the parent chain as last resolved (host once it is registered).
    RigidBody* wantedHost = nullptr;
    /// The world's hierarchyVersion when `ancestors` was last found to be the chain.
    uint64_t ancestorsHierarchy = ~uint64_t(0);
    /// The transforms from the object up to (not including) the host's object, or to the root
    /// when static, as found at the world's hierarchyVersion `chainHierarchy` with `chainHost`
    /// as the host.
    std::vector<const Transform*> chain;
    uint64_t chainHierarchy = ~uint64_t(0);
    const RigidBody* chainHost = nullptr;
    /// `pose` and `poseScale` are valid while the transform change stamp of the chain they
    /// were computed from, the hierarchy, the host and the centre are still these.
    uint64_t poseStamp = 0;
    uint64_t poseHierarchy = 0;  ///< the world's hierarchyVersion then
    const RigidBody* poseHost = nullptr;
    Vec3 poseCenter{0.0f};
    bool poseValid = false;
    bool triggerApplied = false;  ///< isTrigger as last applied to `object`'s flags
    bool materialApplied = false;  ///< false until friction and restitution were set on the current `object`
    ShapeKind kind = ShapeKind::None;  ///< from the owner's type, which never changes
    /// Body whose compound holds `shape`; nullptr while static or waiting.
    RigidBody* host = nullptr;
    std::unique_ptr<MeshShapeData> meshData;  ///< declared before shape: the shape refers to it
    std::unique_ptr<btCollisionShape> shape;  ///< user pointer: this Native
    /// Static colliders only: the collision object in the world.
    std::unique_ptr<btCollisionObject> object;
    ShapeKey key;  ///< what `shape` was built from
    /// Static colliders: friction and restitution as last set on `object` (when materialApplied).
    float frictionApplied = 0.0f;
    float restitutionApplied = 0.0f;

    // What the contact passes read.

    PhysicsWorld* world = nullptr;
    Collider* owner = nullptr;
    uint64_t id = 0;  ///< owner's component id; stable for the collider's life
    /// Ids of the colliders whose pairs with this one are ignored: the world's ignored pairs
    /// naming this id, kept in step with them while registered.
    std::vector<uint64_t> ignoredWith;
    /// True when this collider's pairs with collider id `other` are ignored.
    bool ignores(uint64_t other) const {
        for (uint64_t id : ignoredWith)
            if (id == other) return true;
        return false;
    }
    /// Whether no object up the chain was marked for destruction, as found at the world's
    /// hierarchyVersion `liveVersion`.
    uint64_t liveVersion = ~uint64_t(0);
    bool liveAnswer = false;
    /// Contact handler bits (Component::NO_*) that no component of the collider's object or
    /// its body's object handles, as found at the world's hierarchy and activation versions
    /// `quietHierarchy` and `quietActivation` (components only ever learn to be quiet).
    uint16_t quietBits = 0;
    uint64_t quietHierarchy = ~uint64_t(0);
    uint64_t quietActivation = ~uint64_t(0);

    // What is read when something changed.

    /// Members of a body: pose of the shape in the body's frame, as last computed.
    btTransform childTransform = btTransform::getIdentity();
    /// childTransform was set since its body last compared it with its compound's child
    /// (while false, the two are the same); the body's childrenSet is set with it.
    bool childSet = false;
    /// The pose (in the host's frame or the world) and scale as last computed; see poseStamp.
    btTransform pose = btTransform::getIdentity();
    Vec3 poseScale{1.0f};
    /// The ancestors (parent first) when wantedHost was resolved; a change means re-resolve.
    std::vector<const GameObject*> ancestors;
    /// Members: partial products of the chain's local matrices, level i the product of levels
    /// 0..i, made when level i's transform change count was `changes`. The first
    /// `partialsValid` hold for the chain as it is (a change at a level spoils those above).
    struct Partial {
        Mat4 product{1.0f};
        uint64_t changes = 0;
    };
    std::vector<Partial> partials;
    size_t partialsValid = 0;
    /// Members only: the host's lossyScale as last read, valid while the sum of the scale
    /// change counters from the host's object up, the host and the world's hierarchyVersion
    /// are still these.
    Vec3 hostScale{1.0f};
    Mat4 hostScaleMatrix{1.0f};  ///< glm::scale of the identity by hostScale
    uint64_t hostScaleStamp = ~uint64_t(0);
    const RigidBody* hostScaleHost = nullptr;
    uint64_t hostScaleHierarchy = ~uint64_t(0);
    /// Where the components that may handle one kind of contact event sit: (0 the collider's
    /// object, 1 its body's object; index in its components), in delivery order, as found at
    /// the world's hierarchy and activation versions `hierarchy` and `activation` with
    /// `host` as the body's object (nullptr when it is the collider's own or there is none).
    struct HandlerList {
        std::vector<std::pair<uint8_t, uint32_t>> at;
        uint64_t hierarchy = ~uint64_t(0);
        uint64_t activation = ~uint64_t(0);
        const GameObject* host = nullptr;
    };
    /// One list per kind: trigger enter, stay, exit, then collision enter, stay, exit.
    std::array<HandlerList, 6> handlers;
};

/// A registered body: one Bullet rigid body with a compound of its colliders.
struct RigidBody::Native {
    PhysicsWorld* world = nullptr;
    /// Sum of the scale change counters from the body's object up to the root, as found in
    /// the world's sync number `scalesSync` (transforms stay as they are during a sync).
    uint64_t scales = 0;
    uint64_t scalesSync = 0;
    RigidBody* owner = nullptr;
    uint64_t id = 0;
    std::unique_ptr<BodyCompound> compound;  ///< children are `members`' shapes in member order
    std::unique_ptr<btRigidBody> body;          ///< user pointer: this Native; in the world while registered
    /// Natives of the colliders in the compound, sorted by id; while membersChanged is false,
    /// child i of the compound is members[i]'s shape.
    std::vector<Collider::Native*> members;
    bool membersChanged = false;  ///< the compound must be rebuilt from members before the next step
    /// Some member's childSet is set: its child transform must be compared at the next sync.
    bool childrenSet = false;
    /// During a sync: index of this body's entry in the moved children to carry contacts
    /// with (ManifoldPass::carry), -1 when none of its children moved.
    int movedEntry = -1;
    // Values last applied to `body`; compared each step so fields set from code take effect.
    float mass = 0.0f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    bool inWorld = false;
    /// Pose last written to or read from the transform; a difference means code moved it.
    Vec3 lastPosition{0.0f};
    Quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// Transform change stamp of the body's chain when lastPosition/lastRotation were
    /// taken: while it holds, the transform cannot differ from them.
    uint64_t lastStamp = ~uint64_t(0);
    uint64_t lastHierarchy = ~uint64_t(0);  ///< the world's hierarchyVersion then
    // Continuous inputs for the next step (world axes).
    Vec3 force{0.0f};
    Vec3 torque{0.0f};
    Vec3 angularAcceleration{0.0f};
    Vec3 torqueImpulse{0.0f};  ///< applied at the start of the next step, when the inertia is current
    /// Some input above was added to since the last step; while false, all four are zero.
    bool hasInputs = false;
    /// Adds `v` to one of the inputs above.
    void addInput(Vec3& input, const Vec3& v) {
        input += v;
        hasInputs = true;
    }
};

/// The collider behind child `index` of collision object `o` (the index is ignored
/// for static objects); nullptr when it is not ours or the index is stale.
inline Collider::Native* colliderAt(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == NATIVE_STATIC_COLLIDER) return static_cast<Collider::Native*>(o->getUserPointer());
    if (o->getUserIndex() != NATIVE_BODY) return nullptr;
    const auto* b = static_cast<const RigidBody::Native*>(o->getUserPointer());
    if (!b->compound || index < 0) return nullptr;
    // While the compound is built from its members, child i is members[i]'s shape.
    if (!b->membersChanged) return size_t(index) < b->members.size() ? b->members[size_t(index)] : nullptr;
    if (index >= b->compound->getNumChildShapes()) return nullptr;
    return static_cast<Collider::Native*>(b->compound->getChildShape(index)->getUserPointer());
}

}  // namespace engine
