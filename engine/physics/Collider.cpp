/*
 * Ties a collider's time in the physics world to its component's life: it joins on enable and
 * leaves on disable or destruction, if native_ shows it is registered.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

Collider::~Collider() {
    if (native_) native_->world->removeCollider(*this);
}

RigidBody* Collider::attachedRigidBody() const {
    // Static-only kinds have no body, even below one.
    if (ShapeBuilder::isStaticOnly(ShapeBuilder::kindOf(*this))) return nullptr;
    return gameObject().getComponentInParent<RigidBody>();
}

void Collider::onEnable() { PhysicsWorld::of(world()).addCollider(*this); }

void Collider::onDisable() {
    if (native_) native_->world->removeCollider(*this);
}

void Collider::setNative(std::unique_ptr<Native> n) { native_ = std::move(n); }

}  // namespace engine
