#pragma once

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

/// The visible body of a running racer: the joint angles of a sprinter drawn from the
/// rig's leg state (phases, lift, time since each strike), the arm drive and the speed
/// the body moves at. It poses the thighs, shins and foot bones, the forearms and upper
/// arms, and the armature's height (the body's bob). The bob also carries the chest
/// collider, which hangs under the armature, so it is part of the simulation; the sole
/// colliders, root's pitch and the runner model stay the rig's. Ghosts and bots run on the
/// same rig and so get the same body.
///
/// A stride at speed: the foot lands under the hip, where its collider strikes, and stays
/// planted while the leg sweeps back (the body dips so the straight leg keeps the ground);
/// after a short contact the heel folds up under the hip and the knee drives forward to
/// hip height; both feet are off the ground in between (flight). Arms swing from the
/// shoulder opposite the legs with the elbow near 90°, the hand to face height in front
/// and past the hip behind. Slow, the strides and swings shrink and the feet stay down.
class SprintPose {
public:
    /// Leg bone lengths (hip to knee, knee to ankle) and the hip's height over the ground
    /// at rest, world units; the body's proportions may stretch them on a racer.
    static constexpr float THIGH_LENGTH = 0.95f;
    static constexpr float SHIN_LENGTH = 0.85f;
    /// Speed at which strides and swings are full, world units/s (a sprinter's top speed).
    static constexpr float FULL_SPEED = 24.0f;
    /// Foot contact after a strike, seconds: CONTACT_FAST at full speed, CONTACT_SLOW
    /// standing; the leg recovers once it is over.
    static constexpr float CONTACT_FAST = 0.10f;
    static constexpr float CONTACT_SLOW = 0.40f;
    /// Knee drive at full speed: the thigh this far forward of vertical, degrees (90 is
    /// level with the hip).
    static constexpr float KNEE_DRIVE = 82.0f;
    /// Thigh behind vertical at toe-off at full speed, degrees.
    static constexpr float TOE_OFF = 38.0f;
    /// Elbow bend in front and behind at full speed, degrees.
    static constexpr float ELBOW_FRONT = 100.0f;
    static constexpr float ELBOW_BACK = 72.0f;
    /// Highest the body rises in flight, and deepest it dips over a planted leg, world units.
    static constexpr float FLIGHT_RISE = 0.06f;
    static constexpr float MAX_DIP = 0.14f;

    /// Object names posed beyond the rig's own.
    static constexpr const char* ARMATURE = "Armature";
    static constexpr const char* FOOT_BONE_RIGHT = "footRight";
    static constexpr const char* FOOT_BONE_LEFT = "footLeft";
    static constexpr const char* LOWER_ARM_RIGHT = "lowerArmRight";
    static constexpr const char* LOWER_ARM_LEFT = "lowerArmLeft";

    /// The rig's state for one step as the rig left it (pairs are [left, right]).
    struct RigStep {
        float dt = 0.0f;         ///< step length, game seconds
        float setWeight = 0.0f;  ///< 0 to 1: blends in the crouch in the blocks
        float armDrive[2] = {};  ///< the rig's arm swing angles, degrees, negative forward
        int phase[2] = {};       ///< each leg's RunnerRig::Phase
        float lift[2] = {};      ///< each foot's lift above stance height, world units
        bool rightLeads = false; ///< the right leg leads in the blocks
    };
    /// Poses the model's body for one rig step, after the rig has moved the legs.
    static void apply(engine::Animator& a, engine::GameObject& model, const RigStep& step);
    /// The body's smoothed speed over the ground, world units/s, as the last step measured it.
    static float speed(const engine::Animator& a);
    /// Seconds since the foot of the right (or left) leg last landed; 0 while it is off the ground.
    static float sinceStrike(const engine::Animator& a, bool rightLeg);

private:
    struct Leg {
        float thigh = 0.0f;  ///< degrees, negative forward of vertical
        float shin = 0.0f;   ///< knee bend, degrees, positive folds the heel back
        bool down = false;   ///< in stance and still within its contact time
    };
    /// `closing` is the smoothing share of the step (rate 6); `recover` and `drive` those of
    /// the leg's recovery (18) and knee drive (22).
    static float measureSpeed(engine::Animator& a, const engine::GameObject& model, float dt, float closing);
    static Leg legPose(engine::Animator& a, bool rightLeg, const RigStep& step, float v, float recover, float drive,
                       float& dip);
    static void poseArm(const engine::Animator& a, bool rightArm, float drive, float v, float setWeight);
};

}  // namespace game
