/*
 * Plays one whole race without a window and turns the outcome into text. A run builds the real
 * scene in its own world on a scratch store, adds the optional player and the bots, and starts the
 * race as a live one. Two hooks on the frame driver do the work around each physics step: one
 * presses the buttons before it, the other watches for a false start and gathers telemetry after
 * it. When the race ends, the results are copied into the outcome before the world is destroyed,
 * so the formatting functions need nothing but the options and the outcome.
 */
#include "game/scene/RaceHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "engine/app/FrameDriver.h"
#include "engine/core/NumberFormat.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/World.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/AnalysisChart.h"
#include "game/race/RaceManager.h"
#include "game/race/RaceTelemetry.h"
#include "game/race/TipsManager.h"
#include "game/racer/Bot_AI.h"
#include "game/racer/OrientationController.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/racer/RacerFootV2.h"
#include "game/scene/RhythmPlayer.h"
#include "game/scene/TrackScene.h"
#include "game/shell/GlobalController.h"
#include "game/model/RacerRecord.h"

namespace game {

using engine::GameObject;

namespace {

// Folds bytes in one by one with an xor and a multiplication, so the order of the values counts as
// well as the values.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void value(T v) {
        // Hashes the value's raw bytes: a change of type changes the hash even for equal numbers,
        // and 0.0f differs from -0.0f. A type with padding must not be passed.
        bytes(&v, sizeof v);
    }
};

// Any tag other than the two tested counts as a bot.
std::string kindOf(const GameObject* racer) {
    if (racer->tag() == "Player") return "player";
    if (racer->tag() == "Ghost") return "ghost";
    return "bot";
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    // Read as unsigned, bytes of 0x80 and above do not look like control characters, so UTF-8
    // names pass through unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

/// Finisher lines of the plain sheet that carry `name` right after their place.
int sheetLines(const std::string& sheet, const std::string& name) {
    // Matching is by name alone, so racers who share a name each get the count of all their lines.
    std::istringstream in(engine::RichText::plainText(sheet));
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        size_t at = line.find_first_not_of(' ');
        // Headings and blank lines drop out here, as a finisher's line begins with its place
        // number after optional spaces.
        if (at == std::string::npos || line[at] < '0' || line[at] > '9') continue;
        size_t after = line.find_first_not_of("0123456789", at);
        // In "12  Ann  10.500" the place starts at 0, after is 2 and the name is compared from 4.
        // The two spaces just matched guarantee that this position is within the line.
        if (after == std::string::npos || line.compare(after, 2, "  ") != 0) continue;
        // The name must be followed by a space or the end of the line, so "Ann" is not counted on
        // a line for "Anna".
        if (line.compare(after + 2, name.size(), name) == 0 &&
            line.find_first_not_of(' ', after + 2 + name.size()) != after + 2 + name.size())
            ++n;
    }
    return n;
}

/// Adds the scripted player to the back end, as the options make it: a stored racer, a
/// created one or the default; false with `error` when a stored racer does not load.
bool addPlayer(engine::World& world, const TrackScene::Handles& h, const RaceOptions& o, std::string& error) {
    // The racer is created before its record is read. On failure it stays in the world but is not
    // listed, and run() then discards the world.
    GameObject* p = world.instantiate(*h.racerTemplate, h.rm->RacersBackEndParent);
    p->setTag("Player (Back End)");
    p->setActive(false);
    auto* att = p->getComponent<PlayerAttributes>();
    if (!o.racerId.empty()) {
        std::string why;
        // A missing store fails in the same way as a record that does not load, only without a
        // reason after the colon.
        if (!o.racerStore || !RacerRecord::loadInto(*o.racerStore, o.racerId, o.event, false, *att, why)) {
            error = "racer " + o.racerId + " cannot be loaded" + (why.empty() ? "" : ": " + why);
            return false;
        }
    } else if (o.bodyRandom) {
        // As the creator makes one: a build, then the stats that read it, then the legs.
        att->setInfo(PlayerAttributes::RANDOM, "");
        att->setClothing(PlayerAttributes::RANDOM);
        att->setBodyProportions(PlayerAttributes::RANDOM);
        att->setStats(PlayerAttributes::RANDOM);
        att->setAnimations(PlayerAttributes::RANDOM);
    } else {
        att->setInfo(PlayerAttributes::DEFAULT, "");
        att->setStats(PlayerAttributes::DEFAULT);
        att->setAnimations(PlayerAttributes::FROM_THIS);
        // Applied after setAnimations so that the option has the last word. It affects the default
        // racer alone; stored and created racers keep their own leg.
        if (o.leadLeg == 0 || o.leadLeg == 1) att->leadLeg = o.leadLeg;
    }
    // A time of -1 means none. collectResults takes any time from 0 up as a finish, so no earlier
    // time may remain on the racer.
    att->personalBests->fill(-1.0f);
    att->finishTime = -1.0f;
    att->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    h.gc->racers_backEnd.push_back(p);
    return true;
}

/// One row per racer for the step just run.
void appendTelemetry(const RaceManager& rm, std::vector<TelemetryRow>& rows) {
    // The index doubles as the racer's number in the rows. collectResults walks the same list in
    // the same order, which is what lets a row point into the outcome's racers.
    for (size_t i = 0; i < rm.racers.size(); ++i) {
        GameObject* r = rm.racers[i];
        auto* a = r->getComponent<PlayerAnimationV2>();
        auto* oc = r->getComponent<OrientationController>();
        TelemetryRow row;
        // The step has already advanced raceTick, so the first step, which leaves it at 1, is
        // recorded as tick 0.
        row.tick = rm.raceTick - 1;
        row.racer = int(i);
        // Two world units make a metre: a speedHoriz of 20 is recorded as 10 m/s.
        row.speed = a->speedHoriz * 0.5f;
        row.torsoAngle = a->torsoAngle;
        row.lean = a->zTilt;
        row.energy = a->energy;
        row.right = a->rightInput;
        row.left = a->leftInput;
        // A strike needs the foot down and its swing count at 0; a racer without the foot script
        // records none.
        row.rightStrike = a->rightFootScript && a->rightFootScript->swingFrames == 0 && a->rightFootScript->touchDown;
        row.leftStrike = a->leftFootScript && a->leftFootScript->swingFrames == 0 && a->leftFootScript->touchDown;
        row.segment = oc ? oc->trackSegment : 4;
        engine::Vec3 p = r->transform().position();
        row.x = p.x;
        row.z = p.z;
        // Measured on the ground plane, without height. With no sphere the row keeps its default
        // of -1, which marks a straight.
        if (oc && oc->sphere) {
            engine::Vec3 c = oc->sphere->transform().position();
            row.curveDistance = std::hypot(p.x - c.x, p.z - c.z);
        }
        row.laneDistance = oc ? oc->distance : 0.0f;
        // Only bots have these phases; for other racers both flags stay false.
        if (auto* ai = r->getComponent<Bot_AI>()) {
            row.topEnd = ai->topEndFlag;
            row.maintenance = ai->maintenanceFlag;
        }
        rows.push_back(row);
    }
}

/// Runs until every racer is timed or the race has gone on too long, then lets the last
/// finisher's line reach the sheet.
void runToFinish(engine::FrameDriver& driver, const TrackScene::Handles& h, const RaceOptions& o) {
    const RaceManager& rm = *h.rm;
    // A limit in frames that holds even if the race clock never starts. With the default 150
    // seconds it is (150 + 30) * 60 = 10800 frames, the extra 30 seconds leaving room for the
    // countdown.
    int maxFrames = int((o.maxRaceSeconds + 30.0f) * 60.0f);
    int frames = 0;
    // At least one frame per call, since a step of 0 would never bring the loop to its limit.
    int step = std::max(1, o.framesPerCall);
    while (frames < maxFrames) {
        // A player closes a first-time tip at once.
        if (h.tips->isShowing) h.tips->hide();
        driver.runFrames(step);
        frames += step;
        // Before the race is set up, 0 finished of 0 racers would already look complete, so an
        // active status and a filled list are required first.
        bool running = rm.raceStatus != RaceManager::STATUS_INACTIVE && !rm.racers.empty();
        if (running && rm.racersFinished >= rm.racerCount && rm.raceStatus >= RaceManager::STATUS_GO) break;
        if (rm.raceTime > o.maxRaceSeconds) break;
    }
    driver.runFrames(2);
}

/// Every racer's line of the outcome, and the hash over their recorded paths.
void collectResults(const RaceManager& rm, RaceOutcome& out) {
    // out.resultSheet must be set before this call, because the finishes are counted on it.
    Hash hash;
    for (GameObject* r : rm.racers) {
        auto* att = r->getComponent<PlayerAttributes>();
        RacerResult res;
        res.name = att->racerName;
        res.kind = kindOf(r);
        res.lane = att->lane;
        res.difficulty = res.kind == "bot" ? rm.botDifficulty : 1.0f;
        // The player needs both a time and the animation's finished flag; for bots and ghosts the
        // next line lets the time alone decide.
        bool finished = att->finishTime >= 0.0f && r->getComponent<PlayerAnimationV2>()->finished;
        if (res.kind == "bot" || res.kind == "ghost") finished = att->finishTime >= 0.0f;
        res.finishTime = finished ? att->finishTime : -1.0f;
        res.finishTick = finished ? att->pathLength : -1;
        res.leadLeg = att->leadLeg;
        res.finishes = sheetLines(out.resultSheet, att->racerName);
        out.racers.push_back(res);
        // The path length is capped at the storage of velMagPath; the other five paths are taken
        // to be at least as long.
        int n = std::min<int>(att->pathLength, int(att->velMagPath->size()));
        for (int t = 0; t < n; ++t) {
            // The order of these six values is part of the hash: reordering, adding or dropping
            // one changes the result for every race with recorded ticks.
            hash.value((*att->rightInputPath)[size_t(t)]);
            hash.value((*att->leftInputPath)[size_t(t)]);
            hash.value((*att->velMagPath)[size_t(t)]);
            hash.value((*att->velPathY)[size_t(t)]);
            hash.value((*att->posPathY)[size_t(t)]);
            hash.value((*att->posPathZ)[size_t(t)]);
        }
    }
    out.pathsHash = hash.h;
}

}  // namespace

RaceOutcome RaceHarness::run(const RaceOptions& o) {
    RaceOutcome out;
    // Declared before the world, so the store outlives the scene that was given a pointer to it.
    auto prefs = engine::PrefStore::openScratch();
    auto world = std::make_unique<engine::World>(o.seed);
    world->setDrawn(false);  // nobody watches: the crowd need not move
    engine::FrameDriver driver(*world);
    TrackScene::Handles h = TrackScene::build(*world, prefs.get(), o.leaderboardUrl);
    GlobalController& gc = *h.gc;
    RaceManager& rm = *h.rm;

    // Start-up: the first transition fades to the empty screen.
    driver.runFrames(30);

    // With a player at most 7 bots run, so the field never exceeds 8: asking for 8 gives 7 with a
    // player and 8 without, and a negative number gives none.
    int bots = std::max(0, std::min(o.bots, o.player ? 7 : 8));
    // The event and the difficulty are set before the racers are loaded and the race starts.
    gc.selectedRaceEvent = o.event;
    gc.botDifficultyOverride = o.difficulty;
    // On failure the outcome carries only the error; its other fields keep their defaults.
    if (o.player && !addPlayer(*world, h, o, out.error)) {
        world.reset();
        return out;
    }
    gc.loadBots(bots);
    gc.startRaceAsLive(true);

    // Built in any case, but hooked to the driver only when a player runs; otherwise it presses
    // nothing.
    RhythmPlayer player(o.hold, o.gap, o.reactionTicks);
    player.setFalseStart(o.falseStart);
    player.setHoldBoth(o.holdBoth);
    player.setTogether(o.together);
    player.setFirstLeft(o.firstLeft);
    // The jitter has its own generator, seeded like the world, so the same options give the same
    // presses.
    player.setJitter(o.jitter, o.seed);
    if (o.player) driver.setBeforeStep([&](uint64_t) { player.beforeStep(rm, world->input()); });

    bool sawFalseStart = false;
    // The flag is latched, so a false start is still reported if rm.fStart is cleared later. Rows
    // are gathered from the start signal on, which leaves the countdown out.
    driver.setAfterStep([&](uint64_t) {
        if (rm.fStart) sawFalseStart = true;
        if (!o.telemetry || rm.raceStatus < RaceManager::STATUS_GO || rm.raceStatus == RaceManager::STATUS_INACTIVE)
            return;
        appendTelemetry(rm, out.telemetry);
    });
    runToFinish(driver, h, o);

    out.falseStart = sawFalseStart;
    out.ticks = rm.raceTick;
    out.steps = world->time().physicsStepCount();
    // Read before collectResults, which searches this text, and while the world that owns it still
    // exists.
    out.resultSheet = rm.resultsText ? rm.resultsText->text() : "";
    collectResults(rm, out);
    if (o.plot && h.telemetry) {
        const std::vector<RunSamples>& runs = h.telemetry->runs();
        const int subject = AnalysisChart::subjectOf(runs, h.telemetry->playerIndex());
        out.plot = AnalysisChart::forRace(runs, subject, AnalysisChart::fastestOther(runs, subject),
                                          h.telemetry->raceEvent());
    }
    // Both hooks refer to locals of this function and to the race manager, so they are detached
    // before the world goes.
    driver.setBeforeStep(nullptr);
    driver.setAfterStep(nullptr);
    world.reset();
    return out;
}

std::string RaceHarness::toJson(const RaceOptions& o, const RaceOutcome& r) {
    // An event outside 0 to 3 is written as an empty string instead of reading past this table.
    static const char* EVENTS[4] = {"60m", "100m", "200m", "400m"};
    std::ostringstream s;
    s << "{\"event\": " << jsonString(o.event >= 0 && o.event < 4 ? EVENTS[o.event] : "") << ", \"seed\": " << o.seed
      << ", \"false_start\": " << (r.falseStart ? "true" : "false") << ", \"racers\": [";
    for (size_t i = 0; i < r.racers.size(); ++i) {
        const RacerResult& x = r.racers[i];
        if (i) s << ", ";
        // A racer that did not finish gets a bare -1 as its time, where a finisher gets three
        // decimals, such as 10.250.
        s << "{\"name\": " << jsonString(x.name) << ", \"kind\": " << jsonString(x.kind) << ", \"lane\": " << x.lane
          << ", \"difficulty\": " << engine::formatFloatG(x.difficulty)
          << ", \"finish_time\": " << (x.finishTime < 0 ? std::string("-1") : engine::formatFixed(x.finishTime, 3))
          << ", \"finish_tick\": " << x.finishTick << ", \"lead_leg\": " << jsonString(x.leadLeg == 1 ? "R" : "L")
          << ", \"finishes\": " << x.finishes << "}";
    }
    s << "], \"result_sheet\": " << jsonString(r.resultSheet) << "}";
    return s.str();
}

std::string RaceHarness::telemetryCsv(const RaceOutcome& r) {
    std::ostringstream s;
    s << "tick,racer,speed_mps,torso_angle,lean,energy,right,left,right_strike,left_strike,segment,x,z,"
         "curve_distance,lane_distance,top_end,maintenance\n";
    // The values must follow the header's order, 17 in each row; the flags come out as 0 or 1.
    for (const TelemetryRow& t : r.telemetry) {
        s << t.tick << ',' << t.racer << ',' << engine::formatFloatG(t.speed) << ','
          << engine::formatFloatG(t.torsoAngle) << ',' << engine::formatFloatG(t.lean) << ','
          << engine::formatFloatG(t.energy) << ',' << t.right << ',' << t.left << ',' << t.rightStrike << ','
          << t.leftStrike << ',' << t.segment << ',' << engine::formatFloatG(t.x) << ',' << engine::formatFloatG(t.z)
          << ',' << engine::formatFloatG(t.curveDistance) << ',' << engine::formatFloatG(t.laneDistance) << ','
          << t.topEnd << ',' << t.maintenance << '\n';
    }
    return s.str();
}

std::string RaceHarness::laneTable(const RaceOutcome& r) {
    // Holds pointers into the outcome, so sorting by lane leaves the racers' own order, on which
    // the telemetry's indexes depend, untouched.
    std::vector<const RacerResult*> byLane;
    for (const RacerResult& x : r.racers) byLane.push_back(&x);
    std::stable_sort(byLane.begin(), byLane.end(),
                     [](const RacerResult* a, const RacerResult* b) { return a->lane < b->lane; });
    std::ostringstream s;
    s << "lane  kind    lead  time      listed  name\n";
    for (const RacerResult* x : byLane) {
        // Only the fixed columns go through the buffer, normally 38 characters; the name is
        // appended to the stream below, so its length cannot cut the line.
        char line[96];
        std::snprintf(line, sizeof line, "%4d  %-6s  %-4s  %-8s  %6d  ", x->lane, x->kind.c_str(),
                      x->leadLeg == 1 ? "R" : "L",
                      x->finishTime < 0 ? "-" : engine::formatFixed(x->finishTime, 3).c_str(), x->finishes);
        s << line << x->name << "\n";
    }
    return s.str();
}

// The same conversion that sheetLines applies, so the returned text is the one on which the
// finishes were counted.
std::string RaceHarness::plainSheet(const std::string& sheet) { return engine::RichText::plainText(sheet); }

}  // namespace game
