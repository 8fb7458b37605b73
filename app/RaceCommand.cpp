#include "RaceCommand.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "Args.h"
#include "engine/chart/ChartFile.h"
#include "engine/core/Log.h"
#include "game/scene/RaceHarness.h"

namespace {

int usage(const char* why) {
    std::fprintf(stderr,
                 "sprint race: %s\n"
                 "usage: sprint race [--event 60m|100m|200m|400m] [--bots N] [--difficulty D] [--seed N]\n"
                 "                   [--player none|rhythm:HOLD:GAP|both|together:HOLD:GAP] [--reaction TICKS]\n"
                 "                   [--false-start] [--telemetry FILE.csv] [--plot FILE.png|FILE.svg]\n"
                 "                   [--json] [--leaderboard URL]\n",
                 why);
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
    const std::vector<std::string> known = {"event", "bots",      "difficulty", "seed", "player",
                                            "reaction", "false-start", "telemetry", "json", "leaderboard", "plot"};
    if (!args.unknown(known).empty()) return usage(("unknown option --" + args.unknown(known)[0]).c_str());
    game::RaceOptions o;
    o.event = eventFromName(args.get("event", "100m"));
    if (o.event < 0) return usage("--event must be 60m, 100m, 200m or 400m");
    bool ok = true;
    o.bots = int(args.getInt("bots", 7, ok));
    o.seed = uint64_t(args.getInt("seed", 1, ok));
    o.difficulty = float(args.getDouble("difficulty", -1.0, ok));
    o.reactionTicks = int(args.getInt("reaction", 10, ok));
    if (!ok) return usage("a numeric option is not a number");
    if (o.bots < 0 || o.bots > 7) return usage("--bots must be 0 to 7");
    if (args.has("difficulty") && (o.difficulty < 0.0f || o.difficulty > 1.0f))
        return usage("--difficulty must be between 0 and 1");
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
        return usage("--player must be none, rhythm:HOLD:GAP, both or together:HOLD:GAP");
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
