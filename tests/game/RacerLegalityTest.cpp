// Racers the character creator makes are legal; the re-run of a recorded run gives it back.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/World.h"
#include "game/attributes/ClothingManager.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/model/RacerLegality.h"
#include "game/race/RaceManager.h"
#include "game/scene/RunRecorder.h"
#include "game/scene/RunVerifier.h"
#include "game/scene/TrackScene.h"
#include "game/model/RacerRecord.h"

using namespace game;

namespace {

/// A racer as it is stored and read back: the form the service sees.
PlayerAttributes storedForm(const PlayerAttributes& a) {
    // Joins the record and the path string with "&", the same text the re-runs read, and parses it
    // into a fresh object, so the checks see just what survives storage. A failed read is reported
    // but does not stop the caller.
    PlayerAttributes back;
    std::string error;
    EXPECT_TRUE(RacerRecord::readRacerData(RacerRecord::writeRecord(a) + "&" + RacerRecord::writePathString(a),
                                           a.id, back, error))
        << error;
    return back;
}

TEST(RacerLegalityTest, EveryRacerTheCreatorAndTheRosterMakeIsLegal) {
    auto prefs = engine::PrefStore::openTemporary();
    engine::World world(21);
    TrackScene::Handles h = TrackScene::build(world, prefs.get());
    engine::GameObject* racer = world.instantiate(*h.racerTemplate);
    auto* att = racer->getComponent<PlayerAttributes>();
    RacerLegality::Catalogue catalogue;
    // The counts come from the clothing manager of the racer under test, so the outfit check is
    // bounded by what it can really wear. Entry i of both arrays belongs to ARTICLES[i].
    for (size_t i = 0; i < catalogue.meshes.size(); ++i) {
        catalogue.meshes[i] = int(att->clothingManager->meshList(ClothingManager::ARTICLES[i])->size());
        catalogue.materials[i] = int(att->clothingManager->materialList(ClothingManager::ARTICLES[i])->size());
    }
    catalogue.runningStyles = int(att->animatorControllers.size());
    // The creator's neutral start, then many random looks one after the other (each look
    // starts from the last one's thighs), each with the stats and animations a new racer
    // draws; the player's and a bot's.
    att->setBodyProportions(PlayerAttributes::DEFAULT);
    // Pass 0 keeps the neutral proportions set above, and passes 1 to 299 draw new ones.
    for (int i = 0; i < 300; ++i) {
        if (i > 0) att->setBodyProportions(PlayerAttributes::RANDOM);
        att->setClothing(PlayerAttributes::RANDOM);
        att->setStats(PlayerAttributes::RANDOM);
        // Even passes are tagged as the player and odd ones as a bot, before the animations are
        // drawn, so 150 draws are made under each tag.
        racer->setTag(i % 2 ? "Bot (Back End)" : "Player (Back End)");
        att->setAnimations(PlayerAttributes::RANDOM);
        const PlayerAttributes stored = storedForm(*att);
        std::string why;
        // A failed check does not end the loop, and the message gives the pass and the reason, so
        // one run shows every illegal draw.
        EXPECT_TRUE(RacerLegality::check(stored, why)) << i << ": " << why;
        EXPECT_TRUE(RacerLegality::checkOutfit(stored, catalogue, why)) << i << ": " << why;
    }
}

TEST(RunVerifierTest, ARecordedRunComesBackTickForTickAndOnlyFromItsStartPhase) {
    engine::Log::setQuiet(true);
    RunRecorder::Options o;
    o.event = RaceManager::RACE_EVENT_100M;
    o.seed = 5;
    o.leadLeg = 0;
    o.leadLegFirst = false;  // the weak first step
    o.extraStartFrames = 1;
    const RecordedRun run = RunRecorder::record(o);
    ASSERT_GT(run.finishTick, 0);
    PlayerAttributes sent;
    std::string error;
    ASSERT_TRUE(RacerRecord::readRacerData(run.racerData, "x", sent, error)) << error;
    // The start phase is the number after the last "#" of the package: one ending in "#8" gives 8.
    // The re-run has to start from this same phase to match.
    const int phase = std::stoi(run.package.substr(run.package.rfind('#') + 1));

    RunVerifier verifier;
    const RerunResult again = verifier.rerun(run.racerData, o.event, run.lane, phase);
    ASSERT_EQ(again.ending, RerunResult::Ending::Finished) << again.reason;
    EXPECT_EQ(again.finishTick, run.finishTick);
    EXPECT_FLOAT_EQ(again.finishTime, run.finishTime);
    // Compares each tick before the finish with the paths that were sent. The first mismatch ends
    // the test, since later ticks build on earlier ones and would only repeat the same failure.
    for (int t = 0; t < run.finishTick; ++t) {
        const auto i = size_t(t);
        ASSERT_NEAR(again.velMag[i], (*sent.velMagPath)[i], 1e-4f) << t;
        ASSERT_NEAR(again.posY[i], (*sent.posPathY)[i], 1e-5f) << t;
        ASSERT_NEAR(again.posZ[i], (*sent.posPathZ)[i], 1e-3f) << t;
    }
    EXPECT_LT(again.worstLaneOffset, RunVerifier::LANE_HALF_WIDTH_M);
    // Frame-timed work falls between other steps from another phase: the run changes.
    bool anyDiffers = false;
    // Tries phases 0, 4 and 8 and skips the recorded one: a run recorded at phase 4 is tried at 0
    // and 8. One that differs is enough, because the test does not claim that every phase changes
    // the run.
    for (int other = 0; other < 12; other += 4) {
        if (other == phase) continue;
        const RerunResult moved = verifier.rerun(run.racerData, o.event, run.lane, other);
        // The speeds are compared exactly here, with no tolerance, against the re-run and not the
        // recording, so the rounding of stored paths cannot pass for a difference.
        anyDiffers = anyDiffers || moved.finishTick != run.finishTick || moved.velMag != again.velMag;
    }
    EXPECT_TRUE(anyDiffers);
    engine::Log::setQuiet(false);
}

TEST(RunVerifierTest, FalseStartsAndUnfinishedRunsAreNamed) {
    engine::Log::setQuiet(true);
    RunRecorder::Options o;
    o.event = RaceManager::RACE_EVENT_60M;
    const RecordedRun run = RunRecorder::record(o);
    ASSERT_GT(run.finishTick, 0);
    PlayerAttributes a;
    std::string error;
    ASSERT_TRUE(RacerRecord::readRacerData(run.racerData, "x", a, error)) << error;
    // One verifier does the three re-runs below in a row, so the ending of one must not carry over
    // into the next.
    RunVerifier verifier;
    // A press on the first tick after the gun.
    PlayerAttributes early = a;
    (*early.rightInputPath)[1] = 1;
    const std::string earlyData = RacerRecord::writeRecord(early) + "&" + RacerRecord::writePathString(early);
    EXPECT_EQ(verifier.rerun(earlyData, o.event, run.lane, 0).ending, RerunResult::Ending::FalseStart);
    // Standing still until the inputs run out.
    PlayerAttributes idle = a;
    // The paths keep their length and hold only zeros, so the record still reads as a whole run,
    // but one in which no key is pressed.
    idle.rightInputPath->assign(idle.rightInputPath->size(), 0);
    idle.leftInputPath->assign(idle.leftInputPath->size(), 0);
    const std::string idleData = RacerRecord::writeRecord(idle) + "&" + RacerRecord::writePathString(idle);
    // The last argument lies 50 past the recorded finish tick, so a recorded finish at tick 500
    // would give 550.
    const RerunResult stood = verifier.rerun(idleData, o.event, run.lane, 0, run.finishTick + 50);
    EXPECT_EQ(stood.ending, RerunResult::Ending::NeverFinished);
    // The reason is checked as well as the ending, so that a run stopped for some other cause does
    // not pass.
    EXPECT_NE(stood.reason.find("never reached"), std::string::npos);
    // Text that cannot be parsed has to come back as an ending of its own, not as an exception or
    // a false start.
    EXPECT_EQ(verifier.rerun("not racer data", o.event, run.lane, 0).ending, RerunResult::Ending::Unreadable);
    engine::Log::setQuiet(false);
}

}  // namespace
