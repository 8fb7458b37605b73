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

float state(const Animator& a, const std::string& key) {
    auto it = a.rigState.find(key);
    return it == a.rigState.end() ? 0.0f : it->second;
}

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

std::string legKey(bool rightLeg) { return rightLeg ? "R" : "L"; }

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
    return Phase(int(state(a, legKey(rightLeg) + ".phase")));
}

float RunnerRig::lift(const Animator& a, bool rightLeg) { return state(a, legKey(rightLeg) + ".height"); }

void RunnerRig::stepLeg(Animator& a, const std::string& key, bool input, float limbDt) {
    float& ph = a.rigState[key + ".phase"];
    const float swing = float(SWING), fall = float(FALL);
    float& time = a.rigState[key + ".time"];
    float& height = a.rigState[key + ".height"];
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
    float limbSpeed = a.getFloat("limbSpeed");
    if (!(limbSpeed > 0.0f)) limbSpeed = 1.0f;
    const float limbDt = dt * limbSpeed;
    const bool right = a.getBool("right");
    const bool left = a.getBool("left");

    // A press is a request to lift that leg; one made while a leg is in the air waits
    // (in "R.want"/"L.want") until both feet stand, so no rhythm loses a stride.
    auto noteRequest = [&a](const std::string& key, bool input) {
        float& prev = a.rigState[key + ".input"];
        if (input && prev == 0.0f) a.rigState[key + ".want"] = 1.0f;
        prev = input ? 1.0f : 0.0f;
    };
    noteRequest("R", right);
    noteRequest("L", left);

    // Moving legs first, so a foot that lands this step frees the other leg at once.
    stepLeg(a, "R", right, limbDt);
    stepLeg(a, "L", left, limbDt);

    // A leg lifts only from a full stance on both feet; both asking at once lifts the
    // leg that did not lift last time, so mashing alternates at the legs' own cadence.
    const bool wantRight = right || state(a, "R.want") != 0.0f;
    const bool wantLeft = left || state(a, "L.want") != 0.0f;
    const bool bothDown = phase(a, true) == STANCE && phase(a, false) == STANCE;
    if (bothDown && (wantRight || wantLeft)) {
        bool liftRight = wantRight;
        if (wantRight && wantLeft) liftRight = state(a, "lastLift") != 1.0f;
        const std::string key = legKey(liftRight);
        a.rigState[key + ".phase"] = float(SWING);
        a.rigState[key + ".time"] = limbDt;
        a.rigState[key + ".height"] = LIFT_HEIGHT * smooth(limbDt / LIFT_TIME);
        a.rigState["lastLift"] = liftRight ? 1.0f : 0.0f;
    }
    // A press of a leg that is swinging is that swing; it asks for nothing more.
    if (phase(a, true) == SWING) a.rigState["R.want"] = 0.0f;
    if (phase(a, false) == SWING) a.rigState["L.want"] = 0.0f;

    const float setW = a.getLayerWeight(2);
    if (GameObject* root = a.bone(ROOT))
        root->transform().setLocalEulerAngles(Vec3(basePitch(a), 0.0f, 0.0f));
    if (GameObject* spine = a.bone(SPINE))
        spine->transform().setLocalEulerAngles(
            Vec3(SPINE_REST_PITCH + LEAN_SHOWN * std::max(a.getFloat("lean"), 0.0f), 0.0f, 0.0f));
    poseLeg(a, true, setW);
    poseLeg(a, false, setW);
    poseArm(a, true, dt);
    poseArm(a, false, dt);
    SprintPose::apply(a, a.gameObject(), dt, setW, state(a, "armR"), state(a, "armL"));
}

void RunnerRig::poseLeg(const Animator& a, bool rightLeg, float setW) {
    const float h = lift(a, rightLeg);
    const bool leads = (a.getInteger("leadLeg") == 1) == rightLeg;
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
    float& angle = a.rigState[rightArm ? "armR" : "armL"];
    const float rate = 600.0f * a.getFloat(oppositeSwings ? (rightArm ? "armFlexR" : "armFlexL")
                                                          : (rightArm ? "armExtendR" : "armExtendL"));
    const float stepDeg = std::max(rate, 0.0f) * dt;
    if (angle < target)
        angle = std::min(angle + stepDeg, target);
    else
        angle = std::max(angle - stepDeg, target);
}

}  // namespace game
