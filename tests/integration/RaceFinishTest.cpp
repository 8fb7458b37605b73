// The end of a live race: a restart right after the line, the frozen clock, finishers.
#include <gtest/gtest.h>

#include "LiveRace.h"
#include "engine/core/NumberFormat.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/model/RacerRecord.h"
#include "game/model/RecordsBook.h"

using sprint_test::LiveRace;

TEST(RaceFinish, ARestartAroundTheLineKeepsTheBestAndTheGhost) {
    // The same race run again with R down one frame before the finish is registered, in
    // that frame and one frame after (then the sheet is up and its restart button is used).
    // The next race is set up only after the finished run has been stored.
    constexpr int EVENT = game::RaceManager::RACE_EVENT_60M;
    int finishFrame = 0;
    {
        LiveRace race(EVENT, 7, 1, game::RhythmPlayer(11, 5));
        while (finishFrame < 60 * 40 && !race.playerFinished()) {
            race.frame();
            ++finishFrame;
        }
        ASSERT_TRUE(race.playerFinished());
    }
    for (int late = -1; late <= 1; ++late) {
        SCOPED_TRACE(late);
        LiveRace race(EVENT, 7, 1, game::RhythmPlayer(11, 5));
        for (int f = 0; f < finishFrame - 1 + late; ++f) race.frame();
        ASSERT_FALSE(race.playerFinished() && late < 1);
        const std::string id = race.rm().playerAtt->id;
        race.world->input().queueKeyTap(engine::KeyCode::R);
        race.frame();
        race.frame();
        if (race.h.gc->FinishScreenActive) {
            engine::GameObject* restart = race.h.gc->FinishScreen->findChild("Restart Button");
            ASSERT_TRUE(restart && engine::UiSystem::of(*race.world).clickButton(restart));
        }
        ASSERT_TRUE(race.until([&] { return race.rm().raceStatus == game::RaceManager::STATUS_SET; }, 20.0f));
        EXPECT_EQ(race.rm().racersFinished, 0) << "the next race";
        EXPECT_LT(game::RecordsBook::getUserPB(*race.prefs, EVENT), 12.0f) << "the user best is stored";
        EXPECT_TRUE(race.prefs->hasKey(game::RacerRecord::pathKey(id, EVENT))) << "the ghost is stored";
    }
}

TEST(RaceFinish, TheClockStopsOnThePlayersTimeLiveAndInTheReplay) {
    struct Case {
        int event, hold, gap;
    };
    const Case cases[] = {{game::RaceManager::RACE_EVENT_60M, 11, 5}, {game::RaceManager::RACE_EVENT_100M, 10, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        LiveRace race(c.event, 3, 2, game::RhythmPlayer(c.hold, c.gap));
        ASSERT_TRUE(race.until([&] { return race.playerFinished(); }, 40.0f));
        const float t = race.rm().playerAtt->finishTime;
        const std::string shown = engine::formatFixed(t, 2);
        race.until([] { return false; }, 1.0f);
        EXPECT_EQ(race.rm().clockText->text(), shown + " s");
        EXPECT_NE(race.rm().resultsText->text().find(shown), std::string::npos) << "the sheet has the same time";

        engine::GameObject* replay = race.h.gc->FinishScreen->findChild("Replay Button");
        ASSERT_TRUE(replay && engine::UiSystem::of(*race.world).clickButton(replay));
        ASSERT_TRUE(race.until([&] { return race.rm().viewMode == game::RaceManager::VIEW_MODE_REPLAY &&
                                            race.rm().raceStatus == game::RaceManager::STATUS_GO; },
                               20.0f));
        ASSERT_TRUE(race.until([&] { return race.playerFinished(); }, 40.0f));
        race.until([] { return false; }, 1.0f);
        EXPECT_EQ(race.rm().clockText->text(), shown + " s") << "the replay stops on the same time";
    }
}
