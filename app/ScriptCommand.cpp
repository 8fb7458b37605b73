#include "ScriptCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Args.h"
#include "PlotExport.h"
#include "game/menus/AnalysisScreenController.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/gl/Screenshot.h"
#include "game/scene/ScriptRunner.h"

int runScriptCommand(int argc, char** argv) {
    Args args(argc, argv, 2, {});
    if (args.positional().size() != 1) {
        std::fprintf(stderr, "usage: sprint script FILE [--data-dir DIR] [--seed N]\n");
        return 2;
    }
    std::ifstream file(args.positional()[0], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "sprint script: cannot read %s\n", args.positional()[0].c_str());
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    bool ok = true;
    long seed = args.getInt("seed", 1, ok);
    if (!ok) {
        std::fprintf(stderr, "sprint script: --seed must be a number\n");
        return 2;
    }
    std::unique_ptr<engine::PrefStore> prefs;
    if (args.has("data-dir")) {
        std::filesystem::path dir = args.get("data-dir");
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        prefs = engine::PrefStore::open((dir / "prefs.db").string());
    } else {
        prefs = engine::PrefStore::openTemporary();
    }
    if (!prefs) {
        std::fprintf(stderr, "sprint script: cannot open the store\n");
        return 1;
    }
    engine::Log::setQuiet(!args.has("verbose"));
    int failed = 0;
    {
        game::ScriptRunner runner(*prefs, uint64_t(seed), std::cout, leaderboardUrl(args));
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
        if (runner.handles().analysis) runner.handles().analysis->exporter = PlotExport::into(plots);
        failed = runner.runScript(text.str());
    }
    return failed == 0 ? 0 : 1;
}
