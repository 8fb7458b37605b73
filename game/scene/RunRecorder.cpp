/*
 * Plays one whole race in a private world and copies the result out before that world is torn
 * down. A fresh racer is saved to a temporary store and loaded back by id, so the run starts from
 * stored data. A callback before each physics step then works the run buttons from the race's
 * status and tick, while a frame loop drives the world until the player finishes or the frames run
 * out. Only a finished run is saved and fills the result.
 */
#include "game/scene/RunRecorder.h"

#include <memory>

#include "engine/app/FrameDriver.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/RaceManager.h"
#include "game/race/TipsManager.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/scene/TrackScene.h"
#include "game/shell/GlobalController.h"
#include "game/model/RacerRecord.h"

namespace game {

using engine::GameObject;

RecordedRun RunRecorder::record(const Options& o) {
    RecordedRun out;
    // Declared before the world, so the store outlives the scene that holds its raw pointer, on
    // the early return too.
    auto prefs = engine::PrefStore::openTemporary();
    auto world = std::make_unique<engine::World>(o.seed);
    engine::FrameDriver driver(*world);
    TrackScene::Handles h = TrackScene::build(*world, prefs.get(), "");
    GlobalController& gc = *h.gc;
    RaceManager& rm = *h.rm;
    driver.runFrames(30 + o.extraStartFrames);

    // Made as the creator makes a racer, then stored, as it is before its first race.
    GameObject* made = world->instantiate(*h.racerTemplate, rm.RacersBackEndParent);
    made->setTag("Player");
    made->setActive(false);
    auto* att = made->getComponent<PlayerAttributes>();
    att->racerName = o.racerName;
    att->id = PlayerAttributes::generateID(att->racerName, "", world->random());
    att->setClothing(PlayerAttributes::RANDOM);
    att->setBodyProportions(PlayerAttributes::RANDOM);
    att->setStats(PlayerAttributes::RANDOM);
    att->setAnimations(PlayerAttributes::RANDOM);
    att->leadLeg = o.leadLeg;
    att->pathLength = 0;
    att->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    att->finishTime = -1.0f;
    att->personalBests->fill(-1.0f);
    RacerRecord::saveRacer(*prefs, *att, -1, {}, false, false);
    // Copied out because the racer is destroyed next and its stored form is looked up by this id.
    const std::string id = att->id;
    world->destroy(made);

    gc.selectedRaceEvent = o.event;
    GameObject* player = gc.loadRacer(id, o.event, "Player (Back End)", false, false);
    // The result still holds its defaults here: empty package, finishTick -1.
    if (!player) return out;
    player->getComponent<PlayerAttributes>()->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    player->setActive(false);
    gc.racers_backEnd.push_back(player);
    gc.loadBots(o.bots);
    gc.startRaceAsLive(true);

    // First press on the chosen leg, then alternate: hold, gap, the other leg, gap.
    const bool firstRight = o.leadLegFirst == (o.leadLeg == 1);
    engine::Input& input = world->input();
    int setTicks = 0;
    bool twitched = false;
    driver.setBeforeStep([&](uint64_t) {
        bool a = false, b = false;
        // Half a second into "set", once: a false start, slow motion and a restart.
        if (rm.fStart) twitched = true;
        // The count advances only in "set" and before the twitch. From the 50th such step the
        // press is repeated until fStart is seen; twitched then stays true, so the restarted race
        // gets no second one.
        if (rm.raceStatus == RaceManager::STATUS_SET && o.falseStartFirst && !twitched && ++setTicks >= 50) a = true;
        if (rm.raceStatus == RaceManager::STATUS_GO || rm.raceStatus == RaceManager::STATUS_FINISHED) {
            const int t = rm.raceTick - o.reactionTicks;
            if (t >= 0) {
                // With hold 11 and gap 5 the cycle is 32 ticks: a is down for p 0 to 10, b for 16
                // to 26, neither in between. hold + gap must be above zero, as it forms the
                // divisor.
                const int p = t % (2 * (o.hold + o.gap));
                a = p < o.hold;
                b = p >= o.hold + o.gap && p < 2 * o.hold + o.gap;
            }
        }
        // Both buttons are written every step, so a release is sent as well as a press. a belongs
        // to the leg that starts: leadLeg 0 with leadLegFirst false makes firstRight true, and a
        // goes to R.
        input.setButtonNow("R", firstRight ? a : b);
        input.setButtonNow("L", firstRight ? b : a);
    });
    // The countdown and a restart after a false start use up the same 6000 frames.
    const int maxFrames = 60 * 100;
    for (int f = 0; f < maxFrames; ++f) {
        if (h.tips->isShowing) h.tips->hide();
        driver.runFrame();
        if (rm.playerAnim && rm.playerAnim->finished) break;
    }
    driver.setBeforeStep(nullptr);
    // Tested again because the loop also ends when its frames run out.
    if (rm.playerAnim && rm.playerAnim->finished && rm.playerAtt && !rm.cancelSaveGhost) {
        const PlayerAttributes& ran = *rm.playerAtt;
        out.lane = ran.lane;
        out.finishTick = ran.pathLength;
        out.finishTime = ran.finishTime;
        out.racerData = RacerRecord::writeRecord(ran) + "&" + RacerRecord::writePathString(ran);
        // The race was a user best: stored before the racer, as the game's save tasks do.
        RecordsBook::saveUserPB(*prefs, o.event, ran.finishTime);
        out.package = RacerRecord::saveRacer(*prefs, ran, o.event, {}, true, false);
    }
    // ran pointed into this world, so everything needed from it has been copied into out by now.
    world.reset();
    return out;
}

}  // namespace game
