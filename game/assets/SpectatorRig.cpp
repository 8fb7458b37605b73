#include "game/assets/SpectatorRig.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace game {

using engine::Vec3;

void SpectatorRig::evaluate(engine::Animator& a, float dt) {
    float& t = a.rigState["time"];
    float& blend = a.rigState["blend"];
    t += dt;
    const float target = a.getBool("cheer") ? 1.0f : 0.0f;
    blend = engine::moveTowards(blend, target, BLEND_RATE * dt);

    engine::GameObject* body = a.gameObject().findChild(BODY);
    if (!body) return;
    const float phase = 2.0f * engine::PI * JUMP_RATE * t;
    const float jump = JUMP_HEIGHT * std::fabs(std::sin(0.5f * phase)) * blend;
    const float sway = 2.0f * std::sin(0.35f * phase) * (1.0f - blend);
    body->transform().setLocalPosition(Vec3(0.0f, jump, 0.0f));
    body->transform().setLocalEulerAngles(Vec3(0.0f, 0.0f, sway));

    const float wave = 18.0f * std::sin(phase) * blend;
    const float out = engine::lerpf(ARM_REST, ARM_RAISED, blend);
    if (engine::GameObject* right = body->findChild(ARM_RIGHT))
        right->transform().setLocalEulerAngles(Vec3(0.0f, 0.0f, out + wave));
    if (engine::GameObject* left = body->findChild(ARM_LEFT))
        left->transform().setLocalEulerAngles(Vec3(0.0f, 0.0f, -(out + wave)));
}

std::shared_ptr<SpectatorRig> SpectatorRig::shared() {
    static const std::shared_ptr<SpectatorRig> rig = std::make_shared<SpectatorRig>();
    return rig;
}

}  // namespace game
