#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Args.h"
#include "DataDir.h"
#include "RaceCommand.h"
#include "ScriptCommand.h"
#include "WindowedGame.h"

namespace {

int help() {
    std::puts(
        "sprint - a 3D sprint racing game\n"
        "\n"
        "  sprint [--data-dir DIR]  play (opens a window; keys: left/right arrows run, C camera)\n"
        "  sprint race [options]    run one race headless and print its result (sprint race --help)\n"
        "  sprint script FILE       run a script of inputs and checks headless (sprint script --help)\n"
        "\n"
        "Save data lives in $SPRINT_DATA_DIR, else $XDG_DATA_HOME/sprint, else ~/.local/share/sprint.\n");
    return 0;
}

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
    char a0[] = "sprint", a1[] = "race";
    char* fake[] = {a0, a1, nullptr};
    const int rc = runRaceCommand(2, fake);
    return rc == 0 ? 0 : rc;
}

int play(int argc, char** argv) {
    Args args(argc, argv, 1, {"hidden"});
    const std::vector<std::string> known = {"data-dir", "frames", "final-shot", "hidden", "seed", "leaderboard"};
    if (!args.unknown(known).empty()) {
        std::fprintf(stderr, "sprint: unknown option --%s\n", args.unknown(known)[0].c_str());
        help();
        return 2;
    }
    WindowedGame::Options o;
    o.leaderboardUrl = leaderboardUrl(args);
    std::string error;
    o.dataDir = DataDir::resolve(args.get("data-dir"), &error);
    if (o.dataDir.empty()) {
        std::fprintf(stderr, "sprint: %s\n", error.c_str());
        return 1;
    }
    bool ok = true;
    o.maxFrames = args.getInt("frames", -1, ok);
    o.seed = uint64_t(args.getInt("seed", 0, ok));
    if (!ok) {
        std::fprintf(stderr, "sprint: --frames and --seed take a number\n");
        return 2;
    }
    o.finalShot = args.get("final-shot");
    o.hidden = args.has("hidden");
    const int rc = WindowedGame::run(o);
    return rc == WindowedGame::NO_DISPLAY ? noDisplay() : rc;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && argv[1][0] != '-') {
        std::string cmd = argv[1];
        if (cmd == "race") return runRaceCommand(argc, argv);
        if (cmd == "script") return runScriptCommand(argc, argv);
        if (cmd == "help") return help();
        std::fprintf(stderr, "sprint: unknown command '%s'\n", cmd.c_str());
        help();
        return 2;
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return help();
    return play(argc, argv);
}
