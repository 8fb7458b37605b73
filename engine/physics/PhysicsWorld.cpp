#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ContactDelivery.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/ManifoldPass.h"
#include "engine/physics/PhysicsNative.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/SimulationWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

constexpr btScalar STEP_SECONDS = 0.01f;       // one physics step of game time
constexpr float CONTACT_DISTANCE = 0.005f;     // a manifold point counts as touching at this separation or less
constexpr float MAX_RAY_DISTANCE = 10000.0f;   // longer rays lose precision in single-precision Bullet
constexpr float MIN_MASS = 1.0e-4f;            // a dynamic body needs a positive mass
const Vec3 DEFAULT_GRAVITY{0.0f, -9.81f, 0.0f};

// Velocity kept after one step of damping `perSecond`: 1 - perSecond * dt, at least 0.
float keptAfterDamping(float perSecond) { return std::max(0.0f, 1.0f - perSecond * STEP_SECONDS); }

// Pose of a member's shape in its host body's frame, and the scale there. Built
// from local transforms only, so it is bit-identical while the rig below the body
// does not move, whatever the body does. The product runs up `n.chain` from the
// collider's object; the partial products of the lowest levels, none of them set since
// they were kept, are taken as they are, the rest worked out again and kept.
void poseInHost(const Collider& c, Collider::Native& n, btTransform& pose, Vec3& scale) {
    const size_t below = n.chain.size();
    if (n.partials.size() != below) {
        n.partials.resize(below);
        n.partialsValid = 0;
    }
    size_t level = 0;
    while (level < n.partialsValid && n.chain[level]->changes() == n.partials[level].changes) ++level;
    Mat4 m = level ? n.partials[level - 1].product : Mat4(1.0f);
    for (; level < below; ++level) {
        const Transform& t = *n.chain[level];
        m = t.localMatrix() * m;
        n.partials[level].product = m;
        n.partials[level].changes = t.changes();
    }
    n.partialsValid = below;
    m = n.hostScaleMatrix * m;
    glm::mat3 basis(1.0f);
    for (int i = 0; i < 3; ++i) {
        Vec3 col(m[i]);
        scale[i] = glm::length(col);
        if (scale[i] > 1.0e-12f) basis[i] = col / scale[i];
    }
    Quat q = glm::normalize(glm::quat_cast(basis));
    pose = toBt(Vec3(m * Vec4(c.center, 1.0f)), q);
}

void worldPose(Collider& c, btTransform& pose, Vec3& scale) {
    Transform& t = c.transform();
    scale = t.lossyScale();
    Quat q = t.rotation();
    pose = toBt(t.position() + rotate(q, c.center * scale), q);
}

// The transforms a collider's pose depends on the local values of, as kept in `n.chain`:
// from its object up to (not including) its host's object, or up to the root for a static
// collider (`host` null). Found again when the hierarchy or the host is not the one it was
// found with.
void findChain(Collider::Native& n, const Collider& c, const RigidBody* host, uint64_t hierarchy) {
    n.chain.clear();
    const GameObject* hostObject = host ? &host->gameObject() : nullptr;
    for (const GameObject* o = &c.gameObject(); o && o != hostObject; o = o->parent())
        n.chain.push_back(&o->transform());
    n.chainHierarchy = hierarchy;
    n.chainHost = host;
    n.partialsValid = 0;
}

// Sum of the transform change counters a collider's pose depends on: every local value on
// `n.chain`, plus for a member `hostScales`, the scale counters from its host's object up.
// The counters only grow, so on the same chain a sum changes exactly when one of its values was set.
uint64_t poseStamp(const Collider::Native& n, uint64_t hostScales) {
    uint64_t s = 0;
    for (const Transform* t : n.chain) s += t->changes();
    return s + hostScales;
}

// The same for an object's world pose: every local value up to the root.
uint64_t chainStamp(const GameObject& object) {
    uint64_t s = 0;
    for (const GameObject* o = &object; o; o = o->parent()) s += o->transform().changes();
    return s;
}

// Bit for bit the same float (a NaN is the same as itself, 0 and -0 differ).
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Scales read back from a rotated chain's matrix wobble in their last bits as the bones
// turn; such a wobble is no change of shape and must not rebuild the body every step.
constexpr float SCALE_TOLERANCE = 1.0e-5f;  // relative

bool sameShape(const ShapeKey& a, const ShapeKey& b) {
    if (a.kind != b.kind || a.dims != b.dims || a.mesh != b.mesh) return false;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a.scale[i] - b.scale[i]) > SCALE_TOLERANCE * std::max(std::fabs(a.scale[i]), std::fabs(b.scale[i])))
            return false;
    return true;
}

bool sameAncestors(const GameObject& o, const std::vector<const GameObject*>& list) {
    size_t i = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent(), ++i)
        if (i >= list.size() || list[i] != p) return false;
    return i == list.size();
}

// Registered components by id, in id order (the order every pass visits them in), each
// with its native: the passes walk it every step, and reach the native without going through
// the component. A sorted array; it changes only as things join or leave.
template <class T>
class IdRegistry {
public:
    using Native = typename T::Native;
    struct Entry {
        uint64_t id;
        T* owner;
        Native* native;  ///< owner's native, set when it joined
    };
    void put(uint64_t id, T* p) {
        auto it = lower(id);
        if (it != entries_.end() && it->id == id)
            *it = Entry{id, p, p->native()};
        else
            entries_.insert(it, Entry{id, p, p->native()});
    }
    void erase(uint64_t id) {
        auto it = lower(id);
        if (it != entries_.end() && it->id == id) entries_.erase(it);
    }
    T* find(uint64_t id) const {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                   [](const Entry& e, uint64_t k) { return e.id < k; });
        return it != entries_.end() && it->id == id ? it->owner : nullptr;
    }
    bool empty() const { return entries_.empty(); }
    T& first() const { return *entries_.front().owner; }
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    typename std::vector<Entry>::iterator lower(uint64_t id) {
        return std::lower_bound(entries_.begin(), entries_.end(), id,
                                [](const Entry& e, uint64_t k) { return e.id < k; });
    }
    std::vector<Entry> entries_;  ///< sorted by id, ids unique
};

}  // namespace

struct PhysicsWorld::Impl : ContactDelivery::Registry {
    Impl(PhysicsWorld& s, World& w) : self(s), scene(w) {
        sim.world().setGravity(toBt(DEFAULT_GRAVITY));
        sim.setBeforeSolve(
            [this](btCollisionDispatcher& d) { ManifoldPass::sample(d, CONTACT_DISTANCE, samples); });
    }

    PhysicsWorld& self;
    World& scene;
    SimulationWorld sim;
    IdRegistry<Collider> colliders;  ///< registered, by id
    IdRegistry<RigidBody> bodies;    ///< registered, by id
    /// Collider id pairs, smaller id first; each registered collider's Native::ignoredWith
    /// holds its partners in them.
    std::set<std::pair<uint64_t, uint64_t>> ignored;
    ContactTracker tracker;
    std::vector<ContactSample> samples;  ///< filled during the step, before the solver
    std::vector<ContactEvent> events;    ///< the step's events; kept between steps for its capacity
    uint64_t eventsDelivered = 0;        ///< events handed to delivery, ever
    bool hostsChanged = true;            ///< a body joined or left: every collider re-resolves its host
    std::vector<ManifoldPass::ChildMove> moved;  ///< scratch: moved children of the bodies in `movedBodies`
    std::vector<ManifoldPass::BodyMoves> movedBodies;  ///< scratch: bodies with moved children in this sync
    std::vector<RigidBody::Native*> movedNatives;      ///< their natives, to clear movedEntry after the carry
    uint64_t syncs = 0;            ///< syncs begun, ever
    uint64_t removals = 0;         ///< colliders that left the simulation, ever
    uint64_t removalsAtDelivery = 0;  ///< `removals` when this step's delivery began

    btDiscreteDynamicsWorld& dyn() { return sim.world(); }

    static std::pair<uint64_t, uint64_t> pairKey(uint64_t a, uint64_t b) {
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }

    bool isIgnored(uint64_t a, uint64_t b) const { return ignored.count(pairKey(a, b)) > 0; }

    // Brings the partner list of collider `id` (when registered) in step with a pair of it
    // and `other` being ignored or not.
    void notePartner(uint64_t id, uint64_t other, bool ignore) {
        Collider* c = colliders.find(id);
        if (!c) return;
        auto& list = c->native()->ignoredWith;
        auto it = std::find(list.begin(), list.end(), other);
        if (ignore && it == list.end()) list.push_back(other);
        if (!ignore && it != list.end()) list.erase(it);
    }

    // A registered collider whose object is not on its way out (destroying an
    // object marks only that object, so look up the chain). The event's own pointer is
    // trusted while no collider has left since the delivery began (until then every
    // collider an event names is registered); the chain's answer holds while the
    // hierarchy is unchanged.
    Collider* live(uint64_t id, Collider* known) override {
        Collider* c = known && removals == removalsAtDelivery ? known : nullptr;
        if (!c) {
            c = colliders.find(id);
            if (!c) return nullptr;
        }
        Collider::Native& n = *c->native();
        const uint64_t version = scene.hierarchyVersion();
        if (n.liveVersion != version) {
            n.liveAnswer = true;
            for (const GameObject* o = &c->gameObject(); o; o = o->parent())
                if (o->destroyPending()) n.liveAnswer = false;
            n.liveVersion = version;
        }
        return n.liveAnswer ? c : nullptr;
    }

    // ---- structure -------------------------------------------------------

    RigidBody* resolveHost(Collider& c, Collider::Native& n, uint64_t hierarchy) {
        // An unchanged hierarchy keeps every parent chain.
        if (!hostsChanged && n.ancestorsHierarchy == hierarchy) return n.wantedHost;
        return resolveHostAgain(c, n, hierarchy);
    }

    RigidBody* resolveHostAgain(Collider& c, Collider::Native& n, uint64_t hierarchy) {
        if (ShapeBuilder::isStaticOnly(n.kind)) {
            n.wantedHost = nullptr;
            n.ancestorsHierarchy = hierarchy;
            return nullptr;
        }
        if (hostsChanged || !sameAncestors(c.gameObject(), n.ancestors)) {
            n.wantedHost = c.gameObject().getComponentInParent<RigidBody>();
            n.ancestors.clear();
            for (const GameObject* p = c.gameObject().parent(); p; p = p->parent()) n.ancestors.push_back(p);
        }
        n.ancestorsHierarchy = hierarchy;
        return n.wantedHost;
    }

    void rebuildCompound(RigidBody& rb) {
        RigidBody::Native& b = *rb.native();
        btCompoundShape& cs = *b.compound;
        while (cs.getNumChildShapes() > 0) cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
        for (Collider::Native* m : b.members) cs.addChildShape(m->childTransform, m->shape.get());
        cs.recalculateLocalAabb();
        b.membersChanged = false;
        updateMass(rb);
    }

    // Takes the collider's shape out of the simulation (compound or world) at once.
    void detach(Collider::Native& n) {
        if (n.host) {
            RigidBody& host = *n.host;
            auto& members = host.native()->members;
            members.erase(std::remove(members.begin(), members.end(), &n), members.end());
            n.host = nullptr;
            rebuildCompound(host);
        }
        if (n.object) {
            dyn().removeCollisionObject(n.object.get());
            n.object.reset();
        }
    }

    void attach(Collider::Native& n, RigidBody& host) {
        auto& members = host.native()->members;
        auto at = std::lower_bound(members.begin(), members.end(), n.id,
                                   [](const Collider::Native* m, uint64_t id) { return m->id < id; });
        members.insert(at, &n);
        host.native()->membersChanged = true;
        n.host = &host;
    }

    void placeStatic(Collider& c, Collider::Native& n, const btTransform& pose) {
        if (!n.object) {
            n.object = std::make_unique<btCollisionObject>();
            n.object->setCollisionShape(n.shape.get());
            n.object->setUserIndex(NATIVE_STATIC_COLLIDER);
            n.object->setUserPointer(&n);
            n.object->setWorldTransform(pose);
            n.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                        btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
            // Statics never move by themselves: asleep, Bullet neither refreshes their
            // bounds each step nor tests them against sleeping bodies.
            n.object->setActivationState(ISLAND_SLEEPING);
            n.triggerApplied = false;
            n.materialApplied = false;
            dyn().addCollisionObject(n.object.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        } else if (!(n.object->getWorldTransform() == pose)) {
            n.object->setWorldTransform(pose);
            dyn().updateSingleAabb(n.object.get());
        }
        applyStaticValues(c, n);
    }

    // The trigger flag and the material of a static collider's object, as the fields are now.
    static void applyStaticValues(const Collider& c, Collider::Native& n) {
        if (c.isTrigger != n.triggerApplied) {
            int flags = n.object->getCollisionFlags();
            flags = c.isTrigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
            n.object->setCollisionFlags(flags);
            n.triggerApplied = c.isTrigger;
        }
        // Setting the same bits again would change nothing but the object's revision count.
        if (!n.materialApplied || !sameBits(c.friction, n.frictionApplied) ||
            !sameBits(c.restitution, n.restitutionApplied)) {
            n.object->setFriction(c.friction);
            n.object->setRestitution(c.restitution);
            n.frictionApplied = c.friction;
            n.restitutionApplied = c.restitution;
            n.materialApplied = true;
        }
    }

    // Sum of the scale change counters from the body's object up to the root, worked out
    // once a sync (which sets no transform) for all its members.
    uint64_t hostScales(RigidBody::Native& b) {
        if (b.scalesSync != syncs) {
            uint64_t s = 0;
            for (const GameObject* o = &b.owner->gameObject(); o; o = o->parent()) s += o->transform().scaleChanges();
            b.scales = s;
            b.scalesSync = syncs;
        }
        return b.scales;
    }

    void syncCollider(Collider& c, Collider::Native& n, uint64_t hierarchy) {
        RigidBody* host = resolveHost(c, n, hierarchy);
        if (host && (!host->native() || host->native()->world != &self)) {
            detach(n);  // its body is not simulated: wait for it
            return;
        }
        // Most colliders sit still in their host's frame (or the world): compute the pose
        // only when something it depends on was set.
        if (hostsChanged || n.chainHierarchy != hierarchy || n.chainHost != host) findChain(n, c, host, hierarchy);
        const uint64_t scaleStamp = host ? hostScales(*host->native()) : 0;
        const uint64_t stamp = poseStamp(n, scaleStamp);
        const bool samePose = n.poseValid && n.poseStamp == stamp && n.poseHost == host &&
                              n.poseHierarchy == hierarchy && n.poseCenter == c.center;
        // Most steps nothing the shape or its place depends on was set: a shape in place, where
        // the pose and the collider's sizes are those it was last synced with, stays as it is.
        if (samePose && n.shape && n.host == host && (host || n.object) && ShapeBuilder::fits(c, n.kind, n.key)) {
            if (!host) applyStaticValues(c, n);
            return;
        }
        if (!samePose) {
            if (host) {
                // The host's scale is the product of the local scales from it up.
                if (n.hostScaleStamp != scaleStamp || n.hostScaleHost != host || n.hostScaleHierarchy != hierarchy) {
                    n.hostScale = host->transform().lossyScale();
                    n.hostScaleMatrix = glm::scale(Mat4(1.0f), n.hostScale);
                    n.hostScaleStamp = scaleStamp;
                    n.hostScaleHost = host;
                    n.hostScaleHierarchy = hierarchy;
                }
                poseInHost(c, n, n.pose, n.poseScale);
            }
            else
                worldPose(c, n.pose, n.poseScale);
            n.poseStamp = stamp;
            n.poseHost = host;
            n.poseHierarchy = hierarchy;
            n.poseCenter = c.center;
            n.poseValid = true;
        }
        const btTransform& pose = n.pose;
        const Vec3& scale = n.poseScale;
        ShapeKey key = ShapeBuilder::keyOf(c, n.kind, scale);
        if (key.kind == ShapeKind::None) {
            detach(n);
            n.shape.reset();
            n.meshData.reset();
            n.key = ShapeKey{};
            return;
        }
        bool rebuild = !n.shape || !sameShape(key, n.key);
        if (rebuild || n.host != host) detach(n);
        if (rebuild) {
            n.shape = ShapeBuilder::build(key, c, n.meshData);
            n.shape->setUserPointer(&n);
            n.key = key;
        }
        if (host) {
            n.childTransform = pose;
            n.childSet = true;
            host->native()->childrenSet = true;
            if (n.host != host) attach(n, *host);
        } else {
            placeStatic(c, n, pose);
        }
    }

    void updateMass(RigidBody& rb) {
        RigidBody::Native& b = *rb.native();
        btScalar mass = rb.isKinematic ? 0.0f : std::max(rb.mass, MIN_MASS);
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (mass > 0.0f && b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
        b.body->setMassProps(mass, inertia);
        b.body->updateInertiaTensor();
        b.mass = rb.mass;
    }

    void applyBodyValues(RigidBody& rb, bool created) {
        RigidBody::Native& b = *rb.native();
        btRigidBody& body = *b.body;
        if (created || rb.isKinematic != b.isKinematic) {
            if (b.inWorld) dyn().removeRigidBody(&body);
            b.inWorld = false;
            int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
            flags = rb.isKinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT
                                   : flags & ~btCollisionObject::CF_KINEMATIC_OBJECT;
            body.setCollisionFlags(flags);
            b.isKinematic = rb.isKinematic;
            updateMass(rb);
            if (rb.isKinematic) {
                body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
                body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
            }
        } else if (rb.mass != b.mass) {
            updateMass(rb);
            body.activate(true);
        }
        if (created || rb.useGravity != b.useGravity) {
            int f = body.getFlags();
            body.setFlags(rb.useGravity ? f & ~BT_DISABLE_WORLD_GRAVITY : f | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(rb.useGravity ? dyn().getGravity() : btVector3(0.0f, 0.0f, 0.0f));
            b.useGravity = rb.useGravity;
            body.activate(true);
        }
        if (created || rb.freezeRotation != b.freezeRotation) {
            body.setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
            // A body that cannot turn has no gyroscopic torque to speak of: its angular
            // velocity stays zero, and so would the torque Bullet works out for every body each step.
            const int gyro = body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
            body.setFlags(rb.freezeRotation ? gyro : gyro | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
            if (rb.freezeRotation) body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
            b.freezeRotation = rb.freezeRotation;
        }
        if (!b.inWorld) {
            int group = rb.isKinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
            dyn().addRigidBody(&body, group, btBroadphaseProxy::AllFilter);
            // Dynamic bodies may fall asleep at rest; kinematic ones are moved by code
            // and must always push what they meet.
            body.forceActivationState(rb.isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
            body.activate(true);
            b.inWorld = true;
        }
    }

    void syncBody(RigidBody& rb, RigidBody::Native& b) {
        if (b.membersChanged) {
            rebuildCompound(rb);
            b.body->activate(true);
        } else if (b.childrenSet) {
            // Only a child whose pose was worked out again can have moved.
            BodyCompound& cs = *b.compound;
            const size_t begin = moved.size();
            for (int i = 0; i < cs.getNumChildShapes(); ++i) {
                Collider::Native& member = *b.members[size_t(i)];
                if (!member.childSet) continue;
                member.childSet = false;
                const btTransform& t = member.childTransform;
                if (!(cs.getChildTransform(i) == t)) {
                    moved.emplace_back(i, cs.getChildTransform(i), t);
                    cs.moveChild(i, t);
                }
            }
            if (moved.size() > begin) {
                b.body->activate(true);
                cs.refitLocalAabb();
                // The contacts move with the children once every body is synced.
                b.movedEntry = int(movedBodies.size());
                movedBodies.push_back(ManifoldPass::BodyMoves{begin, moved.size()});
                movedNatives.push_back(&b);
            }
        }
        b.childrenSet = false;
        applyBodyValues(rb, false);
        // A pose that differs from the last one we wrote was set by code: teleport.
        const uint64_t hierarchy = scene.hierarchyVersion();
        const uint64_t stamp = chainStamp(rb.gameObject());
        if (stamp == b.lastStamp && hierarchy == b.lastHierarchy) return;
        b.lastStamp = stamp;
        b.lastHierarchy = hierarchy;
        Vec3 p = rb.transform().position();
        Quat q = rb.transform().rotation();
        if (p != b.lastPosition || q != b.lastRotation) {
            btTransform t = toBt(p, q);
            b.body->activate(true);
            b.body->setWorldTransform(t);
            // Kinematic bodies keep the old interpolation pose: Bullet derives their velocity from it.
            if (!rb.isKinematic) b.body->setInterpolationWorldTransform(t);
            b.lastPosition = p;
            b.lastRotation = q;
        }
    }

    void sync() {
        ++syncs;
        const uint64_t hierarchy = scene.hierarchyVersion();
        for (const auto& [id, c, n] : colliders) syncCollider(*c, *n, hierarchy);
        hostsChanged = false;
        moved.clear();
        movedBodies.clear();
        movedNatives.clear();
        for (const auto& [id, rb, b] : bodies) syncBody(*rb, *b);
        if (!movedBodies.empty()) ManifoldPass::carry(sim.dispatcher(), movedBodies, moved);
        for (RigidBody::Native* b : movedNatives) b->movedEntry = -1;
    }

    // ---- step ------------------------------------------------------------

    void applyForces() {
        for (const auto& [id, rb, native] : bodies) {
            RigidBody::Native& b = *native;
            if (!rb->isKinematic) {
                if (b.hasInputs && (b.force != Vec3(0.0f) || b.torque != Vec3(0.0f) ||
                                    b.torqueImpulse != Vec3(0.0f) || b.angularAcceleration != Vec3(0.0f)))
                    b.body->activate(true);
                // Damping first, as Bullet itself would (its own damping stays 0: its
                // (1 - d)^dt form loses precision in single floats for large drags).
                if (rb->drag != 0.0f) b.body->setLinearVelocity(b.body->getLinearVelocity() * keptAfterDamping(rb->drag));
                if (rb->angularDrag != 0.0f)
                    b.body->setAngularVelocity(b.body->getAngularVelocity() * keptAfterDamping(rb->angularDrag));
                if (b.hasInputs) {
                    if (b.force != Vec3(0.0f)) b.body->applyCentralForce(toBt(b.force));
                    if (b.torque != Vec3(0.0f)) b.body->applyTorque(toBt(b.torque));
                    if (b.torqueImpulse != Vec3(0.0f)) b.body->applyTorqueImpulse(toBt(b.torqueImpulse));
                    if (b.angularAcceleration != Vec3(0.0f))
                        b.body->setAngularVelocity(b.body->getAngularVelocity() + toBt(b.angularAcceleration) *
                                                                                      STEP_SECONDS *
                                                                                      b.body->getAngularFactor());
                }
            }
            if (b.hasInputs) {
                b.force = b.torque = b.angularAcceleration = b.torqueImpulse = Vec3(0.0f);
                b.hasInputs = false;
            }
        }
    }

    void writeBack() {
        for (const auto& [id, rb, b] : bodies) {
            if (rb->isKinematic) continue;
            // A sleeping body did not move (its pose is still the one last read).
            if (!b->body->isActive() && b->lastStamp == chainStamp(rb->gameObject())) continue;
            const btTransform& t = b->body->getWorldTransform();
            Transform& tr = rb->transform();
            tr.setPosition(fromBt(t.getOrigin()));
            if (!rb->freezeRotation) tr.setRotation(fromBt(t.getRotation()));
            b->lastPosition = tr.position();
            b->lastRotation = tr.rotation();
            b->lastStamp = chainStamp(rb->gameObject());
        }
    }
};

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(*this, world)) {}

PhysicsWorld::~PhysicsWorld() {
    // Normally empty by now (the world frees objects before systems); never leave Bullet objects behind.
    while (!impl_->colliders.empty()) removeCollider(impl_->colliders.first());
    while (!impl_->bodies.empty()) removeBody(impl_->bodies.first());
}

PhysicsWorld& PhysicsWorld::of(World& w) {
    if (PhysicsWorld* p = w.system<PhysicsWorld>()) return *p;
    return w.addSystem(std::make_unique<PhysicsWorld>(w));
}

void PhysicsWorld::setGravity(const Vec3& g) { impl_->dyn().setGravity(toBt(g)); }
Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->dyn().getGravity()); }

void PhysicsWorld::ignoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    auto key = Impl::pairKey(a->id(), b->id());
    if (ignore)
        impl_->ignored.insert(key);
    else
        impl_->ignored.erase(key);
    impl_->notePartner(key.first, key.second, ignore);
    impl_->notePartner(key.second, key.first, ignore);
}

bool PhysicsWorld::isIgnored(const Collider* a, const Collider* b) const {
    if (!a || !b) return false;
    // Asked for every pair of child shapes Bullet tests: a registered collider's own list
    // is much quicker than the set.
    if (const Collider::Native* n = a->native(); n && n->world == this) return n->ignores(b->id());
    return impl_->isIgnored(a->id(), b->id());
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers) const {
    Vec3 dir = vecNormalized(direction);
    if (dir == Vec3(0.0f) || !(maxDistance > 0.0f)) return false;
    // Bring code-moved transforms and new colliders in, as the next step would.
    impl_->sync();
    impl_->dyn().updateAabbs();
    return RayQuery::closest(impl_->dyn(), origin, dir, std::min(maxDistance, MAX_RAY_DISTANCE), hitTriggers, hit);
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats st;
    for (const auto& [id, rb, b] : impl_->bodies) {
        ++st.bodies;
        if (b->body->isActive()) ++st.awakeBodies;
    }
    for (const auto& [id, c, n] : impl_->colliders) {
        ++st.colliders;
        if (n->object) ++st.staticColliders;
        if (c->isTrigger) ++st.triggers;
    }
    st.events = impl_->eventsDelivered;
    return st;
}

void PhysicsWorld::physicsStep() {
    Impl& m = *impl_;
    m.sync();
    m.applyForces();
    m.samples.clear();
    m.dyn().stepSimulation(STEP_SECONDS, 0);
    m.writeBack();
    m.tracker.update(m.samples, m.events);
    m.samples.clear();
    m.removalsAtDelivery = m.removals;
    ContactDelivery::deliver(m.events, m);
    m.eventsDelivered += m.events.size();
}

void PhysicsWorld::objectDestroyed(GameObject& o) {
    // Cached hosts and ancestor lists may name this object: resolve them afresh.
    impl_->hostsChanged = true;
    for (const auto& comp : o.components()) {
        if (auto* c = dynamic_cast<Collider*>(comp.get())) {
            if (c->native() && c->native()->world == this) removeCollider(*c);
            for (auto it = impl_->ignored.begin(); it != impl_->ignored.end();) {
                if (it->first != c->id() && it->second != c->id()) {
                    ++it;
                    continue;
                }
                impl_->notePartner(it->first == c->id() ? it->second : it->first, c->id(), false);
                it = impl_->ignored.erase(it);
            }
        } else if (auto* rb = dynamic_cast<RigidBody*>(comp.get())) {
            if (rb->native() && rb->native()->world == this) removeBody(*rb);
        }
    }
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.native()) return;
    auto n = std::make_unique<Collider::Native>();
    n->world = this;
    n->owner = &c;
    n->id = c.id();
    n->kind = ShapeBuilder::kindOf(c);
    if (n->kind == ShapeKind::None) Log::write("Collider on " + c.gameObject().name() + " has no known shape type");
    // Pairs ignored while it was out of the simulation still hold.
    for (const auto& [a, b] : impl_->ignored)
        if (a == c.id() || b == c.id()) n->ignoredWith.push_back(a == c.id() ? b : a);
    c.setNative(std::move(n));
    impl_->colliders.put(c.id(), &c);
}

void PhysicsWorld::removeCollider(Collider& c) {
    Collider::Native* n = c.native();
    if (!n) return;
    impl_->detach(*n);
    impl_->tracker.forget(n->id);
    impl_->colliders.erase(n->id);
    ++impl_->removals;
    c.setNative(nullptr);
}

void PhysicsWorld::addBody(RigidBody& rb) {
    if (rb.native()) return;
    auto n = std::make_unique<RigidBody::Native>();
    n->world = this;
    n->owner = &rb;
    n->id = rb.id();
    n->compound = std::make_unique<BodyCompound>();
    Vec3 p = rb.transform().position();
    Quat q = rb.transform().rotation();
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, MIN_MASS), nullptr, n->compound.get(),
                                                  btVector3(0.0f, 0.0f, 0.0f));
    info.m_startWorldTransform = toBt(p, q);
    n->body = std::make_unique<btRigidBody>(info);
    n->body->setUserIndex(NATIVE_BODY);
    n->body->setUserPointer(n.get());
    n->lastPosition = p;
    n->lastRotation = q;
    RigidBody::Native& b = *n;
    rb.setNative(std::move(n));
    impl_->bodies.put(rb.id(), &rb);
    impl_->hostsChanged = true;
    impl_->applyBodyValues(rb, true);
    if (!rb.isKinematic) {
        b.body->setLinearVelocity(toBt(rb.pendingVelocity));
        if (!rb.freezeRotation) b.body->setAngularVelocity(toBt(rb.pendingAngularVelocity));
    }
    rb.pendingVelocity = rb.pendingAngularVelocity = Vec3(0.0f);
}

void PhysicsWorld::removeBody(RigidBody& rb) {
    RigidBody::Native* b = rb.native();
    if (!b) return;
    // Members wait (out of the simulation) until their body joins again.
    for (Collider::Native* m : b->members) m->host = nullptr;
    b->members.clear();
    if (b->inWorld) impl_->dyn().removeRigidBody(b->body.get());
    b->body.reset();
    b->compound.reset();
    impl_->bodies.erase(b->id);
    impl_->hostsChanged = true;
    // A body that leaves comes back at rest.
    rb.pendingVelocity = rb.pendingAngularVelocity = Vec3(0.0f);
    rb.setNative(nullptr);
}

}  // namespace engine
