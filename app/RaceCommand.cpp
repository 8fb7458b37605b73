/*
 * Turns the command line of a headless race into RaceOptions, runs the race and reports it.
 * runRaceCommand rejects unknown options, stray words and missing values first, then readRace and
 * readPlayer fill the options, each returning an empty string or the complaint that usage() prints
 * with exit code 2. Only then does RaceHarness run, and report() writes the files asked for before
 * it prints. A stored racer is read through a store that runRaceCommand owns and the options
 * merely point to, so that store has to outlive the run.
 */
#include "RaceCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Args.h"
#include "HelpText.h"
#include "engine/chart/ChartFile.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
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

// stoi throws on text with no number or one too large for int, which the catch turns into false.
// It also accepts a leading number, so "8x" gives 8 with used at 1 of 2 characters, and the length
// check refuses it; value has been overwritten by then.
bool parseNumber(const std::string& text, int& value) {
    try {
        size_t used = 0;
        value = std::stoi(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

/// PREFIX HOLD:GAP, then for the alternating rhythm any of :first=R|L and :jitter=J.
bool parseRhythm(const std::string& text, const char* prefix, game::RaceOptions& o, bool options) {
    std::string p = prefix;
    // A wrong prefix returns before o is touched, so readPlayer can try one form after the other
    // on the same options.
    if (text.rfind(p, 0) != 0) return false;
    std::vector<std::string> parts;
    std::string rest = text.substr(p.size());
    // Cuts at each colon and keeps empty pieces: "8:4:first=L" gives "8", "4" and "first=L", while
    // "8:" gives "8" and "", which then fails as a number.
    for (size_t at = 0;;) {
        size_t colon = rest.find(':', at);
        parts.push_back(rest.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    if (parts.size() < 2 || !parseNumber(parts[0], o.hold) || !parseNumber(parts[1], o.gap)) return false;
    for (size_t i = 2; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // The together form passes options as false, so anything after its gap is refused.
        if (!options) return false;
        if (part == "first=R" || part == "first=L") {
            o.firstLeft = part == "first=L";
        } else if (part.rfind("jitter=", 0) == 0) {
            if (!parseNumber(part.substr(7), o.jitter) || o.jitter < 0) return false;
        } else {
            return false;
        }
    }
    // A press must last at least one frame, but a gap of 0 is accepted.
    return o.hold >= 1 && o.gap >= 0;
}

/// The event, the field and the seed; empty, or what is wrong.
std::string readRace(const Args& args, game::RaceOptions& o) {
    const std::string event = args.get("event", "100m");
    o.event = eventFromName(event);
    if (o.event < 0) return "--event: '" + event + "' is not 60m, 100m, 200m or 400m";
    long bots = 7, seed = 1, reaction = 10;
    // -1 stands for no --difficulty, which is why the range check below applies only when the
    // option was given.
    double difficulty = -1.0;
    std::string error;
    // The chain stops at the first bad number, so error holds that option's message.
    if (!args.readInt("bots", 7, bots, error) || !args.readInt("seed", 1, seed, error) ||
        !args.readDouble("difficulty", -1.0, difficulty, error) || !args.readInt("reaction", 10, reaction, error))
        return error;
    if (bots < 0 || bots > 8) return "--bots: '" + args.get("bots") + "' is not 0 to 8 (7 beside a player)";
    // Written as a negated range so that "nan", which from_chars accepts, is refused as well: each
    // comparison with it is false.
    if (args.has("difficulty") && !(difficulty >= 0.0 && difficulty <= 1.0))
        return "--difficulty: '" + args.get("difficulty") + "' is not between 0 and 1";
    if (reaction < 0 || reaction > 100000) return "--reaction: '" + args.get("reaction") + "' is out of range";
    // The checks above keep bots and reaction small enough for these int casts. A negative seed is
    // allowed and wraps around, so -1 becomes the largest 64-bit value.
    o.bots = int(bots);
    o.seed = uint64_t(seed);
    o.difficulty = float(difficulty);
    o.reactionTicks = int(reaction);
    return "";
}

/// The scripted player and who runs as it: the default racer (of a lead leg), a created
/// one or a stored one, read from `source`; empty, or what is wrong.
std::string readPlayer(const Args& args, game::RaceOptions& o, std::unique_ptr<engine::PrefStore>& source) {
    std::string player = args.get("player", "none");
    if (player == "none") {
        o.player = false;
    } else if (player == "both") {
        o.player = o.holdBoth = true;
    } else if (parseRhythm(player, "rhythm:", o, true)) {
        o.player = true;
    } else if (parseRhythm(player, "together:", o, false)) {
        o.player = o.together = true;
    } else {
        return "--player: '" + player + "' is not none, rhythm:HOLD:GAP[:first=R|L][:jitter=J], both or together:HOLD:GAP";
    }
    std::string lead = args.get("lead-leg");
    if (!lead.empty()) {
        if (lead != "R" && lead != "L") return "--lead-leg must be R or L";
        // 1 is right and 0 is left; the checks below take any value of 0 or more as a lead leg
        // having been chosen.
        o.leadLeg = lead == "R" ? 1 : 0;
    }
    std::string body = args.get("body");
    if (!body.empty() && body != "random") return "--body must be random";
    o.bodyRandom = body == "random";
    o.racerId = args.get("racer");
    if (!o.racerId.empty()) {
        std::string dir = args.get("data-dir");
        if (dir.empty()) return "--racer needs --data-dir DIR";
        // Only an existing store is read; the race itself runs on a store of its own.
        std::error_code ec;
        std::string path = (std::filesystem::path(dir) / "prefs.db").string();
        if (!std::filesystem::is_regular_file(path, ec)) return "no save data in " + dir;
        source = engine::PrefStore::open(path);
        if (!source) return "cannot open the save data in " + dir;
        // A borrowed pointer: source keeps ownership in the caller and must stay alive while the
        // race uses o.
        o.racerStore = source.get();
    }
    if ((o.bodyRandom || !o.racerId.empty() || o.leadLeg >= 0) && !o.player)
        return "--body, --racer and --lead-leg need a --player";
    // Adds the three choices as 0 or 1 each: "--body random --lead-leg L" makes 1 + 0 + 1 = 2 and
    // is refused.
    if (o.bodyRandom + !o.racerId.empty() + (o.leadLeg >= 0) > 1) return "choose one of --body, --racer and --lead-leg";
    o.falseStart = args.has("false-start");
    if (o.falseStart && !o.player) return "--false-start needs a --player";
    return "";
}

/// Writes the telemetry and the plot files when asked for, then prints the outcome;
/// the exit code.
int report(const Args& args, const game::RaceOptions& o, const game::RaceOutcome& r) {
    // The files come first, so if one cannot be written the command returns 1 with no result on
    // standard output.
    if (o.telemetry) {
        const std::string telemetry = args.get("telemetry");
        std::ofstream f(telemetry, std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "sprint race: cannot write %s\n", telemetry.c_str());
            return 1;
        }
        f << game::RaceHarness::telemetryCsv(r);
    }
    if (o.plot) {
        std::string error;
        if (!engine::ChartFile::write(r.plot, args.get("plot"), error)) {
            std::fprintf(stderr, "sprint race: %s\n", error.c_str());
            return 1;
        }
    }
    if (args.has("json")) {
        std::printf("%s\n", game::RaceHarness::toJson(o, r).c_str());
    } else {
        std::printf("%s\n", game::RaceHarness::plainSheet(r.resultSheet).c_str());
        std::printf("\n%s", game::RaceHarness::laneTable(r).c_str());
        if (r.falseStart) std::printf("\n(false start: the race was restarted)\n");
    }
    return 0;
}

}  // namespace

int runRaceCommand(int argc, char** argv) {
    // Index 2 skips the program name and "race". The two flags are listed so that they do not
    // swallow the next word: in "--json out", out becomes a positional word and is reported.
    Args args(argc, argv, 2, {"json", "false-start"});
    if (args.wantsHelp()) {
        std::fputs(HelpText::race(), stdout);
        return 0;
    }
    const std::vector<std::string> known = {"event",    "bots",        "difficulty", "seed", "player",
                                            "reaction", "false-start", "telemetry",  "json", "leaderboard",
                                            "plot",     "lead-leg",    "body",       "racer", "data-dir"};
    if (!args.unknown(known).empty()) return usage("unknown option " + args.unknown(known)[0]);
    if (!args.positional().empty()) return usage("unexpected argument '" + args.positional()[0] + "'");
    std::string error;
    // The numeric options are left out because readInt and readDouble report an empty value
    // themselves.
    if (!args.requireValues({"event", "player", "telemetry", "leaderboard", "plot", "lead-leg", "body", "racer", "data-dir"}, error)) return usage(error);
    game::RaceOptions o;
    // Declared here rather than in readPlayer so that it lives through the run and the report.
    std::unique_ptr<engine::PrefStore> source;
    error = readRace(args, o);
    if (error.empty()) error = readPlayer(args, o, source);
    if (!error.empty()) return usage(error);
    o.leaderboardUrl = leaderboardUrl(args);
    o.telemetry = !args.get("telemetry").empty();
    const std::string plot = args.get("plot");
    // Checked before the race, so an unusable file name is reported without running one.
    if (args.has("plot") && !engine::ChartFile::supported(plot)) return usage("--plot must name a .png or .svg file");
    o.plot = !plot.empty();

    engine::Log::setQuiet(true);
    game::RaceOutcome r = game::RaceHarness::run(o);
    if (!r.error.empty()) {
        std::fprintf(stderr, "sprint race: %s\n", r.error.c_str());
        return 1;
    }
    return report(args, o, r);
}
