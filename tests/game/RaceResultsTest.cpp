// The race HUD texts, finishers on the result sheet, and the score.
#include <gtest/gtest.h>

#include <limits>

#include "engine/prefs/PrefStore.h"
#include "engine/ui/HeadlessFontMetrics.h"
#include "engine/ui/Text.h"
#include "game/race/FinishLineController.h"
#include "game/model/ScoreCalculator.h"
#include "RacerTestWorld.h"

using namespace game;

namespace {

struct RaceFixture : ::testing::Test {
    // The racer owns the world that the manager and the texts are created in, so all of them share
    // one scene.
    sprint_test::RacerTestWorld racer{"Player"};
    RaceManager* rm = nullptr;
    engine::Text* clock = nullptr;
    engine::Text* speed = nullptr;
    engine::Text* sheet = nullptr;
    void SetUp() override {
        engine::World& w = racer.world;
        rm = w.createObject("Race Manager")->addComponent<RaceManager>();
        clock = w.createObject("Clock")->addComponent<engine::Text>();
        speed = w.createObject("Speed")->addComponent<engine::Text>();
        sheet = w.createObject("Results")->addComponent<engine::Text>();
        rm->clockText = clock;
        rm->speedText = speed;
        rm->resultsText = sheet;
        rm->setPlayer(racer.racer);
        rm->viewMode = RaceManager::VIEW_MODE_LIVE;
        rm->raceEvent = RaceManager::RACE_EVENT_100M;
        // The largest float stands for a user without a best, since every real time is below it.
        // The racer's own bests mark the same thing with -1, so the two need different checks.
        rm->userPB_time = 3.4028235e38f;
        rm->wr_time = -1.0f;
        racer.att->racerName = "Mia";
        racer.att->resultColor = "blue";
        racer.att->personalBests->fill(-1.0f);
    }
};

}  // namespace

TEST_F(RaceFixture, ClockAndSpeedometerTexts) {
    struct Case {
        float raceTime;
        const char* clock;
    };
    // The hundredths are cut off, not rounded: 1.239 shows as 1.23. From 60 s on, minutes are
    // split off and the seconds get no leading zero, so 65.5 becomes 1:5.50.
    const Case clocks[] = {{0.0f, "0.00 s"}, {9.05f, "9.05 s"}, {1.239f, "1.23 s"}, {65.5f, "1:5.50"}, {60.0f, "1:0.00"}};
    for (const Case& c : clocks) {
        rm->raceTime = c.raceTime;
        rm->updateSpeedometer();
        EXPECT_EQ(clock->text(), c.clock) << c.raceTime;
    }
    struct Speed {
        float unitsPerSecond;
        const char* text;
    };
    // Two units make a metre, so 20 units/s is 10 m/s or 22.4 mph. A zero after the point is
    // dropped: 10.7305 units/s comes to 12.0 and shows as 12.
    const Speed speeds[] = {{20.0f, "22.4 mph"}, {0.0f, "0 mph"}, {10.7305f, "12 mph"}};
    for (const Speed& s : speeds) {
        racer.anim->speedHoriz = s.unitsPerSecond;
        rm->updateSpeedometer();
        EXPECT_EQ(speed->text(), s.text) << s.unitsPerSecond;
    }
    racer.anim->speedHoriz = 20.0f;
    rm->updateSpeedometer();
    // Green and blue fade with the shown speed over 35 while red stays full, so the text goes from
    // white towards red. At 22.4 mph both are 0.36.
    EXPECT_FLOAT_EQ(speed->color.g, 1.0f - 22.4f / 35.0f);
    EXPECT_FLOAT_EQ(speed->color.b, 1.0f - 22.4f / 35.0f);
    EXPECT_FLOAT_EQ(speed->color.r, 1.0f);
}

TEST_F(RaceFixture, FinishersAreTimedPlacedAndListed) {
    sheet->setText("header");
    // The player: the race clock to three decimals; a first time is a racer and user best.
    rm->raceTime = 10.1234f;
    // The tick count is set apart from the clock on purpose of the check: ticks would give 10.13,
    // so a finish time of 10.123 can only come from the clock. The ticks go into the path length.
    rm->raceTick = 1013;
    rm->addFinisher(racer.racer);
    EXPECT_FLOAT_EQ(racer.att->finishTime, 10.123f);
    EXPECT_EQ(racer.att->pathLength, 1013);
    EXPECT_TRUE(rm->racerPB);
    EXPECT_TRUE(rm->userPB);
    EXPECT_TRUE(rm->playerFinished);
    EXPECT_EQ(racer.att->resultTag, "<color=blue>个人最好</color>");
    // The sheet shows two decimals although the stored time has three. The row is added below the
    // existing text, and the player's is bold.
    EXPECT_EQ(sheet->text(), "header\n <b><color=blue>1</color>  <color=blue>Mia</color>" + std::string(16, ' ') +
                                 "10.12  <color=blue>个人最好</color></b>");

    // A bot: its tick count.
    engine::GameObject* bot = racer.world.instantiate(*racer.racer, nullptr);
    // The copy still carries the player's tag. It must be changed before addFinisher, which times
    // players, bots and ghosts by different rules.
    bot->setTag("Bot");
    bot->getComponent<PlayerAnimationV2>()->finished = false;  // a copy of the finished player
    auto* batt = bot->getComponent<PlayerAttributes>();
    batt->racerName = "玩家";
    batt->resultColor = "#666666";
    // The clock still reads 10.1234, so 9.87 can only come from these 987 ticks at a hundredth of
    // a second each.
    rm->raceTick = 987;
    rm->addFinisher(bot);
    EXPECT_FLOAT_EQ(batt->finishTime, 9.87f);
    // Places follow the order of crossing: the bot is second even though its 9.87 is faster than
    // the player's 10.123. Its row is not bold.
    EXPECT_NE(sheet->text().find("\n 2  <color=#666666>玩家</color>"), std::string::npos);

    // A ghost: its stored best, whenever it crosses.
    engine::GameObject* ghost = racer.world.instantiate(*racer.racer, nullptr);
    ghost->setTag("Ghost");
    ghost->getComponent<PlayerAnimationV2>()->finished = false;
    auto* gatt = ghost->getComponent<PlayerAttributes>();
    (*gatt->personalBests)[RaceManager::RACE_EVENT_100M] = 9.95f;
    // The tick count would give 14.00, so the expected 9.95 shows that the stored best wins over
    // the crossing.
    rm->raceTick = 1400;
    rm->addFinisher(ghost);
    EXPECT_FLOAT_EQ(gatt->finishTime, 9.95f);
    EXPECT_EQ(rm->racersFinished, 3);

    // Every finisher has left the race: crossing again a lap later lists and counts nobody.
    for (engine::GameObject* r : {racer.racer, bot, ghost})
        EXPECT_TRUE(r->getComponent<PlayerAnimationV2>()->finished) << r->tag();
    const std::string listed = sheet->text();
    // Clock and ticks are moved on so that a second timing would change the finish times checked
    // below.
    rm->raceTick = 7000;
    rm->raceTime = 70.0f;
    for (engine::GameObject* r : {bot, ghost, racer.racer}) rm->addFinisher(r);
    EXPECT_EQ(rm->racersFinished, 3);
    EXPECT_EQ(sheet->text(), listed);
    EXPECT_FLOAT_EQ(batt->finishTime, 9.87f);
    EXPECT_FLOAT_EQ(racer.att->finishTime, 10.123f);
}

TEST_F(RaceFixture, ARacerBestThatIsNotAUserBestHasNoTag) {
    (*racer.att->personalBests)[RaceManager::RACE_EVENT_100M] = 11.0f;
    // The time of 10.7 lies between the racer's 11.0 and the user's 10.5, so it beats the first
    // and not the second, and the tag follows the user's best.
    rm->userPB_time = 10.5f;
    rm->raceTime = 10.7f;
    rm->addFinisher(racer.racer);
    EXPECT_TRUE(rm->racerPB);
    EXPECT_FALSE(rm->userPB);
    EXPECT_EQ(racer.att->resultTag, "");
}

TEST(ScoreCalculator, ScoresOfTheEventTables) {
    struct Case {
        std::array<float, 4> times;
        int score;
    };
    // Each slot is one event and the total is their sum: 939 + 1206 + 1220 + 1180 = 4545. A
    // negative time means no run, while 0.0 is scored as a time. A slow time such as 11.0 in the
    // first slot bottoms out at 0.
    const Case cases[] = {
        {{7.0f, -1, -1, -1}, 939},   {{-1, 10.0f, -1, -1}, 1206}, {{-1, -1, 20.0f, -1}, 1220},
        {{-1, -1, -1, 45.0f}, 1180}, {{7.0f, 10.0f, 20.0f, 45.0f}, 4545}, {{11.0f, -1, -1, -1}, 0},
        {{0.0f, -1, -1, -1}, 7854},  {{-1, -1, -1, -1}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ScoreCalculator::calculateScore(c.times), c.score);
}

TEST(ScoreCalculator, ATimeThatIsNoNumberScoresNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // A NaN drops only its own event; the 10.0 beside it still scores its full 1206.
    EXPECT_EQ(ScoreCalculator::calculateScore({nan, 10.0f, -1, -1}), 1206);
    EXPECT_EQ(ScoreCalculator::calculateScore({-1, inf, -inf, nan}), 0);
    // A damaged user best in the store counts as none.
    auto store = engine::PrefStore::openTemporary();
    ASSERT_TRUE(store);
    store->setFloat("user_PB_60m", nan);
    store->setFloat("user_PB_100m", 10.0f);
    // The events that were never stored add nothing either, so the 100 m alone makes the score.
    EXPECT_EQ(ScoreCalculator::calculateScore_user(*store), 1206);
}

TEST(RaceDifficulty, FollowsTheUsersBest) {
    struct Case {
        int event;
        float best;
        float difficulty;
    };
    // For the 100 m the value is 9.8 over the best, held between 0.65 and 1: 9.5 gives 1.03 and is
    // capped, 16 gives 0.61 and is raised. The 400 m case comes out at 0.825 instead, and an
    // unknown event gives 0.
    const Case cases[] = {
        {RaceManager::RACE_EVENT_100M, 3.4028235e38f, 0.65f}, {RaceManager::RACE_EVENT_100M, 9.5f, 1.0f},
        {RaceManager::RACE_EVENT_100M, 12.0f, 9.8f / 12.0f},  {RaceManager::RACE_EVENT_100M, 16.0f, 0.65f},
        {RaceManager::RACE_EVENT_60M, 6.45f, 1.0f},            {RaceManager::RACE_EVENT_400M, 100.0f, 0.825f},
        {7, 10.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(RaceManager::calculateDifficulty(c.event, c.best), c.difficulty);
}

TEST_F(RaceFixture, TheSheetsTimesLineUpInItsMonospaceFaceForAnyScript) {
    // Padding counts display columns: a wide character takes two, as the sheet's face draws it.
    engine::Text& face = *sheet;
    face.monospace = true;
    engine::HeadlessFontMetrics metrics;
    const char* names[] = {"Mia", "玩家", "Ana María", "短跑之王小明"};
    // The first name sets the width and the later ones are compared with it; -1 marks that none
    // has been measured yet.
    float timeEnd = -1.0f;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The sheet is emptied so that it holds one row at a time. The place still counts up from
        // 1 to 4, but stays one digit wide and does not shift the column.
        sheet->setText("");
        engine::GameObject* r = racer.world.instantiate(*racer.racer, nullptr);
        r->setTag("Bot");
        auto* a = r->getComponent<PlayerAttributes>();
        a->racerName = name;
        a->resultColor = "#666666";
        rm->raceTick = 1111;
        rm->addFinisher(r);
        // The width of the line up to the end of its time, in the sheet's face.
        const std::string line = face.plainText();
        // The 5 is the length of the time text. Positions are in bytes, and the cut falls right
        // after an ASCII digit, so no multi-byte character of a name is split.
        const size_t end = line.find("11.11") + 5;
        engine::Text upTo;
        upTo.monospace = true;
        upTo.setText(line.substr(0, end));
        // Every row is measured at the same default font size, so only the padding can make the
        // widths differ.
        const float w = metrics.measure(upTo.runs(), upTo.fontSize).x;
        if (timeEnd < 0.0f) timeEnd = w;
        EXPECT_FLOAT_EQ(w, timeEnd) << "the time column ends at one place";
    }
}
