/*
 * Steps a row of identical Bullet bodies over a static plane as a plain physics load. Construction
 * builds the plane and one compound body per runner; each step then damps and pushes the bodies,
 * swaps their feet, advances the world once and counts near contacts. The step counter drives both
 * the stride and the periodic return to the start line.
 */
#include "BareRunners.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace bench {

namespace {
constexpr btScalar STEP_SECONDS = 0.01f;
constexpr float LANE = 2.44f;
constexpr float FOOT_DOWN = 0.1f;
constexpr float FOOT_UP = 0.3f;
}  // namespace

// Declaration order matters: the world points at the configuration, dispatcher, broadphase and
// solver, so they are built before it and destroyed after it.
struct BareRunners::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btStaticPlaneShape planeShape{btVector3(0, 1, 0), 0};
    btCollisionObject plane;
    btCapsuleShape torso{0.4f, 0.8f};
    btSphereShape chest{0.3f};
    btBoxShape foot{btVector3(0.125f, 0.1f, 0.25f)};
    struct Runner {
        // Declared before the body, which points at it, so the shape is destroyed last.
        std::unique_ptr<btCompoundShape> shape;
        std::unique_ptr<btRigidBody> body;
    };
    std::vector<Runner> runners;
    long steps = 0;
    long contacts = 0;

    explicit Impl(int racers) {
        world.setGravity(btVector3(0, -9.81f, 0));
        plane.setCollisionShape(&planeShape);
        world.addCollisionObject(&plane, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        for (int i = 0; i < racers; ++i) {
            Runner r;
            // Children keep the order in which they are added: torso 0, chest 1, left foot 2,
            // right foot 3. step() relies on the last two indices.
            r.shape = std::make_unique<btCompoundShape>(true, 4);
            btTransform t = btTransform::getIdentity();
            t.setOrigin(btVector3(0, 2.0f, 0));
            r.shape->addChildShape(t, &torso);
            t.setOrigin(btVector3(0, 2.4f, 0.3f));
            r.shape->addChildShape(t, &chest);
            // The foot box is 0.1 high from centre to sole, so a centre at 0.1 puts the sole level
            // with the body's origin; raised to 0.3, it clears that level by 0.2.
            t.setOrigin(btVector3(-0.3f, FOOT_DOWN, 0));
            r.shape->addChildShape(t, &foot);
            t.setOrigin(btVector3(0.3f, FOOT_DOWN, 0));
            r.shape->addChildShape(t, &foot);
            btVector3 inertia(0, 0, 0);
            r.shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, r.shape.get(), inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(btVector3(float(i) * LANE, 0.02f, 0));
            r.body = std::make_unique<btRigidBody>(info);
            r.body->setAngularFactor(0.0f);
            // Keeps a body from falling asleep, which would make later steps cheaper.
            r.body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(r.body.get());
            runners.push_back(std::move(r));
        }
    }

    // Runners are destroyed before the world, so their bodies must leave it first.
    ~Impl() {
        for (Runner& r : runners) world.removeRigidBody(r.body.get());
        world.removeCollisionObject(&plane);
    }

    void step() {
        for (size_t i = 0; i < runners.size(); ++i) {
            Runner& r = runners[i];
            btRigidBody& b = *r.body;
            // With mass 1, the push adds 0.25 to the speed per step while damping removes 1%, so
            // without friction the speed would level off at 25 units per second.
            b.setLinearVelocity(b.getLinearVelocity() * 0.99f);
            b.applyCentralForce(btVector3(0, 0, 25.0f));
            // Alternate the feet every 20 steps, as a steady stride would.
            bool leftUp = (steps / 20 + long(i)) % 2 == 0;
            btTransform t = btTransform::getIdentity();
            // Neighbours run in opposite phase: at step 0 runner 0 has the left foot up and runner
            // 1 the right, and at step 20 both swap.
            t.setOrigin(btVector3(-0.3f, leftUp ? FOOT_UP : FOOT_DOWN, 0));
            r.shape->updateChildTransform(2, t, false);
            t.setOrigin(btVector3(0.3f, leftUp ? FOOT_DOWN : FOOT_UP, 0));
            r.shape->updateChildTransform(3, t, false);
            // Both updates above pass false to put off the bounds, which are recomputed once here.
            r.shape->recalculateLocalAabb();
            // Back to the start now and then, so long runs stay near the origin.
            if (steps % 4000 == 3999) {
                // Only the position is reset; the velocity carries over.
                btTransform home = b.getWorldTransform();
                home.setOrigin(btVector3(float(i) * LANE, 0.02f, 0));
                b.setWorldTransform(home);
            }
        }
        // Zero substeps makes Bullet advance by exactly this one step, without accumulating time.
        world.stepSimulation(STEP_SECONDS, 0);
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // A manifold can hold points that are still apart, so only gaps up to 0.005 count,
            // overlaps (negative distances) included.
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() <= 0.005f) ++contacts;
        }
        ++steps;
    }
};

BareRunners::BareRunners(int racers) : impl_(std::make_unique<Impl>(racers)) {}
BareRunners::~BareRunners() = default;
void BareRunners::step() { impl_->step(); }
long BareRunners::contacts() const { return impl_->contacts; }

}  // namespace bench
