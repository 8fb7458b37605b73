#pragma once
#include "engine/scene/Component.h"

namespace game {

class RaceManager;

/// Turns the camera that feeds the stadium's big screen so that it keeps the player's
/// racer in view from the marks until the finish; afterwards it holds its last view.
class BigScreenCameraController : public engine::ComponentOf<BigScreenCameraController> {
public:
    /// The race controller whose player is watched (scene).
    RaceManager* raceManager = nullptr;
    /// Turn rate, per second: each frame the camera turns tightness × frame time (at most
    /// all) of the way towards looking at the player.
    float tightness = 16.0f;

    /// One turn of `dt` seconds towards the player, while the race status is at most
    /// STATUS_GO and there is a player racer; otherwise nothing.
    void turn(float dt);
    /// Turns once per frame with the frame time, after the racers have moved.
    void lateUpdate() override;
    /// Points the reference fields of a copy at the copied objects.
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
