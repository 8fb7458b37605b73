/*
 * Forwards a rigid body component's calls to its Bullet body while native_ is set, and collects
 * velocities in the pending fields while it is not. onEnable() registers with the physics world;
 * onDisable() and the destructor unregister through the world the native points to. Velocity
 * changes reach Bullet at once, whereas forces and torques go to the native's inputs and are
 * dropped when there is none.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Keeps the division for impulses finite: with mass 0, an impulse of 1 gives a velocity change of
// 10000.
constexpr float MIN_MASS = 1.0e-4f;
}

// native_ is left out, so a copy starts unregistered. Only the pending velocities are copied; the
// current velocity of a live source is not read.
RigidBody::RigidBody(const RigidBody& o)
    : ComponentOf<RigidBody>(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      freezeRotation(o.freezeRotation),
      pendingVelocity(o.pendingVelocity),
      pendingAngularVelocity(o.pendingAngularVelocity) {}

RigidBody::~RigidBody() {
    if (native_) native_->world->removeBody(*this);
}

void RigidBody::onEnable() { PhysicsWorld::of(world()).addBody(*this); }

void RigidBody::onDisable() {
    if (native_) native_->world->removeBody(*this);
}

void RigidBody::setNative(std::unique_ptr<Native> n) { native_ = std::move(n); }

void RigidBody::wakeUp() {
    // Passing true makes Bullet activate kinematic bodies as well, which it would otherwise skip.
    if (native_ && native_->body) native_->body->activate(true);
}

bool RigidBody::isSleeping() const { return native_ && native_->body && !native_->body->isActive(); }

Vec3 RigidBody::velocity() const {
    return native_ ? fromBt(native_->body->getLinearVelocity()) : pendingVelocity;
}

void RigidBody::setVelocity(const Vec3& v) {
    if (native_) {
        // A zero velocity does not wake the body, so stopping one that sleeps leaves it asleep.
        if (v != Vec3(0.0f)) wakeUp();
        native_->body->setLinearVelocity(toBt(v));
    } else
        pendingVelocity = v;
}

Vec3 RigidBody::angularVelocity() const {
    return native_ ? fromBt(native_->body->getAngularVelocity()) : pendingAngularVelocity;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (native_) {
        if (w != Vec3(0.0f)) wakeUp();
        // The angular factor scales each axis, so an axis with factor 0 gets no spin. The pending
        // value is stored unscaled.
        native_->body->setAngularVelocity(toBt(w) * native_->body->getAngularFactor());
    } else
        pendingAngularVelocity = w;
}

void RigidBody::addForce(const Vec3& f, ForceMode mode) {
    float m = std::max(mass, MIN_MASS);
    switch (mode) {
        case ForceMode::Force:
            if (native_) native_->addInput(native_->force, f);
            break;
        case ForceMode::Acceleration:
            // Scaled by mass to become a force: 3 on a mass of 2 is a force of 6.
            if (native_) native_->addInput(native_->force, f * m);
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            // An impulse of 6 on a mass of 2 changes velocity by 3; VelocityChange ignores mass.
            Vec3 dv = mode == ForceMode::Impulse ? f / m : f;
            if (!native_)
                pendingVelocity += dv;
            else if (!isKinematic) {
                if (dv != Vec3(0.0f)) wakeUp();
                native_->body->setLinearVelocity(native_->body->getLinearVelocity() + toBt(dv));
            }
            break;
        }
    }
}

void RigidBody::addTorque(const Vec3& t, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            if (native_) native_->addInput(native_->torque, t);
            break;
        case ForceMode::Acceleration:
            // Kept apart from torque because mass alone cannot convert an angular acceleration.
            if (native_) native_->addInput(native_->angularAcceleration, t);
            break;
        case ForceMode::Impulse:
            // Needs the inertia, known once the step has gathered the colliders.
            if (native_) native_->addInput(native_->torqueImpulse, t);
            break;
        case ForceMode::VelocityChange:
            if (!native_)
                pendingAngularVelocity += t;
            else if (!isKinematic) {
                if (t != Vec3(0.0f)) wakeUp();
                native_->body->setAngularVelocity(native_->body->getAngularVelocity() +
                                                  toBt(t) * native_->body->getAngularFactor());
            }
            break;
    }
}

void RigidBody::movePosition(const Vec3& p) {
    transform().setPosition(p);
    if (!native_) return;
    // Read back from the transform, so Bullet and the last recorded pose get the same world
    // values.
    Vec3 pos = transform().position();
    Quat rot = transform().rotation();
    btTransform t = toBt(pos, rot);
    wakeUp();
    native_->body->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between its interpolation and world
    // transforms, so that gap is kept for kinematic bodies and closed for the others.
    if (!isKinematic) native_->body->setInterpolationWorldTransform(t);
    native_->lastPosition = pos;
    native_->lastRotation = rot;
}

}  // namespace engine
