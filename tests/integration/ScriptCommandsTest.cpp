// The script commands come from one table: every listed command runs, each refuses a
// malformed line with its own message, and the list is laid out as the help shows it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "game/scene/ScriptRunner.h"

namespace {

/// The command word of each line of the list, checking the layout on the way.
std::vector<std::string> listedNames() {
    // Names start at index 2 and the help at index 29, so index 28 must be a space, and a length
    // above 29 means there is at least one character of help.
    std::istringstream in(game::ScriptRunner::commandList());
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        EXPECT_EQ(line.rfind("  ", 0), 0u) << line;
        EXPECT_GT(line.size(), 29u) << line;
        EXPECT_NE(line[2], ' ') << line;
        EXPECT_EQ(line[28], ' ') << "the help starts at column 30: " << line;
        // The name ends at the first space after index 2. For "frames" that space is at index 8,
        // so 8 - 2 = 6 characters are taken.
        names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
}

}  // namespace

TEST(ScriptCommands, EveryListedCommandIsRunAndNoOtherIs) {
    const std::vector<std::string> names = listedNames();
    // The count is fixed by hand, so adding or removing a command means changing it here.
    ASSERT_EQ(names.size(), 22u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a name listed twice";
    auto prefs = engine::PrefStore::openTemporary();
    std::ostringstream out;
    game::ScriptRunner runner(*prefs, 3, out);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const size_t mark = out.str().size();
        // The result is ignored on purpose: a bare name may well fail for want of arguments. Only
        // the "unknown command" answer would show that a listed name has no handler.
        runner.run(name);
        EXPECT_EQ(out.str().find("unknown command", mark), std::string::npos) << out.str().substr(mark);
    }
    // These near misses show that a name must match as a whole word and in its exact case. The
    // error quotes just the first word, so "framesx 2" is reported as "framesx".
    for (const char* line : {"jump", "Frames 1", "print-screens", "framesx 2"}) {
        SCOPED_TRACE(line);
        const size_t mark = out.str().size();
        EXPECT_FALSE(runner.run(line));
        EXPECT_EQ(out.str().substr(mark), "error: unknown command " + std::string(line).substr(0, std::string(line).find(' ')) + "\n");
    }
    // Blank lines and comments are no commands and no failures.
    const size_t mark = out.str().size();
    EXPECT_TRUE(runner.run(""));
    // A line holding just spaces and a carriage return, as a script with Windows line ends may
    // have, counts as blank.
    EXPECT_TRUE(runner.run("   \r"));
    EXPECT_TRUE(runner.run("# frames x"));
    EXPECT_EQ(out.str().size(), mark);
}

TEST(ScriptCommands, MalformedLinesFailWithTheirCommandsMessage) {
    auto prefs = engine::PrefStore::openTemporary();
    std::ostringstream out;
    game::ScriptRunner runner(*prefs, 3, out);
    // Some rows are well formed but name nothing that exists. In "until-screen Setup Screen x" the
    // last word is taken as the count, because screen names contain spaces, so just MAXFRAMES is
    // complained of. A bad screenshot size is refused before the question of whether screenshots
    // can be taken at all, which is why the last row needs a valid line.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"frames", "frames needs a count"},
        {"frames -1", "frames needs a count"},
        {"click-at 10", "click-at needs X Y"},
        {"touch-hold 10 10 0", "touch-hold needs X Y FRAMES"},
        {"key", "key needs a key code"},
        {"key-up 0", "key-up needs a key code"},
        {"pad", "pad needs a button name"},
        {"pad a 0", "pad needs FRAMES of at least 1"},
        {"pad lefttrigger+", "pad: triggers take no sign"},
        {"hold X 4", "hold needs R|L and frames"},
        {"rhythm 0 1 1", "rhythm needs HOLD GAP FRAMES"},
        {"until-screen Setup", "until-screen needs NAME MAXFRAMES"},
        {"until-screen Setup Screen x", "until-screen needs MAXFRAMES"},
        {"until-sent 1", "until-sent needs EVENT MAXFRAMES"},
        {"print No Such", "no object No Such"},
        {"print-centre No Such", "no object No Such"},
        {"hover No Such", "no shown control No Such"},
        {"type No Such hello", "no input field in: No Such hello"},
        {"screenshot", "screenshot needs a file"},
        {"screenshot a.png 8 8", "screenshot size must be WIDTH HEIGHT between 16 and 4096"},
        {"screenshot a.png 64", "screenshot size must be WIDTH HEIGHT between 16 and 4096"},
        {"screenshot a.png", "this build cannot take screenshots"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t mark = out.str().size();
        EXPECT_FALSE(runner.run(c.line));
        // Comparing all the new output, not searching in it, also proves that a refused line
        // prints one error and nothing else.
        EXPECT_EQ(out.str().substr(mark), "error: " + std::string(c.error) + "\n");
    }
    // The lines that print answer on the stream.
    const size_t mark = out.str().size();
    EXPECT_TRUE(runner.run("print-key no such key"));
    EXPECT_TRUE(runner.run("print-tooltip"));
    // The second newline is the empty line that print-tooltip writes when no tooltip is shown.
    EXPECT_EQ(out.str().substr(mark), "(absent)\n\n");
}
