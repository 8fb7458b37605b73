#pragma once
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// Places a preview racer (the character creator's or the setup screen's) on its platform:
/// shows it on stage or moves it out of view, and after its proportions change sets it down
/// so that its foot rests on the surface below.
class PreviewRacerAnimation : public engine::ComponentOf<PreviewRacerAnimation> {
public:
    /// Distance the body is lifted before the foot looks for the ground, world units.
    static constexpr float LIFT = 1.0f;
    /// The turntable's speed, degrees of game time per second: a turn in 18 s, slow
    /// enough to read the clothes from every side.
    static constexpr float TURN_SPEED = 20.0f;

    /// The preview racer's body (scene).
    engine::Transform* bodyT = nullptr;
    /// A foot bone of the preview racer (scene).
    engine::Transform* footT = nullptr;
    /// The platform it stands on (scene).
    engine::Transform* platformT = nullptr;
    /// Marker positions on stage and out of view (scene).
    engine::Transform* visibleLoc = nullptr;
    engine::Transform* invisibleLoc = nullptr;

    /// Lifts the body by LIFT along its own up axis, casts a ray from the foot bone along the
    /// foot's down axis and lowers the body by the distance d to the first hit (0 when nothing
    /// is hit) along its own down axis. Without body or foot nothing happens.
    void resetPos();
    /// Moves the body to visibleLoc (true) or invisibleLoc (false), then the platform to the
    /// body's position. A missing marker leaves the body where it is.
    void setVisibility(bool visible);

    /// Turns the body about the world's up axis by TURN_SPEED × the frame time.
    void update() override;
    /// Points the reference fields of a copy at the copied objects.
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
