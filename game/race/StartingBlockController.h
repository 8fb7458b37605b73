#pragma once
#include "engine/scene/Component.h"

namespace engine {
class RigidBody;
class GameObject;
class ParticleEffect;
}  // namespace engine

namespace game {

class PlayerAnimationV2;

/// A lane's starting block: pedals that follow the racer's feet while it settles,
/// and the kick that throws the block away when the racer launches.
class StartingBlockController : public engine::ComponentOf<StartingBlockController> {
public:
    engine::RigidBody* rb = nullptr;           ///< scene: the block's body
    engine::GameObject* rightPedal = nullptr;  ///< scene
    engine::GameObject* leftPedal = nullptr;   ///< scene
    engine::ParticleEffect* sparks = nullptr;  ///< scene

    /// Moves each pedal under the matching foot (x and z of the foot, the pedal's own height).
    void adjustPedals(PlayerAnimationV2& anim);
    /// Kicks the block back and up with a random sideways part, tips it, and plays the sparks.
    void addLaunchForce();

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
