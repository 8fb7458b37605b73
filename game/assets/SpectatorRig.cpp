#include "game/assets/SpectatorRig.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace game {

using engine::Vec3;

namespace {

const engine::AnimatorParam PENDING = engine::Animator::param("pending");
const engine::AnimatorParam TIME = engine::Animator::param("time");
const engine::AnimatorParam BLEND = engine::Animator::param("blend");
const engine::AnimatorParam CHEER = engine::Animator::param("cheer");
// Not UNSEEN: inside the rig that name is the class's own string, looked up by name.
const engine::AnimatorParam UNSEEN_PARAM = engine::Animator::param(SpectatorRig::UNSEEN);

// The posed children, found once per figure and hierarchy (every figure poses 30 times a
// second while drawn; a search by name each time costs more than the pose).
const engine::AnimatorBone BODY_BONE = engine::Animator::boneHandle(SpectatorRig::BODY);
const engine::AnimatorBone ARM_RIGHT_BONE = engine::Animator::boneHandle(SpectatorRig::ARM_RIGHT);
const engine::AnimatorBone ARM_LEFT_BONE = engine::Animator::boneHandle(SpectatorRig::ARM_LEFT);

}  // namespace

void SpectatorRig::evaluate(engine::Animator& a, float dt) {
    // A crowd seen from the track needs no more than POSE_RATE poses a second; the time
    // between two poses is gathered and spent at once.
    float& pending = a.rigState(PENDING);
    pending += dt;
    if (pending < 1.0f / POSE_RATE) return;
    dt = pending;
    pending = 0.0f;
    float& t = a.rigState(TIME);
    float& blend = a.rigState(BLEND);
    t += dt;
    const float target = a.getBool(CHEER) ? 1.0f : 0.0f;
    blend = engine::moveTowards(blend, target, BLEND_RATE * dt);
    // A figure no camera sees keeps its clock and blend, so it moves on as it would have
    // when it comes into view; its bones wait until then.
    if (a.getBool(UNSEEN_PARAM)) return;

    engine::GameObject* body = a.bone(BODY_BONE);
    if (!body) return;
    const float phase = 2.0f * engine::PI * JUMP_RATE * t;
    const float jump = JUMP_HEIGHT * std::fabs(std::sin(0.5f * phase)) * blend;
    const float sway = 2.0f * std::sin(0.35f * phase) * (1.0f - blend);
    body->transform().setLocalPosition(Vec3(0.0f, jump, 0.0f));
    body->transform().setLocalRotation(engine::quatAngleAxis(sway, engine::VEC_FORWARD));

    const float wave = 18.0f * std::sin(phase) * blend;
    const float out = engine::lerpf(ARM_REST, ARM_RAISED, blend);
    if (engine::GameObject* right = a.bone(ARM_RIGHT_BONE))
        right->transform().setLocalRotation(engine::quatAngleAxis(out + wave, engine::VEC_FORWARD));
    if (engine::GameObject* left = a.bone(ARM_LEFT_BONE))
        left->transform().setLocalRotation(engine::quatAngleAxis(-(out + wave), engine::VEC_FORWARD));
}

std::shared_ptr<SpectatorRig> SpectatorRig::shared() {
    static const std::shared_ptr<SpectatorRig> rig = std::make_shared<SpectatorRig>();
    return rig;
}

}  // namespace game
