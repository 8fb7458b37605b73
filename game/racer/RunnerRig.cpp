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

/// The bones the rig poses, resolved once.
const engine::AnimatorBone ROOT_BONE = Animator::boneHandle(RunnerRig::ROOT);
const engine::AnimatorBone SPINE_BONE = Animator::boneHandle(RunnerRig::SPINE);
const engine::AnimatorBone FOOT_RIGHT_BONE = Animator::boneHandle(RunnerRig::FOOT_RIGHT);
const engine::AnimatorBone FOOT_LEFT_BONE = Animator::boneHandle(RunnerRig::FOOT_LEFT);

const LegState& leg(bool rightLeg) { return rightLeg ? RIGHT_LEG : LEFT_LEG; }

float state(const Animator& a, P key) { return a.rigState(key); }

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/// One leg's rig state for one step, each slot looked up once (the rig runs for every
/// racer on every step). The references stay valid while the animator lives.
struct LegRefs {
    float& phase;
    float& time;
    float& height;
    float& input;
    float& want;
    LegRefs(Animator& a, const LegState& k)
        : phase(a.rigState(k.phase)),
          time(a.rigState(k.time)),
          height(a.rigState(k.height)),
          input(a.rigState(k.input)),
          want(a.rigState(k.want)) {}
    RunnerRig::Phase current() const { return RunnerRig::Phase(int(phase)); }
};

/// Advances a moving leg: a swing rises and may fall once released, a fall lands.
void stepLeg(LegRefs& leg, bool input, float limbDt) {
    const float swing = float(RunnerRig::SWING), fall = float(RunnerRig::FALL);
    if (leg.phase == swing) {
        leg.time += limbDt;
        leg.height = RunnerRig::LIFT_HEIGHT * smooth(leg.time / RunnerRig::LIFT_TIME);
        if (!input && leg.time >= RunnerRig::MIN_SWING) leg.phase = fall;
    } else if (leg.phase == fall) {
        leg.height -= RunnerRig::LIFT_HEIGHT / RunnerRig::FALL_TIME * limbDt;
        if (leg.height <= 0.0f) {
            leg.height = 0.0f;
            leg.phase = float(RunnerRig::STANCE);
        }
    }
}

/// Places a foot collider at its lift `h` and, in the blocks, its stagger.
void poseLeg(const Animator& a, bool rightLeg, bool leads, float h, float setW) {
    if (GameObject* foot = a.bone(rightLeg ? FOOT_RIGHT_BONE : FOOT_LEFT_BONE)) {
        // Only the height and the blocks' stagger change: the sole stays level over the
        // ground plane, so the physics sees a clean vertical approach.
        const float z = (leads ? RunnerRig::SET_STAGGER : -RunnerRig::SET_STAGGER) * setW;
        foot->transform().setLocalPosition(Vec3(rightLeg ? RunnerRig::FOOT_SPACING : -RunnerRig::FOOT_SPACING, h, z));
    }
}

/// Moves an arm's swing angle (rigState "armR"/"armL") towards its side of the stride;
/// SprintPose draws the arm from it. Each arm follows the opposite leg: forward while that
/// leg swings, back otherwise.
void poseArm(const Animator& a, bool rightArm, bool oppositeSwings, float& angle, float dt) {
    const float target = oppositeSwings ? -45.0f : 35.0f;
    const float rate = 600.0f * a.getFloat(oppositeSwings ? (rightArm ? ARM_FLEX_R : ARM_FLEX_L)
                                                          : (rightArm ? ARM_EXTEND_R : ARM_EXTEND_L));
    const float stepDeg = std::max(rate, 0.0f) * dt;
    if (angle < target)
        angle = std::min(angle + stepDeg, target);
    else
        angle = std::max(angle - stepDeg, target);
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

void RunnerRig::evaluate(Animator& a, float dt) {
    float limbSpeed = a.getFloat(LIMB_SPEED);
    if (!(limbSpeed > 0.0f)) limbSpeed = 1.0f;
    const float limbDt = dt * limbSpeed;
    const bool right = a.getBool(RIGHT);
    const bool left = a.getBool(LEFT);
    LegRefs r(a, RIGHT_LEG), l(a, LEFT_LEG);

    // A press is a request to lift that leg; one made while a leg is in the air waits
    // (in "R.want"/"L.want") until both feet stand, so no rhythm loses a stride.
    auto noteRequest = [](LegRefs& leg, bool input) {
        if (input && leg.input == 0.0f) leg.want = 1.0f;
        leg.input = input ? 1.0f : 0.0f;
    };
    noteRequest(r, right);
    noteRequest(l, left);

    // Moving legs first, so a foot that lands this step frees the other leg at once.
    stepLeg(r, right, limbDt);
    stepLeg(l, left, limbDt);

    // A leg lifts only from a full stance on both feet; both asking at once lifts the
    // leg that did not lift last time, so mashing alternates at the legs' own cadence.
    const bool wantRight = right || r.want != 0.0f;
    const bool wantLeft = left || l.want != 0.0f;
    const bool bothDown = r.current() == STANCE && l.current() == STANCE;
    if (bothDown && (wantRight || wantLeft)) {
        float& lastLift = a.rigState(LAST_LIFT);
        bool liftRight = wantRight;
        if (wantRight && wantLeft) liftRight = lastLift != 1.0f;
        LegRefs& leg = liftRight ? r : l;
        leg.phase = float(SWING);
        leg.time = limbDt;
        leg.height = LIFT_HEIGHT * smooth(limbDt / LIFT_TIME);
        lastLift = liftRight ? 1.0f : 0.0f;
    }
    // A press of a leg that is swinging is that swing; it asks for nothing more.
    if (r.current() == SWING) r.want = 0.0f;
    if (l.current() == SWING) l.want = 0.0f;

    const float setW = a.getLayerWeight(2);
    if (GameObject* root = a.bone(ROOT_BONE))
        root->transform().setLocalEulerAngles(Vec3(basePitch(a), 0.0f, 0.0f));
    if (GameObject* spine = a.bone(SPINE_BONE))
        spine->transform().setLocalEulerAngles(
            Vec3(SPINE_REST_PITCH + LEAN_SHOWN * std::max(a.getFloat(LEAN), 0.0f), 0.0f, 0.0f));
    const bool rightLeads = a.getInteger(LEAD_LEG) == 1;
    poseLeg(a, true, rightLeads, r.height, setW);
    poseLeg(a, false, !rightLeads, l.height, setW);
    float& armR = a.rigState(ARM_R);
    float& armL = a.rigState(ARM_L);
    poseArm(a, true, l.current() == SWING, armR, dt);
    poseArm(a, false, r.current() == SWING, armL, dt);
    SprintPose::RigStep step;
    step.dt = dt;
    step.setWeight = setW;
    step.armDrive[0] = armL;
    step.armDrive[1] = armR;
    step.phase[0] = int(l.current());
    step.phase[1] = int(r.current());
    step.lift[0] = l.height;
    step.lift[1] = r.height;
    step.rightLeads = rightLeads;
    SprintPose::apply(a, a.gameObject(), step);
}

}  // namespace game
