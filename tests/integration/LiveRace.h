#pragma once
// One live race of the real Track scene driven frame by frame, with a player on the
// on-screen run buttons: the default racer with a chosen lead leg, or a created one.
#include <memory>

#include "engine/app/FrameDriver.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/RaceManager.h"
#include "game/race/TipsManager.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/scene/RhythmPlayer.h"
#include "game/scene/TrackScene.h"
#include "game/shell/GlobalController.h"

namespace sprint_test {

struct LiveRace {
    enum class Racer { Default, Created };

    std::unique_ptr<engine::PrefStore> prefs = engine::PrefStore::openTemporary();
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::FrameDriver> driver;
    game::TrackScene::Handles h;
    game::RhythmPlayer rhythm;

    /// `leadLeg` 1 right, 0 left (the default racer only); `bots` beside the player.
    LiveRace(int event, uint64_t seed, int bots, game::RhythmPlayer player, Racer kind = Racer::Default,
             int leadLeg = 1)
        : world(std::make_unique<engine::World>(seed)), rhythm(player) {
        driver = std::make_unique<engine::FrameDriver>(*world);
        h = game::TrackScene::build(*world, prefs.get());
        driver->runFrames(30);
        h.gc->selectedRaceEvent = event;
        h.gc->botDifficultyOverride = 1.0f;
        engine::GameObject* p = world->instantiate(*h.racerTemplate, h.rm->RacersBackEndParent);
        p->setTag("Player (Back End)");
        p->setActive(false);
        auto* att = p->getComponent<game::PlayerAttributes>();
        if (kind == Racer::Created) {
            att->setInfo(game::PlayerAttributes::RANDOM, "");
            att->setClothing(game::PlayerAttributes::RANDOM);
            att->setBodyProportions(game::PlayerAttributes::RANDOM);
            att->setStats(game::PlayerAttributes::RANDOM);
            att->setAnimations(game::PlayerAttributes::RANDOM);
        } else {
            att->racerName = "Tester";
            att->setInfo(game::PlayerAttributes::FROM_THIS, "");
            att->setStats(game::PlayerAttributes::DEFAULT);
            att->setAnimations(game::PlayerAttributes::FROM_THIS);
            att->leadLeg = leadLeg;
        }
        att->personalBests->fill(-1.0f);
        att->finishTime = -1.0f;
        att->setPaths(game::PlayerAttributes::DEFAULT_PATH_LENGTH);
        h.gc->racers_backEnd.push_back(p);
        h.gc->loadBots(bots);
        h.gc->startRaceAsLive(true);
        driver->setBeforeStep([this](uint64_t) { rhythm.beforeStep(*h.rm, world->input()); });
    }
    ~LiveRace() {
        driver->setBeforeStep(nullptr);
        driver.reset();
        world.reset();
    }

    game::RaceManager& rm() { return *h.rm; }
    game::PlayerAnimationV2* player() { return rm().playerAnim; }
    /// One frame; a first-time tip is closed at once, as a player would.
    void frame() {
        if (h.tips->isShowing) h.tips->hide();
        driver->runFrame();
    }
    /// Frames until `done` holds (true) or `seconds` of frames have passed (false).
    template <class F>
    bool until(F done, float seconds) {
        for (int f = 0; f < int(seconds * 60.0f); ++f) {
            frame();
            if (done()) return true;
        }
        return false;
    }
    bool playerFinished() { return player() && player()->finished; }
};

}  // namespace sprint_test
