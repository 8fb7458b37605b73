/*
 * Runs the game headless from a script file. runScriptCommand checks the command line, reads the
 * whole script into memory, opens a store (a lasting one with --data-dir, else a scratch one) and
 * gives both to a ScriptRunner, after hooking up its screenshot and plot export. The runner works
 * on a reference to the store and must be gone before Screenshot::shutdown(), which sets the order
 * of the last steps.
 */
#include "ScriptCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Args.h"
#include "DataDir.h"
#include "HelpText.h"
#include "SaveData.h"
#include "PlotExport.h"
#include "game/menus/AnalysisScreenController.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/gl/Screenshot.h"
#include "game/scene/ScriptRunner.h"
#include "game/shell/GlobalController.h"

namespace {

int usage(const std::string& why) {
    std::fprintf(stderr, "sprint script: %s\nTry 'sprint script --help' for more information.\n", why.c_str());
    return 2;
}

}  // namespace

int runScriptCommand(int argc, char** argv) {
    Args args(argc, argv, 2, {"verbose", "commands"});
    if (args.wantsHelp()) {
        std::fputs(HelpText::script(), stdout);
        return 0;
    }
    // Answered before the other checks, so it needs no script file; that is also why "commands" is
    // absent from the known options below.
    if (args.has("commands")) {
        std::fputs(game::ScriptRunner::commandList().c_str(), stdout);
        return 0;
    }
    const std::vector<std::string> known = {"data-dir", "seed", "leaderboard", "verbose"};
    if (!args.unknown(known).empty()) return usage("unknown option " + args.unknown(known)[0]);
    // Zero words and two or more get different messages; the second names the first surplus word.
    if (args.positional().size() != 1)
        return usage(args.positional().empty() ? "which script? (sprint script FILE)"
                                               : "one script at a time; also got '" + args.positional()[1] + "'");
    std::string error;
    if (!args.requireValues({"data-dir", "leaderboard"}, error)) return usage(error);
    long seed = 1;
    if (!args.readInt("seed", 1, seed, error)) return usage(error);
    std::ifstream file(args.positional()[0], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "sprint script: cannot read %s\n", args.positional()[0].c_str());
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::unique_ptr<engine::PrefStore> prefs;
    std::string notice;
    if (args.has("data-dir")) {
        std::string error;
        const std::string dir = DataDir::resolve(args.get("data-dir"), &error);
        if (dir.empty()) {
            std::fprintf(stderr, "sprint script: %s\n", error.c_str());
            return 1;
        }
        SaveData saveData = SaveData::open(dir);
        prefs = std::move(saveData.store);
        // Shown later through the runner's startupNotice; with a scratch store it stays empty.
        notice = saveData.notice;
    } else {
        prefs = engine::PrefStore::openScratch();
    }
    // Covers both ways of opening, since either can leave prefs null.
    if (!prefs) {
        std::fprintf(stderr, "sprint script: cannot open the store\n");
        return 1;
    }
    engine::Log::setQuiet(!args.has("verbose"));
    int failed = 0;
    {
        // The inner block destroys the runner before the shutdown below, while prefs, declared
        // outside, is still alive.
        game::ScriptRunner runner(*prefs, uint64_t(seed), std::cout, leaderboardUrl(args));
        // The controller may be null, so the notice is handed over only when there is one.
        if (runner.handles().gc) runner.handles().gc->startupNotice = notice;
        // A failed capture is explained on standard error and returned as false to the runner.
        runner.screenshot = [](engine::World& world, const std::string& path, int width, int height) {
            std::string error;
            bool ok = engine::Screenshot::capture(world, width, height, path, &error);
            if (!ok) std::fprintf(stderr, "sprint script: screenshot: %s\n", error.c_str());
            return ok;
        };
        // Plots exported from the analysis screen go next to the store, or to the temporary folder.
        const std::string plots = args.has("data-dir")
                                      ? (std::filesystem::path(args.get("data-dir")) / "plots").string()
                                      : (std::filesystem::temp_directory_path() / "sprint-plots").string();
        // Set before runScript, so that an export made by the script already finds its folder.
        if (runner.handles().analysis) runner.handles().analysis->exporter = PlotExport::into(plots);
        failed = runner.runScript(text.str());
    }
    // The driver's threads end here, in order, not in a race with the exit handlers.
    engine::Screenshot::shutdown();
    // Any nonzero result from the script becomes exit code 1, keeping 2 for command-line errors.
    return failed == 0 ? 0 : 1;
}
