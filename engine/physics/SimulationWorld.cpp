#include "engine/physics/SimulationWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/PhysicsNative.h"

namespace engine {

namespace {
// Bullet's cap on a combined friction coefficient.
constexpr float MAX_FRICTION = 10.0f;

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
}  // namespace

class SimulationWorld::DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    std::function<void(btCollisionDispatcher&)> beforeSolve;

    void solveConstraints(btContactSolverInfo& info) override {
        if (beforeSolve) beforeSolve(*static_cast<btCollisionDispatcher*>(getDispatcher()));
        btDiscreteDynamicsWorld::solveConstraints(info);
    }
};

SimulationWorld::SimulationWorld() {
    gContactAddedCallback = combineMaterials;
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    // Only moving objects need their bounds refreshed each step; statics are put to sleep
    // and refreshed by hand when code moves them.
    world_->setForceUpdateAllAabbs(false);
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
