#pragma once

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

/// The race camera as the race drives it: keys cycle its mode, a replay moves its focus
/// from racer to racer, the player's finish and a quit re-aim it. The camera controller
/// implements it.
class RaceCamera {
public:
    virtual ~RaceCamera() = default;

    /// Moves to the next camera mode of the live (viewMode 0) or the replay list.
    virtual void cycleCameraMode(int viewMode) = 0;
    /// Follows `g` (null: hold still) in `cameraMode`.
    virtual void setCameraFocus(engine::GameObject* g, int cameraMode) = 0;
    /// Follows the start of the event selected on the setup screen.
    virtual void setCameraFocusOnStart() = 0;
    /// The camera mode in use now.
    virtual int currentMode() const = 0;
    /// Keeps the current mode and looks at `racer` from now on.
    virtual void followRacer(engine::GameObject* racer) = 0;

protected:
    RaceCamera() = default;
    RaceCamera(const RaceCamera&) = default;
    RaceCamera& operator=(const RaceCamera&) = default;
};

}  // namespace game
