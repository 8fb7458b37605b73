#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"
#include "game/attributes/PlayerAttributes.h"

namespace engine {
class Animator;
class GameObject;
class Renderer;
class RigidBody;
class Transform;
}  // namespace engine

namespace game {

class EnergyGauge;
class OrientationController;
class RaceContext;
class RacerFootV2;
class RacerHost;

/// The runner model on every racer in the field: once per physics step it turns the
/// two leg inputs into posture, limb speed, propulsive power, friction and speed limits
/// on the racer's body, and it keeps the racer's energy. The feet push; this component
/// computes how hard. Formulas use the fixed step `dTime` (1/90 s), never the engine's.
class PlayerAnimationV2 : public engine::ComponentOf<PlayerAnimationV2> {
public:
    /// Racer modes held in `mode`; 0 is the initial value (no mode-specific work).
    static constexpr int Set = 1;  ///< crouched in the blocks; input only switches to Run
    static constexpr int Run = 2;  ///< running: input drives legs, power and energy
    /// Step length of every racer formula, seconds.
    static constexpr float D_TIME = 0.011111111f;

    // --- Scene references (wired on the racer template) ---
    /// Child whose forward axis is the running direction; friction, launch and pushes act along it.
    engine::GameObject* gyro = nullptr;
    /// The marker above the racer's head and its renderer (material chosen in init).
    engine::Transform* hudIndicatorT = nullptr;
    engine::Renderer* hudIndicatorRenderer = nullptr;
    /// Shown only for the player's racer; switched by the race manager.
    engine::GameObject* marker = nullptr;
    /// The body's root bone; its pitch is the torso angle.
    engine::GameObject* root = nullptr;
    /// The racer's rigid body.
    engine::RigidBody* rb = nullptr;
    /// The racer's animation controller.
    engine::Animator* animator = nullptr;
    /// Head bone, read by the camera.
    engine::Transform* headT = nullptr;
    /// The two foot objects (colliders) and their foot components.
    engine::GameObject* rightFoot = nullptr;
    engine::GameObject* leftFoot = nullptr;
    RacerFootV2* rightFootScript = nullptr;
    RacerFootV2* leftFootScript = nullptr;

    // --- State ---
    /// Set, Run or 0; goes 0 -> Set (race setup) -> Run (first input) and never back.
    int mode = 0;
    /// Rate of the blend from the set posture to running (scene-set), per second per quickness.
    float transitionSpeed = 2.0f;
    /// The game hosting the race; assigned by the race setup before init, which takes
    /// raceManager from it (when null, raceManager is left as it was set).
    RacerHost* globalController = nullptr;
    /// The race this racer runs in: what it reads of the race (event, view, finish
    /// line) and where it kicks its block and starts a false start; may be null.
    RaceContext* raceManager = nullptr;
    PlayerAttributes* attributes = nullptr;
    OrientationController* oc = nullptr;
    /// Shows this racer's energy (the racer's energy meter); may be null.
    EnergyGauge* emc = nullptr;
    /// The two leg inputs of the current tick.
    bool rightInput = false;
    bool leftInput = false;
    /// True for the player's racer (tag starting with "Player" at init).
    bool isPlayer = false;
    /// Set at the finish; stops the lane enforcement.
    bool finished = false;
    /// True while the lane tracker reports curve 1 or 3.
    bool onCurve = false;
    /// The launch from the blocks has been started; it runs once per race.
    bool launchFlag = false;
    /// The last friction force computed (force units).
    engine::Vec3 friction{0.0f};
    /// True only for the player's racer in a live race.
    bool canFalseStart = false;
    /// Friction coefficient (scene-set): force per unit of horizontal speed.
    float frictionMagnitude = 0.173f;
    /// Pitch of `root` in [0, 360), re-read every running step; the template's value before.
    float torsoAngle = 350.0f;
    /// Derived in init: below upright the power drops; max is the fully forward pitch.
    float torsoAngle_upright = 320.0f;
    float torsoAngle_max = 355.0f;
    /// Propulsive power of this step, read by the feet; >= 0.
    float power = 0.0f;
    /// Multiplier on power; 1 after init (a bot's difficulty changes it).
    float powerMod = 1.0f;
    /// Copies of the racer's stats (KNEE_DOMINANCE, LAUNCH_POWER, CURVE_POWER, CRUISE,
    /// POWER, TURNOVER, FITNESS), taken in init.
    float knee_dominance = 1.0f;
    float launch_power = 1.0f;
    float curve_power = 1.0f;
    float cruise = 1.0f;
    float maxPower = 2.8875f;
    float turnover = 1.0f;
    float fitness = 1.0f;
    /// Derived in init; the speed gain allowed per step is driveModifier × 0.5.
    float driveModifier = 1.0f;
    /// Cap on the upward velocity, world units per second (scene-set).
    float maxUpSpeed = 2.0f;
    /// Horizontal speed of the body at the start of this step and of the previous step.
    float speedHoriz = 0.0f;
    float speedHoriz_lastFrame = 0.0f;
    /// Energy, 0 to 100; 100 at the start of a race; never restored during one.
    float energy = 100.0f;
    /// Energy model parameters (with fitness), set in init.
    float energyCost_base = 48.0f;
    float energyBurnoutMod = 1.0f;
    float energyBurnoutThreshold = 20.0f;
    /// Recorded run for ghost playback: shared with the attributes, never copied.
    int pathLength = 0;
    FloatPath velMagPath;
    FloatPath velPathY;
    FloatPath posPathY;
    FloatPath posPathZ;
    /// Whether this racer leans at all (scene-set).
    bool leans = true;
    /// Accumulated forward tilt of the body, degrees, always within [-45, 45].
    float zTilt = 0.0f;
    /// The lean is frozen (a bot's lock, or a ghost replaying it).
    bool leanLock = false;
    /// Lean fraction above which power drops; derived in init.
    float leanThreshold = 0.825f;
    /// Limb animation speed (>= 0.95 before quicknessMod), its base (QUICKNESS) and multiplier.
    float quickness = 1.0f;
    float quickness_base = 1.0f;
    float quicknessMod = 1.0f;
    /// Per-arm speed factors of the arm swing.
    float armFlexL = 1.0f;
    float armExtendL = 1.0f;
    float armFlexR = 1.0f;
    float armExtendR = 1.0f;
    /// Leg that leads out of the blocks: 1 = right, 0 = left.
    int leadLeg = 1;
    /// Raised into the set position; written by the race manager.
    bool upInSet = false;
    /// Posture blend weights, each in [0, 1] (driveWeight has no lower bound).
    float setPositionWeight = 1.0f;
    float leanWeight = 0.0f;
    float runWeight = 0.0f;
    float driveWeight = 0.0f;
    float cruiseWeight = 0.0f;
    /// 0.011111111, set at the start of every step.
    float dTime = D_TIME;
    /// The race event given to init (decides whether curves are tracked).
    int raceEvent = 1;

    // --- Operations ---
    /// Prepares the model for a race of `raceEvent`: stats, derived constants, marker
    /// material and false-start right by tag, race manager to the feet.
    void init(int raceEvent);
    /// Per physics step: contact flag, speed, set or running step, lean, layer weights,
    /// friction, power, speed limits (in this order).
    void fixedUpdate() override;
    /// Reads this tick's leg inputs by tag: run buttons "R"/"L" for "Player", the input
    /// paths for "Bot" and "Ghost" (last values kept at or past pathLength). Errors are logged.
    void readInput(int tick);
    /// Acts on this tick's inputs: in Set any input switches to Run (a false start for the
    /// player at tick <= 1); in Run the animator's leg flags and the launch.
    void applyInput(int tick);
    /// Ghost playback for `tick`: lean lock, recorded horizontal speed along the present
    /// direction, recorded vertical speed; on the finishing straight, recorded height and z.
    void setPositionAndVelocity(int tick);
    /// A foot strike at horizontal `speed` with the foot's swing bonus: costs energy
    /// (at least 0.1, never below 0) and reports the new level to the energy meter.
    void updateEnergy(float speed, float swingTimeBonus);
    /// The cost of one strike before it is taken from energy (at least 0.1).
    float energyCost(float speed, float swingTimeBonus) const;

    /// The launch out of the blocks (timed sequence): kicks the lane's block and pushes
    /// twelve times along the running direction; the other leg first gives one fifth.
    engine::Sequence launch(bool leadLegLaunch);
    /// Waits `delay` seconds, then hides the racer (timed sequence).
    engine::Sequence pop(float delay);
    /// Switches off the seven body and clothing renderers; the racer keeps moving.
    void hide();
    /// Sets the heading (Euler y, degrees) of the racer and of `gyro`, keeping pitch and roll.
    void turnTowardsY(float y);
    /// Lean and tilt for this step (only when `leans`).
    void adjustRotation();
    /// Drive and cruise weights, the twelve layer weights and "horizSpeed".
    void updateLayerWeights();
    /// The propulsive power for this step from maxPower and the modifiers.
    float applyPowerModifiers();
    /// The backwards, acceleration and upward limits on the body's velocity.
    void applySpeedModifiers();

    /// References inside the copied racer follow the copy; collaborators outside stay.
    void remapReferences(const engine::CloneMap& map) override;

private:
    void setPositionStep();
    void runningStep();
    /// applyFriction and applySpeedModifiers along the gyro's `forward`, read once per step
    /// (nothing turns the gyro between the two).
    void applyFriction(const engine::Vec3& forward);
    void applySpeedModifiers(const engine::Vec3& forward);
    bool anyFootContact() const;
    bool bothFeetContact() const;
    engine::Vec3 gyroForward() const;
    float pivotSpeed() const;
};

}  // namespace game
