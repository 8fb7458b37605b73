#include "engine/physics/SimulationWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Bullet's cap on a combined friction coefficient.
constexpr float MAX_FRICTION = 10.0f;
// Contact manifolds and collision algorithms kept ready in Bullet's pools.
constexpr int POOL_SIZE = 256;
// The solver stops iterating once a pass changes the impulses by less than this (the sum
// of the squared changes, in (kg·units/s)²): a racer's contacts settle in a few passes,
// and Bullet's default of 0 would run all ten passes every step.
constexpr float SOLVER_RESIDUAL = 1.0e-6f;
// A running body's bounds move by a good part of their size every step; fattened ahead
// along their motion by their half size, they are refitted in the broadphase's tree every
// few steps instead of every one (Bullet's default is no fattening).
constexpr float BOUNDS_PREDICTION = 1.0f;

const Collider* colliderOfWrapper(const btCollisionObjectWrapper* w) {
    if (auto* n = static_cast<const Collider::Native*>(w->getCollisionShape()->getUserPointer())) return n->owner;
    // Triangles of a mesh are temporary shapes: fall back to the static object.
    const btCollisionObject* o = w->getCollisionObject();
    if (o->getUserIndex() == NATIVE_STATIC_COLLIDER) return static_cast<const Collider::Native*>(o->getUserPointer())->owner;
    return nullptr;
}

// Bullet combines materials per collision object; a compound body has one object
// for all its colliders, so combine per child shape here instead.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const Collider* c0 = colliderOfWrapper(w0);
    const Collider* c1 = colliderOfWrapper(w1);
    if (c0 && c1) {
        cp.m_combinedFriction = std::clamp(c0->friction * c1->friction, -MAX_FRICTION, MAX_FRICTION);
        cp.m_combinedRestitution = c0->restitution * c1->restitution;
    }
    return false;
}
// Child shapes of compounds whose collisions are turned off are never tested against each
// other (their points would be removed before the solver anyway).
bool childPairCollides(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const Collider::Native*>(s0->getUserPointer());
    const auto* b = static_cast<const Collider::Native*>(s1->getUserPointer());
    return !(a && b && a->world == b->world && a->world->isIgnored(a->owner, b->owner));
}
}  // namespace

class SimulationWorld::DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    std::function<void(btCollisionDispatcher&)> beforeSolve;

    // Bullet damps and predicts every dynamic body, asleep or not. A sleeping body's
    // velocities are zero (Bullet clears them each step while it sleeps), so damping leaves
    // them so, and its predicted pose is read by nothing: a body woken in this step is
    // integrated afresh from its pose. Skipping the sleepers changes no result.
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }

    // Runs between the narrow phase and the solver, before the islands are found, so that
    // points the hook removes join nothing. Bodies form one island only through manifolds
    // that still hold points (or constraints): bodies whose bounds merely overlap, or whose
    // only contacts are ignored, sleep and are solved apart.
    void calculateSimulationIslands() override {
        if (beforeSolve) beforeSolve(*static_cast<btCollisionDispatcher*>(getDispatcher()));
        btSimulationIslandManager& islands = *getSimulationIslandManager();
        int index = 0;
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(btScalar(1.0));
        }
        islands.initUnionFind(index);
        auto unite = [&islands](const btCollisionObject* a, const btCollisionObject* b) {
            islands.getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
        };
        btDispatcher& d = *getDispatcher();
        for (int i = 0; i < d.getNumManifolds(); ++i) {
            const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
            if (m->getNumContacts() > 0 && m->getBody0()->mergesSimulationIslands() &&
                m->getBody1()->mergesSimulationIslands())
                unite(m->getBody0(), m->getBody1());
        }
        for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
            const btPersistentManifold* m = m_predictiveManifolds[i];
            if (!m->getBody0()->isStaticOrKinematicObject() && !m->getBody1()->isStaticOrKinematicObject())
                unite(m->getBody0(), m->getBody1());
        }
        for (int i = 0; i < m_constraints.size(); ++i) {
            const btTypedConstraint* c = m_constraints[i];
            if (c->isEnabled() && !c->getRigidBodyA().isStaticOrKinematicObject() &&
                !c->getRigidBodyB().isStaticOrKinematicObject())
                unite(&c->getRigidBodyA(), &c->getRigidBodyB());
        }
        islands.storeIslandActivationState(this);
    }
};

SimulationWorld::SimulationWorld() {
    gContactAddedCallback = combineMaterials;
    gCompoundChildShapePairCallback = childPairCollides;
    gCompoundCompoundChildShapePairCallback = childPairCollides;
    // A scene holds tens of contact pairs, not thousands: small pools are quick to make (pairs
    // beyond them are allocated one by one, in the same order).
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = POOL_SIZE;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = POOL_SIZE;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    broadphase->m_prediction = BOUNDS_PREDICTION;
    broadphase_ = std::move(broadphase);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    // Only moving objects need their bounds refreshed each step; statics are put to sleep
    // and refreshed by hand when code moves them.
    world_->setForceUpdateAllAabbs(false);
    world_->getSolverInfo().m_leastSquaresResidualThreshold = SOLVER_RESIDUAL;
}

SimulationWorld::~SimulationWorld() {
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
}

btDiscreteDynamicsWorld& SimulationWorld::world() { return *world_; }
btCollisionDispatcher& SimulationWorld::dispatcher() { return *dispatcher_; }
void SimulationWorld::setBeforeSolve(std::function<void(btCollisionDispatcher&)> f) { world_->beforeSolve = std::move(f); }

}  // namespace engine
