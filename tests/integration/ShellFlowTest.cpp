// The shell driven like a player through the scripted-player interface, headless.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/prefs/PrefStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/RaceManager.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/scene/ScriptRunner.h"
#include "game/shell/GlobalController.h"
#include "game/model/RacerRecord.h"

using namespace game;

namespace {

// The script goes from the welcome window to the finish screen of a first race. Windows are closed
// as they come up, because a click that another window would take fails. The "!" in the typed name
// is there to be filtered out. The rhythm line gives hold, gap and frames: 11 + 5 makes a cycle of
// 16 frames, repeated for 1300 frames, or about 81 cycles.
const char* FIRST_RACE =
    "frames 30\n"
    "click Welcome Window/Start Button\n"
    "until-screen Character Creator Screen 120\n"
    "type Character Creator Screen/Name Input Bolt 99!\n"
    "click Character Creator Screen/Confirm Button\n"
    "until-screen Countdown Screen 200\n"
    "click Tips Window/Close Button\n"
    "frames 320\n"
    "rhythm 11 5 1300\n"
    "until-screen Finish Screen 600\n"
    "click Unlock Window/Close Button\n";

// Gives an empty string when there is no racer or more than one, which then fails the caller's
// check on the id.
std::string idOfOnlyRacer(engine::PrefStore& store) {
    std::vector<std::string> ids = RacerRecord::readIdList(store, RacerRecord::PLAYABLE_RACER_IDS);
    return ids.size() == 1 ? ids[0] : std::string();
}

}  // namespace

TEST(ShellFlow, FirstRunCreatesARacerAndRacesItAtOnce) {
    auto prefs = engine::PrefStore::openTemporary();
    std::ostringstream out;
    {
        // This runner lives in its own scope so that it is gone before the later one starts on the
        // same store.
        ScriptRunner runner(*prefs, 4, out);
        ASSERT_EQ(runner.runScript(FIRST_RACE), 0) << out.str();
        RaceManager& rm = *runner.handles().rm;
        EXPECT_EQ(rm.racerCount, 4) << "the new racer against three bots";
        EXPECT_EQ(rm.raceEvent, RaceManager::RACE_EVENT_100M);
        const std::string sheet = rm.resultsText->text();
        EXPECT_EQ(sheet.rfind("100m 短跑决赛\n==========================\n<color=magenta>世界纪录:</color> <No connection!>", 0),
                  0u);
        EXPECT_NE(sheet.find("\n <b><color=blue>1</color>  <color=blue>"), std::string::npos) << sheet;
        EXPECT_EQ(prefs->getInt("hasInitialSetup"), 1);
        std::string id = idOfOnlyRacer(*prefs);
        // The id starts with the kept name and two underscores, so the typed "Bolt 99!" must give
        // an id beginning "Bolt 99__".
        ASSERT_EQ(id.rfind("Bolt 99__", 0), 0u) << "only letters, digits and spaces are kept: " << id;
        // Just the 100m was run, yet a run string must exist for all four events, since each one
        // is read back under its own key.
        for (int e = 0; e < 4; ++e) EXPECT_TRUE(prefs->hasKey(RacerRecord::pathKey(id, e))) << e;

        // Back to the setup screen: the faded transition stores the run, the user best and the record.
        ASSERT_EQ(runner.runScript("click Finish Screen/Setup Button\nuntil-screen Setup Screen 120\n"), 0)
            << out.str();
        std::string record = prefs->getString(id);
        // The search starts past the colon that follows the id, so it finds the end of the name.
        // With the id "Bolt 99__7" that colon is at 10, the search starts at 11 and stops at 18,
        // leaving "Bolt 99__7:Bolt 99".
        EXPECT_EQ(record.substr(0, record.find(':', id.size() + 1)), id + ":Bolt 99")
            << "the first saved race keeps the typed name";
        float best = prefs->getFloat("user_PB_100m");
        EXPECT_LT(best, 12.0f);
        // The local record holds a value, a colon and the racer's name; the part from the colon on
        // is compared, because the time itself varies with the race.
        EXPECT_EQ(prefs->getString("wr_local_100m").substr(prefs->getString("wr_local_100m").find(':')), ":Bolt 99");
        EXPECT_TRUE(prefs->hasKey("UnsentScore 1")) << "offline, the user best waits to be sent";
    }
    // A later start reads the settings and writes none of the defaults.
    prefs->setFloat("Audio Volume", 0.3f);
    prefs->setInt("Camera Gameplay Mode", 5);
    {
        ScriptRunner later(*prefs, 4, out);
        ASSERT_EQ(later.runScript("frames 30\n"), 0);
        EXPECT_TRUE(later.handles().gc->hasInitialSetup);
        // Had the defaults been written again, this would read 0.04, the value the first-run test
        // below expects.
        EXPECT_FLOAT_EQ(prefs->getFloat("Audio Volume"), 0.3f);
        EXPECT_EQ(prefs->getInt("Camera Gameplay Mode"), 5);
    }
}

TEST(ShellFlow, QuittingARaceThenStartingAnotherRunsTheNewField) {
    // Quitting destroys the field; the next start must not reach into the old player.
    auto prefs = engine::PrefStore::openTemporary();
    std::ostringstream out;
    ScriptRunner runner(*prefs, 4, out);
    ASSERT_EQ(runner.runScript(std::string(FIRST_RACE) + "click Finish Screen/Setup Button\nuntil-screen Setup Screen 240\n"), 0)
        << out.str();
    RaceManager& rm = *runner.handles().rm;
    // Several rounds are run so that each start after the first follows a field destroyed by
    // quitting, not one that reached the finish.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(runner.runScript("click Setup Screen/Start Button\nuntil-screen Countdown Screen 240\n"
                                   "frames 400\n"),
                  0)
            << out.str();
        ASSERT_NE(rm.player, nullptr);
        // The race manager keeps its own pointer to the player's animation, which must be set anew
        // with each field; a stale one would point into destroyed objects.
        EXPECT_EQ(rm.playerAnim, rm.player->getComponent<PlayerAnimationV2>()) << "the new field's player";
        ASSERT_EQ(runner.runScript("key 27\nuntil-screen Setup Screen 240\n"), 0) << out.str();
        EXPECT_EQ(rm.playerAnim, nullptr) << "no pointer into the destroyed field";
    }
}

TEST(ShellFlow, QuittingBeforeTheFirstRacerKeepsItAFirstRun) {
    auto prefs = engine::PrefStore::openTemporary();
    std::ostringstream out;
    {
        ScriptRunner first(*prefs, 1, out);
        // No racer is created here, so the setup is not marked as done and the next start still
        // counts as a first run.
        ASSERT_EQ(first.runScript("frames 30\n"), 0);
    }
    // A value unlike the default makes the rewrite visible: 0.5 has to turn back into 0.04.
    prefs->setFloat("Audio Volume", 0.5f);
    {
        ScriptRunner again(*prefs, 1, out);
        ASSERT_EQ(again.runScript("frames 30\n"), 0);
        EXPECT_FALSE(again.handles().gc->hasInitialSetup);
    }
    EXPECT_FLOAT_EQ(prefs->getFloat("Audio Volume"), 0.04f) << "the defaults are written again";
}

TEST(ShellFlow, ReplayRunsEveryFinisherAsAGhostInItsLane) {
    auto prefs = engine::PrefStore::openTemporary();
    std::ostringstream out;
    ScriptRunner runner(*prefs, 6, out);
    ASSERT_EQ(runner.runScript(FIRST_RACE), 0) << out.str();
    RaceManager& rm = *runner.handles().rm;
    // Let the bots finish too.
    ASSERT_EQ(runner.runScript("frames 600\n"), 0);
    // Ids and lanes are copied out before the replay is started, because the replay fills the
    // racer list with ghosts.
    std::vector<std::pair<std::string, int>> lanes;
    for (engine::GameObject* r : rm.racers) {
        auto* att = r->getComponent<PlayerAttributes>();
        // A negative finish time marks a racer that has not finished; it gets no ghost and must
        // not be expected below.
        if (att->finishTime >= 0.0f) lanes.emplace_back(att->id, att->lane);
    }
    ASSERT_EQ(runner.runScript("click Finish Screen/Replay Button\nuntil-screen Countdown Screen 200\nframes 5\n"), 0)
        << out.str();
    EXPECT_EQ(rm.viewMode, RaceManager::VIEW_MODE_REPLAY);
    EXPECT_FLOAT_EQ(runner.world().time().timeScale(), 4.0f) << "the racers settle on their marks fast";
    ASSERT_EQ(rm.racers.size(), lanes.size());
    for (engine::GameObject* r : rm.racers) {
        EXPECT_EQ(r->tag(), "Ghost");
        auto* att = r->getComponent<PlayerAttributes>();
        bool found = false;
        // A ghost carries its finisher's id with "_REPLAY" added, so a racer "X" from lane 3 must
        // come back as "X_REPLAY" in lane 3. Together with the equal sizes above, this rules out a
        // ghost that no finisher accounts for.
        for (auto& [id, lane] : lanes)
            if (att->id == id + "_REPLAY") {
                found = true;
                EXPECT_EQ(att->lane, lane);
            }
        EXPECT_TRUE(found) << att->id;
    }
    // In a replay the player is one of the ghosts, picked by the controller's index into the same
    // list.
    EXPECT_EQ(rm.player, rm.racers[size_t(runner.handles().gc->playerIndex)]);
}

TEST(ShellFlow, TheCreatorsRowsChangeThePreviewRacer) {
    auto prefs = engine::PrefStore::openTemporary();
    std::ostringstream out;
    ScriptRunner runner(*prefs, 2, out);
    ASSERT_EQ(runner.runScript("frames 30\nclick Welcome Window/Start Button\n"
                               "until-screen Character Creator Screen 120\n"),
              0)
        << out.str();
    auto* preview = runner.handles().gc->previewRacer_creation->getComponent<PlayerAttributes>();
    // The number is copied before the click, as the same component is read again afterwards.
    int top = preview->topMeshNumber;
    ASSERT_EQ(runner.runScript("click Character Creator Screen/Row top/Next\n"), 0) << out.str();
    EXPECT_NE(preview->topMeshNumber, top) << "the next top";
    ASSERT_EQ(runner.runScript("click Character Creator Screen/Row shoes/Colour\n"), 0) << out.str();
    EXPECT_TRUE(runner.world().find("Clothing Picker Palette")) << "the clothing palette opens";
}
