#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Chart.h"

namespace engine {
class PrefStore;
}

namespace game {

/// What one headless race is asked to be.
struct RaceOptions {
    int event = 1;             ///< race event, 0 60m … 3 400m
    int bots = 7;              ///< 0 to 7 (fewer when a player runs: at most 8 racers)
    float difficulty = -1.0f;  ///< bot difficulty; negative: what the race computes from the user's best
    uint64_t seed = 1;
    bool player = false;       ///< a scripted player runs
    int hold = 10, gap = 10;   ///< the player's rhythm in ticks
    int reactionTicks = 10;    ///< ticks after the start signal before the first press
    bool holdBoth = false;     ///< the player holds both buttons all race
    bool together = false;     ///< the player presses both buttons together
    bool falseStart = false;   ///< the player presses during "set"
    bool firstLeft = false;    ///< the alternation starts with "L" instead of "R"
    int jitter = 0;            ///< ticks each hold and gap may move (seeded by `seed`)
    int leadLeg = -1;          ///< the default player's lead leg: 1 right, 0 left, -1 the template's
    bool bodyRandom = false;   ///< the player is a created racer (random build, stats and legs)
    /// A stored racer to run as the player (its record and run for the event), read from
    /// `racerStore`, which the race never writes; empty: the default or created racer.
    std::string racerId;
    engine::PrefStore* racerStore = nullptr;
    bool telemetry = false;    ///< collect per-tick rows
    bool plot = false;         ///< build the analysis plot of the race
    float maxRaceSeconds = 150.0f;  ///< give up after this much race time
    int framesPerCall = 1;     ///< frames the harness runs per call (must not change any result)
    std::string leaderboardUrl;  ///< the leaderboard service; empty: offline
};

/// One racer's line of the outcome.
struct RacerResult {
    std::string name;
    std::string kind;  ///< "player", "bot" or "ghost"
    int lane = 0;
    float difficulty = 0.0f;
    float finishTime = -1.0f;  ///< seconds; -1 when it did not finish
    int finishTick = -1;
    int leadLeg = 1;      ///< 1 right, 0 left
    int finishes = 0;     ///< lines this racer has on the result sheet
};

/// One racer on one tick.
struct TelemetryRow {
    int tick = 0;
    int racer = 0;  ///< index into RaceOutcome::racers
    float speed = 0.0f;       ///< horizontal, m/s
    float torsoAngle = 0.0f;  ///< degrees
    float lean = 0.0f;        ///< the runner's tilt, degrees
    float energy = 0.0f;
    bool right = false, left = false;
    bool rightStrike = false, leftStrike = false;
    int segment = 4;
    float x = 0.0f, z = 0.0f;  ///< world units
    float curveDistance = -1.0f;  ///< horizontal distance to the current curve centre; -1 on straights
    float laneDistance = 0.0f;    ///< the racer's lane radius (world units)
    bool topEnd = false, maintenance = false;  ///< bot phases
};

/// What a headless race produced.
struct RaceOutcome {
    bool falseStart = false;
    std::string error;  ///< why the race could not be run (a stored racer that does not load); empty when it ran
    std::vector<RacerResult> racers;
    std::string resultSheet;
    std::vector<TelemetryRow> telemetry;
    uint64_t pathsHash = 0;  ///< FNV-1a over every racer's recorded paths up to its finish
    int ticks = 0;           ///< race ticks run
    uint64_t steps = 0;      ///< physics steps of the whole run, start-up and countdown included
    /// The analysis plot (when asked for): the player, or else the winner, beside the
    /// fastest other finisher.
    engine::Chart plot;
};

/// Runs one live race of the real Track scene without a window: start-up, the
/// countdown, the start signal, the race loop and the finish line, with an
/// optional scripted player on the on-screen run buttons.
class RaceHarness {
public:
    /// Runs the race on a temporary store; the result depends only on the options.
    static RaceOutcome run(const RaceOptions& options);
    /// One line per racer in lane order: lane, kind, lead leg, name and finish time.
    static std::string laneTable(const RaceOutcome& outcome);
    /// The outcome as one JSON object.
    static std::string toJson(const RaceOptions& options, const RaceOutcome& outcome);
    /// The telemetry as CSV with a header line.
    static std::string telemetryCsv(const RaceOutcome& outcome);
    /// The result sheet without rich-text tags.
    static std::string plainSheet(const std::string& sheet);
};

}  // namespace game
