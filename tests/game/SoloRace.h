#pragma once
// One racer from the template on a ground plane, driven step by step the way the race
// loop drives it (AI, input, runner), for tests of the game's feel under the real physics.
#include <functional>

#include "engine/app/FrameDriver.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/RaceManager.h"
#include "game/racer/Bot_AI.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/racer/RacerFootV2.h"
#include "game/scene/RacerTemplate.h"

namespace sprint_test {

/// Gravity the track scene sets, world units per second squared.
constexpr float SCENE_GRAVITY = 9.81f;

struct SoloRace {
    /// Scripted leg inputs for a race tick (used when there is no bot controller).
    using Rhythm = std::function<void(int tick, bool& right, bool& left)>;

    engine::World world{5};
    engine::FrameDriver driver{world};
    game::RaceManager* rm = nullptr;
    engine::GameObject* racer = nullptr;
    game::PlayerAnimationV2* anim = nullptr;
    game::PlayerAttributes* att = nullptr;
    game::Bot_AI* ai = nullptr;
    engine::GameObject* chest = nullptr;
    Rhythm rhythm;
    bool go = false;
    int tick = 0;
    float target = -1.0f;  ///< chest z that ends the run
    int finishTick = -1;   ///< the tick on which the chest first reached the target

    /// A bot of `difficulty` (rhythm empty) or a scripted racer, in `raceEvent`, on its marks.
    SoloRace(int raceEvent, Rhythm script, float difficulty = 1.0f) : rhythm(std::move(script)) {
        engine::PhysicsWorld::of(world).setGravity(engine::Vec3(0.0f, -SCENE_GRAVITY, 0.0f));
        engine::GameObject* ground = world.createObject("Track Surface");
        ground->setTag("Ground Track");
        ground->addComponent<engine::PlaneCollider>();
        rm = world.createObject("Race Manager")->addComponent<game::RaceManager>();
        rm->raceEvent = raceEvent;
        rm->raceStatus = game::RaceManager::STATUS_INACTIVE;  // this harness drives the racer itself

        racer = game::RacerTemplate::build(world, nullptr, !rhythm);
        racer->setTag("Bot");
        racer->transform().setPosition(engine::Vec3(0.0f, 1.0f, -0.13f));
        anim = racer->getComponent<game::PlayerAnimationV2>();
        att = racer->getComponent<game::PlayerAttributes>();
        chest = racer->findDescendant("Chest");
        att->setPaths(game::PlayerAttributes::DEFAULT_PATH_LENGTH);
        att->pathLength = game::PlayerAttributes::DEFAULT_PATH_LENGTH;
        att->lane = 5;
        anim->raceManager = rm;
        anim->init(raceEvent);
        anim->mode = game::PlayerAnimationV2::Set;
        anim->finished = false;
        anim->launchFlag = false;
        anim->energy = 100.0f;
        if (!rhythm) {
            ai = racer->getComponent<game::Bot_AI>();
            ai->raceManager = rm;
            ai->init(difficulty);
            anim->init(raceEvent);
        }
        driver.setBeforeStep([this](uint64_t) { raceStep(); });
        driver.setAfterStep([this](uint64_t) {
            if (go && finishTick < 0 && target > 0.0f && chest->transform().position().z >= target) finishTick = tick;
        });
    }

    void raceStep() {
        if (!go) return;
        rm->raceTick = tick;
        if (ai) {
            ai->runAI(tick);
        } else if (tick < int(att->rightInputPath->size())) {
            bool r = false, l = false;
            rhythm(tick, r, l);
            (*att->rightInputPath)[size_t(tick)] = r ? 1 : 0;
            (*att->leftInputPath)[size_t(tick)] = l ? 1 : 0;
        }
        anim->readInput(tick);
        anim->applyInput(tick);
        ++tick;
        rm->raceTime = float(tick) * 0.01f;
    }

    /// Settles on the marks (1 s) and in "set" (1 s), then runs until the chest has gone
    /// `distance` world units down the track or `maxSeconds` have passed. Returns the race
    /// time in seconds (ticks / 100), or a negative value when it never got there.
    float run(float distance, float maxSeconds = 60.0f) {
        driver.runFrames(60);
        anim->upInSet = true;
        driver.runFrames(60);
        go = true;
        target = distance;
        const int maxTicks = int(maxSeconds * 100.0f);
        while (tick < maxTicks && finishTick < 0) driver.runFrame();
        return finishTick < 0 ? -1.0f : float(finishTick) / 100.0f;
    }
};

}  // namespace sprint_test
