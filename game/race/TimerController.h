#pragma once
#include "engine/scene/Component.h"

namespace game {

class PlayerAttributes;
class PlayerAnimationV2;
class OrientationController;

/// The input recorder: on request writes, for one race tick, which run inputs the racer
/// held and how it moved into its attributes' shared path arrays. Records nothing by itself.
class TimerController : public engine::ComponentOf<TimerController> {
public:
    /// Where the run is written; set by the race set-up.
    PlayerAttributes* attributes = nullptr;
    /// The racer's runner, whose inputs and rigid body are read; set by the race set-up.
    PlayerAnimationV2* animation = nullptr;
    /// The racer's lane orientation; set by the race set-up, not read here.
    OrientationController* oc = nullptr;

    /// Writes both input flags, horizontal speed, vertical velocity, height and z at index
    /// `tick` of the paths. Does nothing without a live runner or attributes, for a negative
    /// tick, or once `tick` is at or past the arrays' capacity.
    void recordInput(int tick);

    /// The three collaborators follow a copied racer.
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
