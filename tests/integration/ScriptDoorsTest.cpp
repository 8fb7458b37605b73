// The script language presses as a player does: a click that something else would take,
// or that lands on a hidden or locked control, fails and says why.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "game/scene/ScriptRunner.h"

namespace {

struct Case {
    const char* line;
    const char* says;  ///< a part of the failure message
};

}  // namespace

TEST(ScriptDoors, PressesThatWouldNotReachTheControlFailNamingWhy) {
    auto prefs = engine::PrefStore::openTemporary();
    std::ostringstream out;
    game::ScriptRunner runner(*prefs, 3, out);
    ASSERT_TRUE(runner.run("until-screen Empty Screen 120")) << out.str();
    ASSERT_TRUE(runner.run("click Welcome Window/Help Button")) << out.str();
    const Case cases[] = {
        {"click Welcome Window/Start Button", "went to Canvas/Help Window"},  // the open card covers it
        {"click Setup Screen/Start Button", "is hidden"},
        {"click Nowhere/Button", "no control"},
        {"pad jump", "no controller button"},
        {"pad leftx", "needs a direction"},
        {"touch-hold 10 10", "needs X Y FRAMES"},
        {"key-down 0", "needs a key code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t mark = out.str().size();
        EXPECT_FALSE(runner.run(c.line));
        EXPECT_NE(out.str().find(c.says, mark), std::string::npos) << out.str().substr(mark);
    }
    // The card's own close is reachable; then the start behind it is.
    ASSERT_TRUE(runner.run("click Help Window/Close Button")) << out.str();
    ASSERT_TRUE(runner.run("click Welcome Window/Start Button")) << out.str();
    // Half-way through the fade the creator shows under the fading panel, which takes the press.
    ASSERT_TRUE(runner.run("frames 12"));
    const size_t mark = out.str().size();
    EXPECT_FALSE(runner.run("click Character Creator Screen/Confirm Button"));
    EXPECT_NE(out.str().find("Transition Screen", mark), std::string::npos) << out.str().substr(mark);
    ASSERT_TRUE(runner.run("until-screen Character Creator Screen 120")) << out.str();
    ASSERT_TRUE(runner.run("click Character Creator Screen/Confirm Button")) << out.str();
}
