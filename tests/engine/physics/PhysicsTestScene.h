#pragma once
// Scene pieces shared by the physics tests: a ground plane, a racer-shaped body
// and a component that records every contact handler call.

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace physics_test {

using namespace engine;

/// One handler call as a recorder saw it.
struct ContactRecord {
    std::string what;  ///< "enter", "stay", "exit", "trigger-enter", "trigger-stay", "trigger-exit"
    Collider* other = nullptr;
    Collider* self = nullptr;  ///< thisCollider (solid contacts only)
    GameObject* otherObject = nullptr;
    RigidBody* otherBody = nullptr;
    std::string tag;
    uint64_t step = 0;
    Vec3 normal{0.0f};
};

/// Records whose kind is `what` and whose other collider is `other` (any when null).
inline std::vector<ContactRecord> recordsOf(const std::vector<ContactRecord>& rs, const std::string& what,
                                            const Collider* other = nullptr) {
    std::vector<ContactRecord> out;
    for (const ContactRecord& r : rs)
        if (r.what == what && (!other || r.other == other)) out.push_back(r);
    return out;
}

/// Records every contact handler call of its object, into `records` or, when set,
/// into `sink` (which may outlive the log: objects destroyed by a test).
class ContactLog : public ComponentOf<ContactLog> {
public:
    std::vector<ContactRecord> records;
    std::vector<ContactRecord>* sink = nullptr;

    void onCollisionEnter(const Collision& c) override { add("enter", c); }
    void onCollisionStay(const Collision& c) override { add("stay", c); }
    void onCollisionExit(const Collision& c) override { add("exit", c); }
    void onTriggerEnter(Collider& o) override { addTrigger("trigger-enter", o); }
    void onTriggerStay(Collider& o) override { addTrigger("trigger-stay", o); }
    void onTriggerExit(Collider& o) override { addTrigger("trigger-exit", o); }

    /// Records whose kind is `what` and whose other collider is `other` (any when null).
    std::vector<ContactRecord> of(const std::string& what, const Collider* other = nullptr) const {
        return recordsOf(records, what, other);
    }
    /// Records with `self` as our collider.
    std::vector<ContactRecord> mine(const Collider* self) const {
        std::vector<ContactRecord> out;
        for (const ContactRecord& r : records)
            if (r.self == self) out.push_back(r);
        return out;
    }

private:
    void add(const char* what, const Collision& c) {
        (sink ? *sink : records).push_back({what, c.collider, c.thisCollider, c.gameObject, c.rigidBody, c.tag,
                           world().time().physicsStepCount(), c.normal});
    }
    void addTrigger(const char* what, Collider& o) {
        (sink ? *sink : records).push_back({what, &o, nullptr, &o.gameObject(), o.attachedRigidBody(), o.gameObject().tag(),
                           world().time().physicsStepCount(), Vec3(0.0f)});
    }
};

/// The running surface: an infinite plane at y = 0.
inline PlaneCollider* makeGround(World& w) {
    GameObject* g = w.createObject("Ground");
    g->setTag("Ground Track");
    return g->addComponent<PlaneCollider>();
}

/// A racer-shaped body: torso capsule (y 1.2..2.8 above the root), chest sphere
/// tagged "Chest", two foot boxes whose soles are at the root's height.
struct Racer {
    GameObject* root = nullptr;
    RigidBody* body = nullptr;
    GameObject* torso = nullptr;
    GameObject* chest = nullptr;
    GameObject* leftFoot = nullptr;
    GameObject* rightFoot = nullptr;
    CapsuleCollider* torsoCapsule = nullptr;
    SphereCollider* chestSphere = nullptr;
    BoxCollider* leftBox = nullptr;
    BoxCollider* rightBox = nullptr;
};

inline Racer makeRacer(World& w, const Vec3& position, const std::string& name = "Racer") {
    Racer r;
    r.root = w.createObject(name);
    r.root->transform().setPosition(position);
    r.body = r.root->addComponent<RigidBody>();
    r.body->mass = 1.0f;
    r.body->freezeRotation = true;
    r.torso = w.createObject("Torso", r.root);
    r.torso->transform().setLocalPosition(Vec3(0.0f, 2.0f, 0.0f));
    r.torsoCapsule = r.torso->addComponent<CapsuleCollider>();
    r.torsoCapsule->radius = 0.4f;
    r.torsoCapsule->height = 1.6f;
    r.chest = w.createObject("Chest", r.torso);
    r.chest->setTag("Chest");
    r.chest->transform().setLocalPosition(Vec3(0.0f, 0.4f, 0.3f));
    r.chestSphere = r.chest->addComponent<SphereCollider>();
    r.chestSphere->radius = 0.3f;
    auto foot = [&](const char* n, float x, BoxCollider*& box) {
        GameObject* f = w.createObject(n, r.root);
        f->setTag("Foot");
        f->transform().setLocalPosition(Vec3(x, 0.1f, 0.0f));
        box = f->addComponent<BoxCollider>();
        box->size = Vec3(0.25f, 0.2f, 0.5f);
        return f;
    };
    r.leftFoot = foot("Left Foot", -0.3f, r.leftBox);
    r.rightFoot = foot("Right Foot", 0.3f, r.rightBox);
    return r;
}

/// Runs `n` physics steps directly: no component handlers, and the world's step
/// counter does not move (use a FrameDriver where step numbers matter).
inline void steps(World& w, int n) {
    PhysicsWorld& p = PhysicsWorld::of(w);
    for (int i = 0; i < n; ++i) p.physicsStep();
}

}  // namespace physics_test
