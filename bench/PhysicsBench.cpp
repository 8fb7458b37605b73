// Cost of one physics step for a field of racers running on the ground plane.
// Baseline: the same step with one racer (reported side by side in the same run).

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

struct BenchRacer {
    GameObject* root = nullptr;
    RigidBody* body = nullptr;
    GameObject* leftFoot = nullptr;
    GameObject* rightFoot = nullptr;
};

// The racer's shape as the game builds it: torso capsule, chest sphere, two foot boxes.
BenchRacer makeRacer(World& w, float x) {
    BenchRacer r;
    r.root = w.createObject("Racer");
    r.root->transform().setPosition(Vec3(x, 0.02f, 0.0f));
    r.body = r.root->addComponent<RigidBody>();
    r.body->mass = 1.0f;
    r.body->drag = 1.0f;
    r.body->freezeRotation = true;
    GameObject* torso = w.createObject("Torso", r.root);
    torso->transform().setLocalPosition(Vec3(0.0f, 2.0f, 0.0f));
    auto* capsule = torso->addComponent<CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.6f;
    GameObject* chest = w.createObject("Chest", torso);
    chest->setTag("Chest");
    chest->transform().setLocalPosition(Vec3(0.0f, 0.4f, 0.3f));
    chest->addComponent<SphereCollider>()->radius = 0.3f;
    auto foot = [&](const char* name, float fx) {
        GameObject* f = w.createObject(name, r.root);
        f->transform().setLocalPosition(Vec3(fx, 0.1f, 0.0f));
        f->addComponent<BoxCollider>()->size = Vec3(0.25f, 0.2f, 0.5f);
        return f;
    };
    r.leftFoot = foot("Left Foot", -0.3f);
    r.rightFoot = foot("Right Foot", 0.3f);
    return r;
}

void BM_PhysicsStep(benchmark::State& state) {
    World world;
    GameObject* ground = world.createObject("Ground");
    ground->setTag("Ground Track");
    ground->addComponent<PlaneCollider>();
    std::vector<BenchRacer> racers;
    for (int i = 0; i < state.range(0); ++i) racers.push_back(makeRacer(world, float(i) * 2.44f));
    PhysicsWorld& physics = PhysicsWorld::of(world);
    for (int i = 0; i < 50; ++i) physics.physicsStep();  // land and settle

    uint64_t step = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < racers.size(); ++i) {
            BenchRacer& r = racers[i];
            r.body->addForce(Vec3(0.0f, 0.0f, 25.0f));
            // Alternate the feet as the rig does: one swings up while the other stands.
            bool leftUp = (step / 20 + i) % 2 == 0;
            r.leftFoot->transform().setLocalPosition(Vec3(-0.3f, leftUp ? 0.3f : 0.1f, 0.0f));
            r.rightFoot->transform().setLocalPosition(Vec3(0.3f, leftUp ? 0.1f : 0.3f, 0.0f));
            // Back to the start now and then, so long runs stay near the origin.
            if (step % 4000 == 3999) r.root->transform().setPosition(Vec3(float(i) * 2.44f, 0.0f, 0.0f));
        }
        physics.physicsStep();
        ++step;
    }
    state.counters["bodies"] = double(racers.size());
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(8)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
