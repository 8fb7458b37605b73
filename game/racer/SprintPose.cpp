#include "game/racer/SprintPose.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/racer/RunnerRig.h"

namespace game {

using engine::Animator;
using engine::GameObject;
using engine::Vec3;

namespace {

constexpr float DEG = 3.14159265f / 180.0f;
/// A jump of the body further than this in one step is a placement, not running.
constexpr float TELEPORT = 3.0f;

using P = engine::AnimatorParam;

float state(const Animator& a, P key) { return a.rigState(key); }

float lerp(float a, float b, float t) { return a + (b - a) * t; }
float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
float smooth(float t) {
    t = clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}
/// Share of the way an angle closes on its target in `dt` at `rate` per second.
float approach(float rate, float dt) { return 1.0f - std::exp(-rate * std::max(dt, 0.0f)); }

/// approach() at the pose's four rates for one step length. Every racer steps by the same dt,
/// so the exponentials are worked out when the step length changes, not for each racer.
struct Approaches {
    bool known = false;
    float dt = 0.0f;
    float speed = 0.0f, bob = 0.0f, recover = 0.0f, drive = 0.0f;  ///< rates 6, 40, 18, 22
};
const Approaches& approaches(float dt) {
    thread_local Approaches memo;
    if (!memo.known || std::memcmp(&memo.dt, &dt, sizeof dt) != 0)
        memo = {true, dt, approach(6.0f, dt), approach(40.0f, dt), approach(18.0f, dt), approach(22.0f, dt)};
    return memo;
}

// The pose's own state per leg, resolved once.
struct LegKeys {
    explicit LegKeys(const std::string& side)
        : phase(Animator::param(side + "phase")),
          since(Animator::param(side + "since")),
          thigh(Animator::param(side + "thigh")),
          shin(Animator::param(side + "shin")),
          fallThigh(Animator::param(side + "fallThigh")),
          fallShin(Animator::param(side + "fallShin")) {}
    P phase, since, thigh, shin, fallThigh, fallShin;
};
const LegKeys RIGHT_KEYS("pose.R."), LEFT_KEYS("pose.L.");
const LegKeys& keys(bool rightLeg) { return rightLeg ? RIGHT_KEYS : LEFT_KEYS; }
const P SEEN = Animator::param("pose.seen");
const P POS_X = Animator::param("pose.x");
const P POS_Z = Animator::param("pose.z");
const P SPEED = Animator::param("pose.speed");
const P BOB = Animator::param("pose.bob");

/// The bones the pose moves, resolved once.
const engine::AnimatorBone ARMATURE_BONE = Animator::boneHandle(SprintPose::ARMATURE);
const engine::AnimatorBone THIGH_BONES[2] = {Animator::boneHandle(RunnerRig::THIGH_LEFT),
                                             Animator::boneHandle(RunnerRig::THIGH_RIGHT)};
const engine::AnimatorBone SHIN_BONES[2] = {Animator::boneHandle(RunnerRig::SHIN_LEFT),
                                            Animator::boneHandle(RunnerRig::SHIN_RIGHT)};
const engine::AnimatorBone FOOT_BONES[2] = {Animator::boneHandle(SprintPose::FOOT_BONE_LEFT),
                                            Animator::boneHandle(SprintPose::FOOT_BONE_RIGHT)};
const engine::AnimatorBone UPPER_ARM_BONES[2] = {Animator::boneHandle(RunnerRig::UPPER_ARM_LEFT),
                                                 Animator::boneHandle(RunnerRig::UPPER_ARM_RIGHT)};
const engine::AnimatorBone LOWER_ARM_BONES[2] = {Animator::boneHandle(SprintPose::LOWER_ARM_LEFT),
                                                 Animator::boneHandle(SprintPose::LOWER_ARM_RIGHT)};

void pitch(const Animator& a, engine::AnimatorBone bone, float degrees) {
    if (GameObject* b = a.bone(bone)) b->transform().setLocalEulerAngles(Vec3(degrees, 0.0f, 0.0f));
}

}  // namespace

float SprintPose::speed(const Animator& a) { return state(a, SPEED); }

float SprintPose::sinceStrike(const Animator& a, bool rightLeg) {
    return RunnerRig::phase(a, rightLeg) == RunnerRig::STANCE ? state(a, keys(rightLeg).since) : 0.0f;
}

float SprintPose::measureSpeed(Animator& a, const GameObject& model, float dt, float closing) {
    const Vec3 p = model.transform().position();
    float& seen = a.rigState(SEEN);
    float& x = a.rigState(POS_X);
    float& z = a.rigState(POS_Z);
    float& v = a.rigState(SPEED);
    const float moved = std::hypot(p.x - x, p.z - z);
    if (seen == 1.0f && dt > 0.0f && moved < TELEPORT) v += (moved / dt - v) * closing;
    seen = 1.0f;
    x = p.x;
    z = p.z;
    return v;
}

SprintPose::Leg SprintPose::legPose(Animator& a, bool right, const RigStep& step, float v, float recover, float drive,
                                    float& dip) {
    // Each state slot is looked up once: the rig runs for every racer on every step.
    const LegKeys& k = keys(right);
    const float dt = step.dt;
    const RunnerRig::Phase ph = RunnerRig::Phase(step.phase[right]);
    const float h = clamp01(step.lift[right] / RunnerRig::LIFT_HEIGHT);
    float& last = a.rigState(k.phase);
    float& since = a.rigState(k.since);
    float& thigh = a.rigState(k.thigh);
    float& shin = a.rigState(k.shin);
    Leg leg{thigh, shin};
    const float touch = -5.0f * v;    // lands just ahead of the hip, over its collider
    const float toeOff = TOE_OFF * v;  // leaves the ground behind it
    const float legLength = THIGH_LENGTH + SHIN_LENGTH;
    const float contact = lerp(CONTACT_SLOW, CONTACT_FAST, v);

    if (ph == RunnerRig::STANCE) {
        since = last == float(RunnerRig::STANCE) ? since + dt : 0.0f;
        if (since < contact) {
            // Planted: the leg sweeps back as the body passes over the foot, the knee
            // giving a little at mid-stance; the body dips to keep the straight leg down.
            const float u = since / contact;
            leg.thigh = lerp(touch, toeOff, u);
            leg.shin = 8.0f * v * std::sin(3.14159265f * u);
            dip = std::max(dip, std::min(MAX_DIP, legLength * (1.0f - std::cos(leg.thigh * DEG))));
        } else {
            // Recovery: the heel folds up under the hip while the other leg runs.
            const float kk = recover;
            leg.thigh += (-12.0f * v - leg.thigh) * kk;
            leg.shin += (8.0f + 127.0f * v - leg.shin) * kk;
        }
        leg.down = since < contact;
    } else if (ph == RunnerRig::SWING) {
        since = 0.0f;
        // The knee drives forward; the shin stays folded early, then hangs under the knee.
        const float kk = drive;
        const float thighTarget = -(15.0f + (KNEE_DRIVE - 15.0f) * v);
        const float shinTarget = h < 0.5f ? 20.0f + 115.0f * v : 35.0f + 60.0f * v;
        leg.thigh += (thighTarget - leg.thigh) * kk;
        leg.shin += (shinTarget - leg.shin) * kk;
    } else {
        since = 0.0f;
        // Falling to the strike: thigh down and the shin reaching out, arriving as the sole
        // collider meets the ground.
        float& fallThigh = a.rigState(k.fallThigh);
        float& fallShin = a.rigState(k.fallShin);
        if (last != float(RunnerRig::FALL)) {
            fallThigh = leg.thigh;
            fallShin = leg.shin;
        }
        const float u = smooth(1.0f - h);
        leg.thigh = lerp(fallThigh, touch, u);
        leg.shin = lerp(fallShin, 4.0f * v, u);
    }
    last = float(ph);
    thigh = leg.thigh;
    shin = leg.shin;
    return leg;
}

void SprintPose::apply(Animator& a, GameObject& model, const RigStep& step) {
    const float dt = step.dt, setWeight = step.setWeight;
    const Approaches& k = approaches(dt);
    const float v = clamp01(measureSpeed(a, model, dt, k.speed) / FULL_SPEED);
    const float run = 1.0f - clamp01(setWeight);
    const bool rightLeads = step.rightLeads;

    // The limbs below the hips and the arms hold no collider: their angles are only seen.
    const bool seen = a.worldDrawn();
    float dip = 0.0f;
    bool planted = false;
    for (bool right : {true, false}) {
        const Leg leg = legPose(a, right, step, v, k.recover, k.drive, dip);
        const bool down = leg.down;
        planted = planted || down;
        if (!seen) continue;
        // In the blocks: the lead leg's knee forward under the chest, the other knee low behind.
        const bool leads = rightLeads == right;
        const float thigh = leg.thigh * run + (leads ? -60.0f : -25.0f) * setWeight;
        const float shin = leg.shin * run + (leads ? 70.0f : 95.0f) * setWeight;
        // A planted sole stays level on the track; in the air the toes hang a little.
        const float ankle = down || run < 0.5f ? -(thigh + shin) : -(thigh + shin) * 0.6f + 12.0f * v;
        pitch(a, THIGH_BONES[right], thigh);
        pitch(a, SHIN_BONES[right], shin);
        pitch(a, FOOT_BONES[right], ankle);
    }
    if (seen) {
        poseArm(a, true, step.armDrive[1], v, setWeight);
        poseArm(a, false, step.armDrive[0], v, setWeight);
    }

    // The body rides over the planted leg and rises in flight.
    float& bob = a.rigState(BOB);
    const float target = (planted ? -dip : FLIGHT_RISE * v) * run;
    bob += (target - bob) * k.bob;
    if (GameObject* armature = a.bone(ARMATURE_BONE)) {
        Vec3 p = armature->transform().localPosition();
        p.y = bob;
        armature->transform().setLocalPosition(p);
    }
}

void SprintPose::poseArm(const Animator& a, bool right, float drive, float v, float setWeight) {
    // The rig's drive runs from -45 (forward) to 35 (back); at speed the shoulder swings
    // further, the hand rising to the face in front and passing the hip behind.
    const float front = -(45.0f + 25.0f * v), back = 35.0f + 25.0f * v;
    const float p = clamp01((35.0f - drive) / 80.0f);  // 0 back, 1 forward
    const float shoulder = drive <= 0.0f ? front * (drive / -45.0f) : back * (drive / 35.0f);
    const float bent = clamp01(v * 2.5f);  // the elbow is set from a jog on
    const float elbow = lerp(25.0f, lerp(ELBOW_BACK, ELBOW_FRONT, p), bent);
    const float run = 1.0f - clamp01(setWeight);
    // In the blocks the arms stand straight down to the track.
    pitch(a, UPPER_ARM_BONES[right], shoulder * run + drive * (1.0f - run));
    pitch(a, LOWER_ARM_BONES[right], -elbow * run);
}

}  // namespace game
