#include "game/racer/RunnerRig.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "game/racer/SprintPose.h"

namespace game {

using engine::Animator;
using engine::GameObject;
using engine::Vec3;

namespace {

using P = engine::AnimatorParam;

/// Parameters the runner sets for the rig.
const P LIMB_SPEED = Animator::param("limbSpeed");
const P RIGHT = Animator::param("right");
const P LEFT = Animator::param("left");
const P LEAN = Animator::param("lean");
const P LEAD_LEG = Animator::param("leadLeg");
const P ARM_FLEX_R = Animator::param("armFlexR");
const P ARM_FLEX_L = Animator::param("armFlexL");
const P ARM_EXTEND_R = Animator::param("armExtendR");
const P ARM_EXTEND_L = Animator::param("armExtendL");

/// One leg's rig state: "R.phase", "R.time", ... for the right leg, "L.*" for the left.
struct LegState {
    P phase, time, height, input, want;
    explicit LegState(const std::string& key)
        : phase(Animator::param(key + ".phase")),
          time(Animator::param(key + ".time")),
          height(Animator::param(key + ".height")),
          input(Animator::param(key + ".input")),
          want(Animator::param(key + ".want")) {}
};
const LegState RIGHT_LEG("R");
const LegState LEFT_LEG("L");
const P LAST_LIFT = Animator::param("lastLift");
const P ARM_R = Animator::param("armR");
const P ARM_L = Animator::param("armL");

const LegState& leg(bool rightLeg) { return rightLeg ? RIGHT_LEG : LEFT_LEG; }

float state(const Animator& a, P key) { return a.rigState(key); }

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float RunnerRig::basePitch(const Animator& a) {
    const float setW = a.getLayerWeight(2);
    const float runW = a.getLayerWeight(3) + a.getLayerWeight(4);
    const float total = setW + runW;
    if (total <= 1e-6f) return SET_PITCH;  // no weights yet: the template stands in its set pose
    return (setW * SET_PITCH + runW * RUN_PITCH + a.getLayerWeight(4) * LEAN_PITCH +
            a.getLayerWeight(7) * DRIVE_PITCH + a.getLayerWeight(1) * CRUISE_PITCH) /
           total;
}

RunnerRig::Phase RunnerRig::phase(const Animator& a, bool rightLeg) {
    return Phase(int(state(a, leg(rightLeg).phase)));
}

float RunnerRig::lift(const Animator& a, bool rightLeg) { return state(a, leg(rightLeg).height); }

void RunnerRig::stepLeg(Animator& a, bool rightLeg, bool input, float limbDt) {
    const LegState& key = leg(rightLeg);
    float& ph = a.rigState(key.phase);
    const float swing = float(SWING), fall = float(FALL);
    float& time = a.rigState(key.time);
    float& height = a.rigState(key.height);
    if (ph == swing) {
        time += limbDt;
        height = LIFT_HEIGHT * smooth(time / LIFT_TIME);
        if (!input && time >= MIN_SWING) ph = fall;
    } else if (ph == fall) {
        height -= LIFT_HEIGHT / FALL_TIME * limbDt;
        if (height <= 0.0f) {
            height = 0.0f;
            ph = float(STANCE);
        }
    }
}

void RunnerRig::evaluate(Animator& a, float dt) {
    float limbSpeed = a.getFloat(LIMB_SPEED);
    if (!(limbSpeed > 0.0f)) limbSpeed = 1.0f;
    const float limbDt = dt * limbSpeed;
    const bool right = a.getBool(RIGHT);
    const bool left = a.getBool(LEFT);

    // A press is a request to lift that leg; one made while a leg is in the air waits
    // (in "R.want"/"L.want") until both feet stand, so no rhythm loses a stride.
    auto noteRequest = [&a](const LegState& key, bool input) {
        float& prev = a.rigState(key.input);
        if (input && prev == 0.0f) a.rigState(key.want) = 1.0f;
        prev = input ? 1.0f : 0.0f;
    };
    noteRequest(RIGHT_LEG, right);
    noteRequest(LEFT_LEG, left);

    // Moving legs first, so a foot that lands this step frees the other leg at once.
    stepLeg(a, true, right, limbDt);
    stepLeg(a, false, left, limbDt);

    // A leg lifts only from a full stance on both feet; both asking at once lifts the
    // leg that did not lift last time, so mashing alternates at the legs' own cadence.
    const bool wantRight = right || state(a, RIGHT_LEG.want) != 0.0f;
    const bool wantLeft = left || state(a, LEFT_LEG.want) != 0.0f;
    const bool bothDown = phase(a, true) == STANCE && phase(a, false) == STANCE;
    if (bothDown && (wantRight || wantLeft)) {
        bool liftRight = wantRight;
        if (wantRight && wantLeft) liftRight = state(a, LAST_LIFT) != 1.0f;
        const LegState& key = leg(liftRight);
        a.rigState(key.phase) = float(SWING);
        a.rigState(key.time) = limbDt;
        a.rigState(key.height) = LIFT_HEIGHT * smooth(limbDt / LIFT_TIME);
        a.rigState(LAST_LIFT) = liftRight ? 1.0f : 0.0f;
    }
    // A press of a leg that is swinging is that swing; it asks for nothing more.
    if (phase(a, true) == SWING) a.rigState(RIGHT_LEG.want) = 0.0f;
    if (phase(a, false) == SWING) a.rigState(LEFT_LEG.want) = 0.0f;

    const float setW = a.getLayerWeight(2);
    if (GameObject* root = a.bone(ROOT))
        root->transform().setLocalEulerAngles(Vec3(basePitch(a), 0.0f, 0.0f));
    if (GameObject* spine = a.bone(SPINE))
        spine->transform().setLocalEulerAngles(
            Vec3(SPINE_REST_PITCH + LEAN_SHOWN * std::max(a.getFloat(LEAN), 0.0f), 0.0f, 0.0f));
    poseLeg(a, true, setW);
    poseLeg(a, false, setW);
    poseArm(a, true, dt);
    poseArm(a, false, dt);
    SprintPose::apply(a, a.gameObject(), dt, setW, state(a, ARM_R), state(a, ARM_L));
}

void RunnerRig::poseLeg(const Animator& a, bool rightLeg, float setW) {
    const float h = lift(a, rightLeg);
    const bool leads = (a.getInteger(LEAD_LEG) == 1) == rightLeg;
    if (GameObject* foot = a.bone(rightLeg ? FOOT_RIGHT : FOOT_LEFT)) {
        // Only the height and the blocks' stagger change: the sole stays level over the
        // ground plane, so the physics sees a clean vertical approach.
        const float z = (leads ? SET_STAGGER : -SET_STAGGER) * setW;
        foot->transform().setLocalPosition(Vec3(rightLeg ? FOOT_SPACING : -FOOT_SPACING, h, z));
    }
}

void RunnerRig::poseArm(Animator& a, bool rightArm, float dt) {
    // Each arm follows the opposite leg: forward while that leg swings, back otherwise.
    const bool oppositeSwings = phase(a, !rightArm) == SWING;
    const float target = oppositeSwings ? -45.0f : 35.0f;
    float& angle = a.rigState(rightArm ? ARM_R : ARM_L);
    const float rate = 600.0f * a.getFloat(oppositeSwings ? (rightArm ? ARM_FLEX_R : ARM_FLEX_L)
                                                          : (rightArm ? ARM_EXTEND_R : ARM_EXTEND_L));
    const float stepDeg = std::max(rate, 0.0f) * dt;
    if (angle < target)
        angle = std::min(angle + stepDeg, target);
    else
        angle = std::max(angle - stepDeg, target);
}

}  // namespace game
