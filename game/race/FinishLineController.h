#pragma once
#include "engine/scene/Component.h"

namespace engine {
class ParticleEffect;
}

namespace game {

class RaceManager;

/// The finish line trigger: times every racer whose chest crosses it (the player
/// only once armed by the checkpoint), never in the first 3 s of a race.
class FinishLineController : public engine::ComponentOf<FinishLineController> {
public:
    RaceManager* raceManager = nullptr;             ///< scene
    engine::ParticleEffect* yayParticles = nullptr;  ///< scene
    bool isActive = false;  ///< the player's finish is armed
    int finishers = 0;      ///< finishers counted by this line

    /// Disarms the line and zeroes its count.
    void init();
    void onTriggerEnter(engine::Collider& other) override;
    void remapReferences(const engine::CloneMap& map) override;
};

/// The racer object a chest collider belongs to: its seventh ancestor.
engine::GameObject* racerOfChest(engine::Collider& chest);

}  // namespace game
