#pragma once
#include <string>

#include "engine/anim/Animator.h"

namespace engine {
class GameObject;
}

namespace game {

/// The racer's procedural animation, evaluated every physics step by its Animator.
///
/// Legs: holding a leg's input ("right"/"left") swings that leg: its foot object rises and
/// the knee drives forward. Releasing brings the foot down at a speed that follows
/// "limbSpeed" until its sole is back at stance height, where the foot's box collider meets
/// the ground and the physics reports the strike. A swing lasts at least MIN_SWING limb
/// seconds (limb seconds = game seconds × limbSpeed) before the foot may fall, and a leg
/// lifts only while the other foot stands, so the legs alternate at a human rhythm at best
/// and a runner can never have both feet off the ground at once (no hopping). A press made
/// while a foot is in the air is kept and lifts its leg as soon as both feet stand, so no
/// rhythm locks the runner onto one leg and mashing runs at the legs' top cadence.
///
/// Posture: `root`'s pitch is set each step to the blend of the layer weights (crouched set
/// pose, upright run, forward lean, drive phase, cruise). The runner's lean turns come after
/// the rig in the same step and sit on top of that pose until the next evaluation replaces
/// it. The accumulated forward lean (the runner's zTilt when positive, given as "lean")
/// bends the spine forward by LEAN_SHOWN of it, so a body past the lean threshold is seen
/// to be over its feet; a runner straightened up stands at the spine's rest pitch.
///
/// Arms swing opposite the legs, forward at "armFlexL/R" and back at "armExtendL/R" rates.
/// The visible body (joint angles of legs and arms, the body's bob) is SprintPose's.
/// All per-racer state lives in the animator's rigState, so one rig serves every copy.
class RunnerRig : public engine::AnimatorRig {
public:
    /// Object names the rig poses, under the animator's object (the feet are the collider objects).
    static constexpr const char* ROOT = "root";
    static constexpr const char* FOOT_RIGHT = "rightFoot";
    static constexpr const char* FOOT_LEFT = "leftFoot";
    static constexpr const char* THIGH_RIGHT = "thighRight";
    static constexpr const char* THIGH_LEFT = "thighLeft";
    static constexpr const char* SHIN_RIGHT = "shinRight";
    static constexpr const char* SHIN_LEFT = "shinLeft";
    static constexpr const char* UPPER_ARM_RIGHT = "upperArmRight";
    static constexpr const char* UPPER_ARM_LEFT = "upperArmLeft";

    /// Pose pitches of root (degrees in [0, 360); larger is further forward). Set pose and
    /// fully forward drive (RUN + LEAN + 0.8 × DRIVE = 343) lean far forward; as the drive
    /// weight falls with speed a bot's pose sinks below its upright threshold (313.5) and
    /// settles near 311 (cruise included), a little under upright (320), which costs it about
    /// 6% of its power. A runner who keeps its lean gains little from it (LEAN is small), so
    /// that posture alone cannot put a player far ahead of a bot.
    static constexpr float SET_PITCH = 350.0f;    ///< crouched in the blocks
    static constexpr float RUN_PITCH = 312.0f;    ///< upright running without lean or drive
    static constexpr float LEAN_PITCH = 4.0f;     ///< added at full lean weight
    static constexpr float DRIVE_PITCH = 34.0f;   ///< added at full drive weight
    static constexpr float CRUISE_PITCH = -2.0f;  ///< added at full cruise weight
    /// The spine bone, its rest pitch, and the share of the accumulated lean it shows.
    static constexpr const char* SPINE = "spine";
    static constexpr float SPINE_REST_PITCH = 45.0f;
    static constexpr float LEAN_SHOWN = 0.6f;

    /// Leg timing in limb seconds, and the foot's lift in world units above stance height.
    /// At the top limb speed (1.35) a swing lasts at least 12 steps and a fall 6, so one foot
    /// strikes at best every 36 steps: the best rhythm is a little quicker than a
    /// difficulty-1 bot's 37 and its 100 m about 4% faster.
    static constexpr float MIN_SWING = 0.15f;   ///< least time from lift-off until the foot may fall
    static constexpr float LIFT_TIME = 0.10f;   ///< time to reach full lift
    static constexpr float FALL_TIME = 0.074f;  ///< time to fall from full lift to the ground
    static constexpr float LIFT_HEIGHT = 0.6f;
    /// Half the distance between the feet, and how far the lead foot stands forward in the blocks.
    static constexpr float FOOT_SPACING = 0.22f;
    static constexpr float SET_STAGGER = 0.35f;

    /// Leg phases kept in rigState under "R.phase" / "L.phase".
    enum Phase { STANCE = 0, SWING = 1, FALL = 2 };

    void evaluate(engine::Animator& animator, float dt) override;

    /// root's pitch for the animator's current layer weights.
    static float basePitch(const engine::Animator& animator);
    /// A leg's phase (right when `rightLeg`) and its foot's lift above stance height.
    static Phase phase(const engine::Animator& animator, bool rightLeg);
    static float lift(const engine::Animator& animator, bool rightLeg);
};

}  // namespace game
