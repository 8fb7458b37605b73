#pragma once
#include <functional>
#include <memory>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;

namespace engine {

/// The Bullet world and everything it needs, built in the order Bullet requires and
/// torn down in reverse. Offers one hook between collision detection and the
/// solver, where contact points can be read and filtered before anything is pushed.
/// Every collision object added must carry CF_CUSTOM_MATERIAL_CALLBACK and shapes
/// whose user pointer is their Collider::Native (or null), so friction and
/// restitution combine per collider, not per body.
class SimulationWorld {
public:
    SimulationWorld();
    ~SimulationWorld();
    SimulationWorld(const SimulationWorld&) = delete;
    SimulationWorld& operator=(const SimulationWorld&) = delete;

    /// The dynamics world; remove every object from it before this is destroyed.
    btDiscreteDynamicsWorld& world();
    /// The dispatcher that owns the contact manifolds.
    btCollisionDispatcher& dispatcher();
    /// Called once per internal step after the narrow phase, before the islands are found
    /// and the solver runs. Islands join bodies through manifolds left with points.
    void setBeforeSolve(std::function<void(btCollisionDispatcher&)> f);

private:
    class DynamicsWorld;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;
};

}  // namespace engine
