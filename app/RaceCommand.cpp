#include "RaceCommand.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "Args.h"
#include "HelpText.h"
#include "engine/chart/ChartFile.h"
#include "engine/core/Log.h"
#include "game/scene/RaceHarness.h"

namespace {

int usage(const std::string& why) {
    std::fprintf(stderr, "sprint race: %s\nTry 'sprint race --help' for more information.\n", why.c_str());
    return 2;
}

int eventFromName(const std::string& s) {
    if (s == "60m") return 0;
    if (s == "100m") return 1;
    if (s == "200m") return 2;
    if (s == "400m") return 3;
    return -1;
}

bool parseRhythm(const std::string& text, const char* prefix, int& hold, int& gap) {
    std::string p = prefix;
    if (text.rfind(p, 0) != 0) return false;
    std::string rest = text.substr(p.size());
    size_t colon = rest.find(':');
    if (colon == std::string::npos) return false;
    try {
        size_t used = 0;
        hold = std::stoi(rest.substr(0, colon), &used);
        if (used != colon) return false;
        std::string g = rest.substr(colon + 1);
        gap = std::stoi(g, &used);
        if (used != g.size()) return false;
    } catch (...) {
        return false;
    }
    return hold >= 1 && gap >= 0;
}

}  // namespace

int runRaceCommand(int argc, char** argv) {
    Args args(argc, argv, 2, {"json", "false-start"});
    if (args.wantsHelp()) {
        std::fputs(HelpText::race(), stdout);
        return 0;
    }
    const std::vector<std::string> known = {"event", "bots",      "difficulty", "seed", "player",
                                            "reaction", "false-start", "telemetry", "json", "leaderboard", "plot"};
    if (!args.unknown(known).empty()) return usage("unknown option " + args.unknown(known)[0]);
    if (!args.positional().empty()) return usage("unexpected argument '" + args.positional()[0] + "'");
    std::string error;
    if (!args.requireValues({"event", "player", "telemetry", "leaderboard", "plot"}, error)) return usage(error);
    game::RaceOptions o;
    const std::string event = args.get("event", "100m");
    o.event = eventFromName(event);
    if (o.event < 0) return usage("--event: '" + event + "' is not 60m, 100m, 200m or 400m");
    long bots = 7, seed = 1, reaction = 10;
    double difficulty = -1.0;
    if (!args.readInt("bots", 7, bots, error) || !args.readInt("seed", 1, seed, error) ||
        !args.readDouble("difficulty", -1.0, difficulty, error) || !args.readInt("reaction", 10, reaction, error))
        return usage(error);
    if (bots < 0 || bots > 7) return usage("--bots: '" + args.get("bots") + "' is not 0 to 7");
    if (args.has("difficulty") && !(difficulty >= 0.0 && difficulty <= 1.0))
        return usage("--difficulty: '" + args.get("difficulty") + "' is not between 0 and 1");
    if (reaction < 0 || reaction > 100000) return usage("--reaction: '" + args.get("reaction") + "' is out of range");
    o.bots = int(bots);
    o.seed = uint64_t(seed);
    o.difficulty = float(difficulty);
    o.reactionTicks = int(reaction);
    std::string player = args.get("player", "none");
    if (player == "none") {
        o.player = false;
    } else if (player == "both") {
        o.player = o.holdBoth = true;
    } else if (parseRhythm(player, "rhythm:", o.hold, o.gap)) {
        o.player = true;
    } else if (parseRhythm(player, "together:", o.hold, o.gap)) {
        o.player = o.together = true;
    } else {
        return usage("--player: '" + player + "' is not none, rhythm:HOLD:GAP, both or together:HOLD:GAP");
    }
    o.falseStart = args.has("false-start");
    o.leaderboardUrl = leaderboardUrl(args);
    if (o.falseStart && !o.player) return usage("--false-start needs a --player");
    std::string telemetry = args.get("telemetry");
    o.telemetry = !telemetry.empty();
    const std::string plot = args.get("plot");
    if (args.has("plot") && !engine::ChartFile::supported(plot)) return usage("--plot must name a .png or .svg file");
    o.plot = !plot.empty();

    engine::Log::setQuiet(true);
    game::RaceOutcome r = game::RaceHarness::run(o);
    if (o.telemetry) {
        std::ofstream f(telemetry, std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "sprint race: cannot write %s\n", telemetry.c_str());
            return 1;
        }
        f << game::RaceHarness::telemetryCsv(r);
    }
    if (o.plot) {
        std::string error;
        if (!engine::ChartFile::write(r.plot, plot, error)) {
            std::fprintf(stderr, "sprint race: %s\n", error.c_str());
            return 1;
        }
    }
    if (args.has("json")) {
        std::printf("%s\n", game::RaceHarness::toJson(o, r).c_str());
    } else {
        std::printf("%s\n", game::RaceHarness::plainSheet(r.resultSheet).c_str());
        if (r.falseStart) std::printf("\n(false start: the race was restarted)\n");
    }
    return 0;
}
