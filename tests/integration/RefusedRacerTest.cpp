// A stored racer whose record or run is refused never starts a race: the user is told
// why, the list shows it as damaged, and it can still be deleted.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/menus/SelectionButtonScript.h"
#include "game/menus/SelectionListScript.h"
#include "game/race/RaceManager.h"
#include "FirstRaceScript.h"
#include "game/scene/ScriptRunner.h"
#include "game/shell/GlobalController.h"
#include "game/shell/NotificationBlipController.h"
#include "game/model/RacerRecord.h"

using namespace game;

namespace {

const char* const FIRST_RACE = testscripts::FIRST_RACE_TO_SETUP;

// Each row is one way to spoil a stored racer. The edit goes straight into the store, between the
// runner that saved the racer and the one that must refuse it.
struct Damage {
    const char* name;
    std::function<void(engine::PrefStore&, const std::string& id)> apply;
    const char* reason;  ///< part of what the user is told
};

}  // namespace

TEST(RefusedRacer, IsNeverLaunchedTheUserSeesWhyAndTheListShowsItDamaged) {
    const Damage table[] = {
        {"run with a NaN speed",
         [](engine::PrefStore& s, const std::string& id) {
             std::string p = s.getString(RacerRecord::pathKey(id, 1));
             // This finds the start of the third colon-separated field, just past the second
             // colon. In a string shaped like "a:b:1,2,3" that is index 4, and replacing up to the
             // next comma gives "a:b:NAN,2,3". The number of entries stays the same, so only the
             // value itself can be refused.
             const size_t list = p.find(':', p.find(':') + 1) + 1;
             s.setString(RacerRecord::pathKey(id, 1), p.substr(0, list) + "NAN" + p.substr(p.find(',', list)));
         },
         "entry 0 of list velMagPath"},
        {"missing run",
         [](engine::PrefStore& s, const std::string& id) { s.deleteKey(RacerRecord::pathKey(id, 1)); },
         "no path string"},
        {"short record",
         [](engine::PrefStore& s, const std::string& id) {
             const std::string r = s.getString(id);
             // Cutting at the last colon drops exactly one field, as "a:b:c" becomes "a:b", so the
             // record is refused for its count of values.
             s.setString(id, r.substr(0, r.rfind(':')));
         },
         "63 values"},
    };
    for (const Damage& d : table) {
        SCOPED_TRACE(d.name);
        // A fresh store for each row keeps one kind of damage from reaching the next.
        auto prefs = engine::PrefStore::openTemporary();
        std::string id;
        {
            std::ostringstream out;
            // The inner scope ends this runner before the store is damaged, so the second runner
            // has to read the racer back from the edited store.
            ScriptRunner runner(*prefs, 5, out);
            ASSERT_EQ(runner.runScript(FIRST_RACE), 0) << out.str();
        }
        const auto ids = RacerRecord::readIdList(*prefs, RacerRecord::PLAYABLE_RACER_IDS);
        // Later steps rely on there being exactly one racer: ids[0] is read next, and the start
        // control must have no healthy racer to fall back on.
        ASSERT_EQ(ids.size(), 1u);
        id = ids[0];
        d.apply(*prefs, id);

        std::ostringstream out;
        ScriptRunner runner(*prefs, 6, out);
        GlobalController& gc = *runner.handles().gc;
        ASSERT_EQ(runner.runScript("frames 30\nclick Welcome Window/Start Button\nuntil-screen Setup Screen 200\n"
                                   "frames 300\n"),
                  0)
            << out.str();
        // The start control is pressed with the damaged racer as the only one.
        ASSERT_EQ(runner.runScript("click Setup Screen/Start Button\nframes 120\n"), 0) << out.str();
        EXPECT_EQ(gc.currentScreen, "Setup Screen") << "the launch is called off";
        EXPECT_EQ(gc.raceManager->player, nullptr) << "no race runs without its player";
        // The notice stays empty if the controller or its text is missing, so the checks below
        // fail instead of following a null pointer.
        std::string notice;
        if (gc.notificationBlipController && gc.notificationBlipController->text)
            notice = gc.notificationBlipController->text->text();
        // A match at position 0 means the notice opens with the fixed text; the particular reason
        // may stand anywhere in it.
        EXPECT_EQ(notice.rfind(GlobalController::RACER_DAMAGED_TEXT, 0), 0u) << notice;
        EXPECT_NE(notice.find(d.reason), std::string::npos) << notice;

        engine::GameObject* button = gc.playerSelectButtonList->getButton(id);
        ASSERT_NE(button, nullptr);
        auto* sb = button->getComponent<SelectionButtonScript>();
        EXPECT_TRUE(sb->damaged);
        EXPECT_FALSE(sb->selected);
        auto* time = button->findChild("TimeText")->getComponent<engine::Text>();
        EXPECT_EQ(time->text(), SelectionButtonScript::DAMAGED_TEXT);
        // The only racer of the list, and still deletable because it is damaged.
        sb->showDeleteDialog();
        // The dialog was opened by a direct call, not a click, so some frames run before its
        // button is pressed.
        runner.runScript("frames 10\n");
        ASSERT_EQ(runner.runScript("click Delete Dialog/Confirm Button\nframes 30\n"), 0) << out.str();
        EXPECT_EQ(gc.playerSelectButtonList->getButton(id), nullptr);
        // The deletion must reach the stored id list as well as the button on screen.
        EXPECT_TRUE(RacerRecord::readIdList(*prefs, RacerRecord::PLAYABLE_RACER_IDS).empty());
    }
}
