/*
 * Lines the block's two pedals up with a racer's feet, and throws the block away with one random
 * impulse and a tilt, skipping a body, effect, pedal or foot that is null.
 */
#include "game/race/StartingBlockController.h"

#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/racer/PlayerAnimationV2.h"

namespace game {

void StartingBlockController::adjustPedals(PlayerAnimationV2& anim) {
    auto follow = [](engine::GameObject* pedal, engine::GameObject* foot) {
        if (!pedal || !foot) return;
        engine::Vec3 f = foot->transform().position();
        engine::Vec3 p = pedal->transform().position();
        pedal->transform().setPosition(engine::Vec3(f.x, p.y, f.z));
    };
    follow(leftPedal, anim.leftFoot);
    follow(rightPedal, anim.rightFoot);
}

void StartingBlockController::addLaunchForce() {
    engine::Vec2 d = world().random().insideUnitCircle();
    float len = glm::length(d);
    // A draw at the very centre becomes a zero vector instead of a division by zero; the block
    // then goes just up and back, untilted.
    d = len > 0.00001f ? d / len : engine::Vec2(0.0f);
    engine::Vec3 f = transform().forward();
    // The unit direction shifts x and height: with a level block the upward part runs from (250 -
    // 100) / 90, about 1.67, to 350 / 90, about 3.89.
    engine::Vec3 impulse = (100.0f * engine::Vec3(d.x, d.y, 0.0f) + 250.0f * engine::VEC_UP - 120.0f * f) * 0.011111111f;
    if (rb) rb->addForce(impulse, engine::ForceMode::Impulse);
    transform().rotate(engine::Vec3(300.0f * d.x * 0.011111111f, 300.0f * d.y * 0.011111111f, 0.0f));
    if (sparks) sparks->play();
}

void StartingBlockController::remapReferences(const engine::CloneMap& map) {
    map.remap(rb);
    map.remap(rightPedal);
    map.remap(leftPedal);
    map.remap(sparks);
}

}  // namespace game
