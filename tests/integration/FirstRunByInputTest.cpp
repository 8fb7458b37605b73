// The first run played as three players would: by pointer and touch only, by keyboard
// only, by game controller only. Every input goes through the script's routed commands,
// so a panel or card that takes a press, or a screen without a way through for a device,
// fails here as it would in the window.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "engine/input/KeyCode.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "game/camera/CameraController.h"
#include "game/race/RaceManager.h"
#include "game/scene/ScriptRunner.h"
#include "game/shell/GlobalController.h"
#include "game/model/RacerRecord.h"

using game::GlobalController;
using game::RacerRecord;
using game::ScriptRunner;

namespace {

constexpr int LEFT = engine::KeyCode::LEFT_ARROW, RIGHT = engine::KeyCode::RIGHT_ARROW;
constexpr int LEFT_SHIFT = 304;

/// One player on a fresh store, driving the game through script lines only.
class Player {
public:
    Player() : prefs(engine::PrefStore::openTemporary()), runner(*prefs, 4, out) {}

    /// Runs one line; false (with the runner's message in the test log) when it failed.
    bool go(const std::string& line) {
        const size_t mark = out.str().size();
        if (runner.run(line)) return true;
        ADD_FAILURE() << line << ": " << out.str().substr(mark);
        return false;
    }
    bool until(const std::string& screen, int frames) { return go("until-screen " + screen + " " + std::to_string(frames)); }
    GlobalController& gc() { return *runner.handles().gc; }
    game::RaceManager& rm() { return *runner.handles().rm; }
    engine::FocusNavigator& focus() { return *runner.world().findObjectOfType<engine::FocusNavigator>(); }
    std::string focusedName() {
        engine::GameObject* f = focus().focused();
        return f && focus().showing() ? f->name() : std::string("(no focus)");
    }
    bool shown(const std::string& path) { return runner.world().find(path) != nullptr; }
    engine::Vec2 centreOf(const std::string& path) {
        engine::GameObject* o = runner.world().find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? engine::UiSystem::of(runner.world()).pointerCenterOf(*o) : engine::Vec2(0.0f);
    }
    /// From the gun, runs the race with `stride` (one leg's press and the pause after it)
    /// until the finish screen shows.
    bool raceToFinish(const std::function<bool(bool left)>& stride) {
        // A press in the gun's own tick is a false start: a reaction first.
        if (!go("frames 12")) return false;
        for (int i = 0; i < 400 && gc().currentScreen != "Finish Screen"; ++i)
            if (!stride(i % 2 == 0)) return false;
        return until("Finish Screen", 900);
    }
    /// The best, the racer's ghost and the leaderboard package of the 100m are stored.
    void expectRunStored(const std::string& who) {
        SCOPED_TRACE(who);
        EXPECT_LT(prefs->getFloat("user_PB_100m", GlobalController::NO_TIME), 20.0f) << "the user best";
        const std::vector<std::string> players = RacerRecord::readIdList(*prefs, RacerRecord::PLAYABLE_RACER_IDS);
        const std::vector<std::string> ghosts = RacerRecord::readIdList(*prefs, RacerRecord::SAVED_RACER_IDS);
        ASSERT_EQ(players.size(), 1u);
        ASSERT_EQ(ghosts.size(), 1u) << "the run stored as a ghost";
        EXPECT_EQ(ghosts[0], players[0]);
        EXPECT_TRUE(prefs->hasKey(RacerRecord::pathKey(ghosts[0], game::RaceManager::RACE_EVENT_100M)));
        EXPECT_TRUE(prefs->hasKey("UnsentScore 1")) << "offline, the package waits to be sent";
    }

    std::unique_ptr<engine::PrefStore> prefs;
    std::ostringstream out;
    ScriptRunner runner;
};

}  // namespace

TEST(FirstRunByInput, PointerAndTouchOnly) {
    Player p;
    ASSERT_TRUE(p.until("Empty Screen", 120));
    ASSERT_TRUE(p.go("click Welcome Window/Start Button") && p.until("Character Creator Screen", 120));
    // The name: the field's own "选手 1" would do; a pointer player clicks into it first and keeps it.
    ASSERT_TRUE(p.go("click Character Creator Screen/Name Input"));
    EXPECT_TRUE(p.runner.world().find("Character Creator Screen/Name Input")->getComponent<engine::InputField>()->isFocused());
    ASSERT_TRUE(p.go("click Character Creator Screen/Confirm Button") && p.until("Countdown Screen", 240));
    // The first-race tip is a card: the run buttons behind it take no touch until it closes.
    ASSERT_TRUE(p.shown("Tips Window"));
    const engine::Vec2 l = p.centreOf("Race UI/L"), r = p.centreOf("Race UI/R");
    EXPECT_EQ(engine::UiSystem::of(p.runner.world()).pressBlocker(*p.runner.world().find("Race UI/L")).rfind("the press", 0), 0u);
    ASSERT_TRUE(p.go("click Tips Window/Close Button"));
    EXPECT_FALSE(p.shown("Tips Window"));
    ASSERT_TRUE(p.until("Race Screen", 900));

    // The race on the on-screen run buttons, by touch.
    auto touch = [&](bool left) {
        const engine::Vec2 at = left ? l : r;
        return p.go("touch-hold " + std::to_string(at.x) + " " + std::to_string(at.y) + " 10") && p.go("frames 5");
    };
    ASSERT_TRUE(p.raceToFinish(touch));
    // The unlock card over the sheet takes the sheet's presses until its "好的".
    ASSERT_TRUE(p.shown("Unlock Window")) << "a first best ranks up";
    EXPECT_FALSE(p.runner.run("click Finish Screen/Restart Button")) << "the card covers the sheet";
    EXPECT_NE(p.out.str().find("Unlock Window Backdrop"), std::string::npos) << p.out.str();
    ASSERT_TRUE(p.go("click Unlock Window/Close Button"));

    // Restart: its faded transition leaves the sheet and stores the run.
    EXPECT_FALSE(p.shown("Race UI/Camera Button")) << "a live race has no camera button";
    ASSERT_TRUE(p.go("click Finish Screen/Restart Button") && p.until("Countdown Screen", 240));
    p.expectRunStored("after restart");
    ASSERT_TRUE(p.until("Race Screen", 900));
    ASSERT_TRUE(p.raceToFinish(touch));
    if (p.shown("Unlock Window")) {
        ASSERT_TRUE(p.go("click Unlock Window/Close Button"));
    }
    // Replay, then back to setup from the replay's sheet.
    ASSERT_TRUE(p.go("click Finish Screen/Replay Button") && p.until("Countdown Screen", 240));
    EXPECT_FALSE(p.shown("Unlock Window"));
    // The replay's camera control is on screen: a press cycles the camera.
    ASSERT_TRUE(p.until("Race Screen", 900));
    const int mode = p.runner.handles().camera->mode;
    ASSERT_TRUE(p.go("click Race UI/Camera Button"));
    EXPECT_NE(p.runner.handles().camera->mode, mode);
    ASSERT_TRUE(p.until("Finish Screen", 2400));
    EXPECT_FALSE(p.shown("Race UI/Camera Button"));
    ASSERT_TRUE(p.go("click Finish Screen/Setup Button") && p.until("Setup Screen", 240));
    p.expectRunStored("back on setup");
}

TEST(FirstRunByInput, KeyboardOnly) {
    Player p;
    ASSERT_TRUE(p.until("Empty Screen", 120));
    // The first key shows the focus, the next presses.
    ASSERT_TRUE(p.go("key 13"));
    ASSERT_EQ(p.focusedName(), "Start Button");
    ASSERT_TRUE(p.go("key 13") && p.until("Character Creator Screen", 120));
    // The name: into the field, the given name erased, "林飞" typed, Return ends the edit.
    ASSERT_EQ(p.focusedName(), "Name Input");
    ASSERT_TRUE(p.go("key 13"));
    auto* field = p.runner.world().find("Character Creator Screen/Name Input")->getComponent<engine::InputField>();
    ASSERT_TRUE(field->isFocused());
    for (int i = 0; i < 8 && !field->text().empty(); ++i) ASSERT_TRUE(p.go("key 8") && p.go("frames 1"));
    ASSERT_EQ(field->text(), "");
    ASSERT_TRUE(p.go("text 林飞") && p.go("key 13"));
    EXPECT_FALSE(field->isFocused());
    // Shift+Tab wraps from the first control to the last: Confirm.
    ASSERT_TRUE(p.go("key-down " + std::to_string(LEFT_SHIFT)) && p.go("key 9") &&
                p.go("key-up " + std::to_string(LEFT_SHIFT)));
    ASSERT_EQ(p.focusedName(), "Confirm Button");
    ASSERT_TRUE(p.go("key 13") && p.until("Countdown Screen", 240));
    // The tip's close takes the focus; Escape closes the card (and quits nothing).
    ASSERT_EQ(p.focusedName(), "Close Button");
    ASSERT_TRUE(p.go("key 27"));
    EXPECT_FALSE(p.shown("Tips Window"));
    EXPECT_EQ(p.gc().currentScreen, "Countdown Screen");
    ASSERT_TRUE(p.until("Race Screen", 900));

    auto keys = [&](bool left) {
        const std::string code = std::to_string(left ? LEFT : RIGHT);
        return p.go("key-down " + code) && p.go("frames 9") && p.go("key-up " + code) && p.go("frames 5");
    };
    ASSERT_TRUE(p.raceToFinish(keys));
    ASSERT_TRUE(p.shown("Unlock Window"));
    EXPECT_EQ(p.focusedName(), "Close Button");
    // R while the card is up restarts nothing: the card takes the keys.
    ASSERT_TRUE(p.go("key 114"));
    EXPECT_EQ(p.gc().currentScreen, "Finish Screen");
    ASSERT_TRUE(p.go("key 13"));
    EXPECT_FALSE(p.shown("Unlock Window"));
    // R restarts once the sheet is up, and the restart stores the run.
    ASSERT_TRUE(p.go("frames 20") && p.go("key 114") && p.until("Countdown Screen", 240));
    p.expectRunStored("after R");
    ASSERT_TRUE(p.until("Race Screen", 900));
    ASSERT_TRUE(p.raceToFinish(keys));
    if (p.shown("Unlock Window")) {
        ASSERT_TRUE(p.go("key 27"));
    }
    EXPECT_FALSE(p.shown("Unlock Window"));
    // Escape goes to setup once the sheet is up.
    ASSERT_TRUE(p.go("frames 20") && p.go("key 27") && p.until("Setup Screen", 240));
    p.expectRunStored("back on setup");
    const std::vector<std::string> ids = RacerRecord::readIdList(*p.prefs, RacerRecord::PLAYABLE_RACER_IDS);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].rfind("林飞_", 0), 0u) << "the typed name survives: " << ids[0];
}

TEST(FirstRunByInput, GameControllerOnly) {
    Player p;
    ASSERT_TRUE(p.until("Empty Screen", 120));
    // Start presses the welcome's start.
    ASSERT_TRUE(p.go("pad start") && p.until("Character Creator Screen", 120));
    // The given name stands; the D-pad and the stick walk down to Confirm.
    ASSERT_TRUE(p.go("pad a"));
    ASSERT_EQ(p.focusedName(), "Name Input");
    for (int i = 0; i < 16 && p.focusedName() != "Confirm Button"; ++i)
        ASSERT_TRUE(p.go(i % 2 ? "pad dpdown" : "pad lefty+"));
    ASSERT_EQ(p.focusedName(), "Confirm Button");
    ASSERT_TRUE(p.go("pad a") && p.until("Countdown Screen", 240));
    ASSERT_EQ(p.focusedName(), "Close Button");
    ASSERT_TRUE(p.go("pad a"));
    EXPECT_FALSE(p.shown("Tips Window"));
    ASSERT_TRUE(p.until("Race Screen", 900));

    // Shoulders for one lap of strides, triggers for the next.
    int strides = 0;
    auto pads = [&](bool left) {
        const bool triggers = (strides++ / 8) % 2 == 1;
        const std::string button = std::string(left ? "left" : "right") + (triggers ? "trigger" : "shoulder");
        return p.go("pad " + button + " 9") && p.go("frames 4");
    };
    ASSERT_TRUE(p.raceToFinish(pads));
    ASSERT_TRUE(p.shown("Unlock Window"));
    ASSERT_TRUE(p.go("pad b"));
    EXPECT_FALSE(p.shown("Unlock Window")) << "B closes the card first";
    EXPECT_EQ(p.gc().currentScreen, "Finish Screen");
    ASSERT_TRUE(p.go("frames 20") && p.go("pad b") && p.until("Setup Screen", 240));
    p.expectRunStored("back on setup");
    // Start starts the race from the setup screen; B quits it.
    ASSERT_TRUE(p.go("pad start") && p.until("Countdown Screen", 240));
    ASSERT_TRUE(p.go("frames 60") && p.go("pad b") && p.until("Setup Screen", 240));
}
