#pragma once
#include <memory>

namespace bench {

/// The yardstick for the game's physics: plain Bullet, no engine, no game. A field of
/// runners, each one dynamic body (rotation locked) with the racer's compound shape
/// (torso capsule, chest sphere, two foot boxes) pushed forward on a static plane, the
/// feet moved inside the compound as a rig would, and the contact manifolds read after
/// every step. What the real race does on top of this is the cost being measured.
class BareRunners {
public:
    /// Builds `racers` runners side by side, one lane (2.44 units) apart.
    explicit BareRunners(int racers);
    ~BareRunners();
    BareRunners(const BareRunners&) = delete;
    BareRunners& operator=(const BareRunners&) = delete;

    /// One 0.01 s step: forces, feet, simulation, manifold read.
    void step();
    /// Touching contact points seen over all steps so far (keeps the read from being optimised away).
    long contacts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bench
