#pragma once
#include "engine/scene/Component.h"

namespace game {

class FinishLineController;

/// A trigger a few metres before the finish: the player's chest crossing it arms the finish line.
class CheckpointController : public engine::ComponentOf<CheckpointController> {
public:
    FinishLineController* flc = nullptr;  ///< scene
    engine::GameObject* player = nullptr;  ///< the player's racer, set by the race set-up

    void onTriggerEnter(engine::Collider& other) override;
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
