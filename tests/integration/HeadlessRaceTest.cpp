// A race nobody watches runs the same physics as a watched one: what a headless world
// leaves out (poses only seen, the crowd) moves no collider.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/FrameDriver.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/race/RaceManager.h"
#include "game/race/TipsManager.h"
#include "game/scene/TrackScene.h"
#include "game/shell/GlobalController.h"

namespace {

// Every collider's world position of a full field, sampled each frame from the set
// position to 3 s after the gun.
std::vector<engine::Vec3> colliderPaths(bool drawn) {
    auto prefs = engine::PrefStore::openScratch();
    auto world = std::make_unique<engine::World>(3);
    world->setDrawn(drawn);
    engine::FrameDriver driver(*world);
    game::TrackScene::Handles h = game::TrackScene::build(*world, prefs.get(), "");
    driver.runFrames(30);
    h.gc->selectedRaceEvent = game::RaceManager::RACE_EVENT_200M;
    h.gc->botDifficultyOverride = 1.0f;
    h.gc->loadBots(8);
    h.gc->startRaceAsLive(true);
    std::vector<engine::Vec3> path;
    driver.runUntil(
        [&] {
            if (h.tips->isShowing) h.tips->hide();
            for (engine::GameObject* r : h.rm->racers)
                for (engine::Collider* c : r->getComponentsInChildren<engine::Collider>())
                    path.push_back(c->transform().position());
            return h.rm->raceStatus == game::RaceManager::STATUS_GO && h.rm->raceTick >= 300;
        },
        60 * 60);
    return path;
}

}  // namespace

TEST(HeadlessRace, EveryColliderMovesAsInAWatchedRace) {
    const std::vector<engine::Vec3> watched = colliderPaths(true);
    const std::vector<engine::Vec3> headless = colliderPaths(false);
    ASSERT_GT(watched.size(), 8u * 4u * 300u) << "four colliders per racer, every frame";
    ASSERT_EQ(headless.size(), watched.size());
    size_t differing = 0;
    for (size_t i = 0; i < watched.size(); ++i) differing += !(headless[i] == watched[i]);
    EXPECT_EQ(differing, 0u) << "bit for bit";
}
