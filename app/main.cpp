/*
 * Turns the command line into a headless race, a scripted run or the game in its window, and hands
 * back that run's exit code. A leading word selects a command, which receives the untouched
 * arguments; anything else is parsed here into the window's options. Bad usage ends with 2 before
 * any window opens, and a machine without a display falls back to a headless race.
 */
#include <cstdio>
#include <string>

#include "Args.h"
#include "DataDir.h"
#include "HelpText.h"
#include "RaceCommand.h"
#include "ScriptCommand.h"
#include "WindowedGame.h"
#include "game/assets/GameData.h"

namespace {

int help() {
    std::fputs(HelpText::program(), stdout);
    return 0;
}

int usageError(const std::string& why) {
    std::fprintf(stderr, "sprint: %s\nTry 'sprint --help' for more information.\n", why.c_str());
    return 2;
}

// The exit code becomes that of the substitute race, so NO_DISPLAY never reaches the caller of the
// program.
int noDisplay() {
    std::puts(
        "sprint: there is no display here to open the game's window on.\n"
        "\n"
        "To play, run it where a desktop is running, or under a virtual display:\n"
        "    xvfb-run -s '-screen 0 1280x720x24' ./sprint\n"
        "Without any display you can still:\n"
        "    sprint race --event 100m --bots 7    run a race headless and print the result\n"
        "    sprint script FILE                   drive the game from a script (with screenshot FILE.png)\n"
        "\n"
        "Meanwhile, here is a headless 100m race:\n");
    // The arguments need writable arrays because argv is not const; the closing null imitates a
    // real argv and is left out of the count of 2.
    char a0[] = "sprint", a1[] = "race";
    char* fake[] = {a0, a1, nullptr};
    const int rc = runRaceCommand(2, fake);
    return rc == 0 ? 0 : rc;
}

int play(int argc, char** argv) {
    Args args(argc, argv, 1, {"hidden", "version"});
    if (args.wantsHelp()) return help();
    if (args.has("version")) {
        std::puts(HelpText::version());
        return 0;
    }
    // "version" is missing here because it has already returned above.
    const std::vector<std::string> known = {"data-dir", "frames", "final-shot", "hidden", "seed", "leaderboard"};
    if (!args.unknown(known).empty()) return usageError("unknown option " + args.unknown(known)[0]);
    if (!args.positional().empty()) return usageError("unexpected argument '" + args.positional()[0] + "'");
    std::string error;
    if (!args.requireValues({"data-dir", "final-shot", "leaderboard"}, error)) return usageError(error);
    WindowedGame::Options o;
    long seed = 0;
    if (!args.readInt("frames", -1, o.maxFrames, error) || !args.readInt("seed", 0, seed, error))
        return usageError(error);
    // -1 stands for no limit, so only lower numbers are refused.
    if (o.maxFrames < -1) return usageError("--frames: '" + args.get("frames") + "' is below 0");
    // Zero, given or defaulted, makes the run take its seed from the clock; a negative seed wraps
    // to a large unsigned one.
    o.seed = uint64_t(seed);
    o.leaderboardUrl = leaderboardUrl(args);
    o.dataDir = DataDir::resolve(args.get("data-dir"), &error);
    if (o.dataDir.empty()) {
        std::fprintf(stderr, "sprint: %s\n", error.c_str());
        return 1;
    }
    o.finalShot = args.get("final-shot");
    o.hidden = args.has("hidden");
    const int rc = WindowedGame::run(o);
    return rc == WindowedGame::NO_DISPLAY ? noDisplay() : rc;
}

}  // namespace

int main(int argc, char** argv) {
    // An installed game reads its recordings and texts from its share folder.
    const std::string installed = DataDir::installedGameData();
    if (!installed.empty()) game::GameData::setDirectory(installed);
    // An empty first argument also counts as a command word and ends as an unknown command, while
    // `--seed 5` goes on to windowed play.
    if (argc >= 2 && argv[1][0] != '-') {
        std::string cmd = argv[1];
        if (cmd == "race") return runRaceCommand(argc, argv);
        if (cmd == "script") return runScriptCommand(argc, argv);
        if (cmd == "help") return help();
        return usageError("unknown command '" + cmd + "'");
    }
    return play(argc, argv);
}
