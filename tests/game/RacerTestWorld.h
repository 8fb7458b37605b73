#pragma once
// A racer built from the template in a world of its own, prepared the way the race set-up
// prepares a field racer (init, then the creation step of its components), for tests that
// call the runner, feet and rig directly.
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/RaceManager.h"
#include "game/racer/OrientationController.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/racer/RacerFootV2.h"
#include "game/scene/RacerTemplate.h"

namespace sprint_test {

struct RacerTestWorld {
    engine::World world{11};
    engine::GameObject* racer = nullptr;
    game::PlayerAnimationV2* anim = nullptr;
    game::PlayerAttributes* att = nullptr;
    game::RacerFootV2* right = nullptr;
    game::RacerFootV2* left = nullptr;
    game::OrientationController* oc = nullptr;
    engine::Animator* animator = nullptr;
    engine::RigidBody* rb = nullptr;

    /// A racer tagged `tag`, initialised for `raceEvent` and left in `mode` with full energy.
    explicit RacerTestWorld(const char* tag = "Bot", int raceEvent = game::RaceManager::RACE_EVENT_100M,
                            int mode = game::PlayerAnimationV2::Run) {
        racer = game::RacerTemplate::build(world);
        racer->setTag(tag);
        anim = racer->getComponent<game::PlayerAnimationV2>();
        att = racer->getComponent<game::PlayerAttributes>();
        oc = racer->getComponent<game::OrientationController>();
        animator = racer->getComponent<engine::Animator>();
        rb = racer->getComponent<engine::RigidBody>();
        right = anim->rightFootScript;
        left = anim->leftFootScript;
        anim->init(raceEvent);
        anim->mode = mode;
        anim->energy = 100.0f;
        world.runStarts();
    }
};

/// A contact report with a surface tagged `tag`, as the physics hands it to `foot`.
inline engine::Collision contactWith(const std::string& tag, const game::RacerFootV2& foot) {
    engine::Collision c;
    c.tag = tag;
    c.thisCollider = foot.bc;
    return c;
}

}  // namespace sprint_test
