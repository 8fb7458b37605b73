#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/camera/DisplaySettings.h"
#include "game/race/RaceCamera.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
class PrefStore;
class Transform;
}  // namespace engine

namespace game {

class PlayerAnimationV2;

/// Drives the game's one main camera: it follows a reference object (a racer, a start
/// marker or the finish placeholder) in one of nine modes, each with its own offset,
/// follow speeds and look rule. Also keeps the chosen live and replay modes, the camera
/// distance, the display-mode request and the horizontal stretch of the projection.
class CameraController : public engine::ComponentOf<CameraController>, public RaceCamera {
public:
    /// Camera modes held in `mode`.
    static constexpr int STATIONARY = 0;       ///< behind the reference, quick, its rotation
    static constexpr int STATIONARY_SLOW = 1;  ///< the same, drifting very slowly
    static constexpr int SIDE_RIGHT = 2;       ///< beside the reference, scaled by the distance
    static constexpr int SIDE_LEFT = 3;        ///< ahead on the left, looking back at it
    static constexpr int ISOMETRIC = 4;        ///< fixed world offset, locked on
    static constexpr int TV = 5;               ///< fixed world offset from chest height
    static constexpr int FIRSTPERSON = 6;      ///< the reference racer's head
    static constexpr int THIRDPERSON = 7;      ///< above and behind on the reference's right
    static constexpr int TOPDOWN = 8;          ///< high above, looking down
    /// Number of camera modes; valid modes are 0 to MODE_COUNT - 1.
    static constexpr int MODE_COUNT = 9;
    /// Range of the camera distance setting D.
    static constexpr float MIN_DISTANCE = 0.1f;
    static constexpr float MAX_DISTANCE = 1.0f;
    /// Value of the "fov" parameter sent to the camera's animation controller in every mode.
    static constexpr int FOV_PARAMETER = 100;
    /// Factor on the projection's horizontal scale.
    static constexpr float PROJECTION_STRETCH = 1.5f;
    /// Factor on every length of the modes' offsets and look rules, which were made for a
    /// racer of 1.8 units: ours is 3.6 units tall (1.8 m at half a metre a unit).
    static constexpr float RACER_SCALE = 2.0f;
    /// The height the side, TV and left views look at: a racer's chest before the scale.
    static constexpr float LOOK_HEIGHT = 1.0f * RACER_SCALE;
    /// The height the isometric and third-person views look at: the middle of the racer.
    static constexpr float MIDDLE_HEIGHT = 0.9f * RACER_SCALE;
    /// The height the third-person view looks at: the racer's shoulders.
    static constexpr float SHOULDER_HEIGHT = 1.4f * RACER_SCALE;
    /// The four start markers' names, in race-event order.
    static constexpr const char* START_60M = "60m Start";
    static constexpr const char* START_100M = "100m Start";
    static constexpr const char* START_200M = "200m Start";
    static constexpr const char* START_400M = "400m Start";

    /// The current camera mode (0 to 8 for a known mode).
    int mode = STATIONARY;
    /// Modes offered by cycling in live races and in replays, in cycling order. Live races
    /// offer the views that keep the player's own racer in frame and close enough to judge
    /// the stride; replays offer all nine, adding the slowly drifting stationary view and
    /// the head camera, which only make sense when nobody has to run. Together every mode
    /// is reachable; the first-run choices (SIDE_RIGHT live, TV replay) are in their lists.
    std::vector<int> cameraModes_live = {SIDE_RIGHT, SIDE_LEFT, TV, THIRDPERSON, STATIONARY, TOPDOWN, ISOMETRIC};
    std::vector<int> cameraModes_replay = {TV,          SIDE_RIGHT, SIDE_LEFT, THIRDPERSON, FIRSTPERSON,
                                           STATIONARY, STATIONARY_SLOW, TOPDOWN, ISOMETRIC};
    /// The current mode's animation parameters: "shake" and "fov" (always FOV_PARAMETER).
    bool cameraShake = false;
    int fov = FOV_PARAMETER;

    /// The camera whose projection is stretched; found on this object when unset.
    engine::Camera* camera = nullptr;
    /// The camera's animation controller ("shake", "fov"); found on this object when unset.
    engine::Animator* animator = nullptr;
    /// The transform that is moved; this object's when unset.
    engine::Transform* t = nullptr;

    /// The followed object; null: the camera holds still. Race code may assign it directly
    /// (the replay's racer switch); the runner model is then looked up again on the next frame.
    engine::GameObject* referenceObject = nullptr;
    /// The reference's runner model, or null; non-null exactly when referenceHasAnim.
    PlayerAnimationV2* referenceAnim = nullptr;
    bool referenceHasAnim = false;
    /// S: max(speedHoriz^0.4, 1) of the reference runner, else 1; refreshed every frame.
    float referenceSpeed = 1.0f;
    /// D, always in [MIN_DISTANCE, MAX_DISTANCE].
    float cameraDistance = 0.5f;
    /// The chosen modes for live races and for replays.
    int cameraGameplayMode = SIDE_RIGHT;
    int cameraReplayMode = TV;

    /// The fixed markers at the four starts (scene).
    engine::GameObject* trackReferenceObject_start_60m = nullptr;
    engine::GameObject* trackReferenceObject_start_100m = nullptr;
    engine::GameObject* trackReferenceObject_start_200m = nullptr;
    engine::GameObject* trackReferenceObject_start_400m = nullptr;

    /// Per-frame working values: the camera's pose, the reference's pose and the targets.
    engine::Vec3 currentPos{0.0f}, referencePos{0.0f}, targetPos{0.0f};
    engine::Quat currentRot{1.0f, 0.0f, 0.0f, 0.0f}, referenceRot{1.0f, 0.0f, 0.0f, 0.0f},
        targetRot{1.0f, 0.0f, 0.0f, 0.0f};
    /// The mode's offset (its frame depends on the mode) and follow speeds, per second.
    engine::Vec3 posOffset{0.0f, 0.5f, -5.0f};
    float posSpeed = 7.0f;
    float rotSpeed = 0.2f;
    /// The frame time of the last follow step, seconds.
    float dTime = 0.0f;

    /// The preference store init reads "Display Mode" from; null: full screen.
    engine::PrefStore* prefs = nullptr;
    /// The race event chosen on the setup screen (a RaceManager::RACE_EVENT_* value). Wired
    /// by the setup screen when it is built; unset, the 100m start is used.
    std::function<int()> selectedEventSource;
    /// The display mode last requested; the window layer reads it from here.
    DisplaySettings display;

    /// The offset `cameraMode` places the camera by at distance setting `d` (see the mode
    /// table; racer scale included); zero for an unknown mode.
    static engine::Vec3 modeOffset(int cameraMode, float d);
    /// Start-up: D = `cameraDistance` clamped, the current focus re-applied, the two chosen
    /// modes stored, the projection stretched and the stored "Display Mode" requested.
    void init(float cameraDistance, int cameraGameplayMode, int cameraReplayMode);
    /// Follows `g` (null: hold still) in `cameraMode`: loads the mode's offset, speeds and
    /// shake (SIDE_RIGHT with the current D), sends "shake" and "fov" and looks up g's runner
    /// model. An unknown mode keeps the previous offset, speeds and shake.
    void setCameraFocus(engine::GameObject* g, int cameraMode) override;
    /// Follows the start marker named `startName` ("60m Start" ... "400m Start"); any other
    /// name, or a marker that is not wired, does nothing.
    void setCameraFocus(const std::string& startName, int cameraMode);
    /// Follows the start marker of the event selected on the setup screen in STATIONARY.
    void setCameraFocusOnStart() override;
    /// D = `d` clamped to [0.1, 1], then the current focus is re-applied.
    void setCameraDistance(float d);
    /// Moves to the next mode of the live list (viewMode VIEW_MODE_LIVE) or the replay list,
    /// wrapping; a current mode not in the list goes to the list's first entry. Stores the
    /// result as cameraGameplayMode or cameraReplayMode. An empty list does nothing.
    void cycleCameraMode(int viewMode) override;
    /// The mode in use (`mode`).
    int currentMode() const override { return mode; }
    /// Keeps the mode and follows `racer` (sets referenceObject).
    void followRacer(engine::GameObject* racer) override { referenceObject = racer; }
    /// Requests display mode `dm` ("Windowed" or anything else: full screen) in `display`.
    void initViewSettings(const std::string& dm);
    /// Sets the camera's default projection with its horizontal scale times 1.5.
    void applyProjectionStretch();

    /// One follow step of `dt` seconds: computes the mode's targets, then moves by
    /// k = clamp(posSpeed × dt, 0, 1) and turns by clamp(rotSpeed × dt, 0, 1).
    void follow(float dt);
    /// Follows once per frame with the frame time, after the racers have moved.
    void lateUpdate() override;
    /// Points the reference fields of a copy at the copied objects.
    void remapReferences(const engine::CloneMap& map) override;

private:
    engine::Transform& cameraTransform();
    engine::Animator* cameraAnimator();
    /// Drops a reference that has been destroyed and re-reads the runner model when the
    /// reference was assigned directly; false when there is nothing to follow.
    bool refreshReference();
    void computeTargets();
    /// The rotation that looks from the camera's current position at `point` (world up).
    engine::Quat lookFromCurrentAt(const engine::Vec3& point) const;

    uint64_t referenceId_ = 0;                     ///< id of referenceObject when it was last checked
    engine::GameObject* checkedReference_ = nullptr;  ///< the object referenceId_ belongs to
};

}  // namespace game
