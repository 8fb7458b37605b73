#pragma once
#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"

namespace game {

/// Adds extra downward pull to a rigid body each physics step, on top of the
/// world's gravity, so a racer driven by large horizontal pushes stays planted.
class GravityModifier : public engine::ComponentOf<GravityModifier> {
public:
    /// The body pulled down; scene-set. Nothing happens while it is null.
    engine::RigidBody* rb = nullptr;
    /// Extra pull in units of 10 force units; the force is world down × 10 × magnitude.
    float magnitude = 0.0f;

    /// Adds the force for this step (continuous, acts during the coming simulation step).
    void fixedUpdate() override;

    /// The body follows a copied racer.
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
