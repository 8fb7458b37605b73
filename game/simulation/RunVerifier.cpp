#include "game/simulation/RunVerifier.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <type_traits>

#include "engine/app/FrameDriver.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "game/attributes/ClothingManager.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/model/RacerRecord.h"
#include "game/model/StartPhase.h"
#include "game/model/TrackGeometry.h"
#include "game/race/RaceManager.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/simulation/RaceStarter.h"
#include "game/simulation/RaceWorld.h"

namespace game {

using engine::GameObject;

namespace {

/// Frames the world runs before a race is set up, as the game's scene starts up first.
constexpr int STARTUP_FRAMES = 30;
/// Frames the countdown may take to give the start signal before the re-run gives up.
constexpr int MAX_COUNTDOWN_FRAMES = 60 * 20;

/// After the start signal: the race loop drives the racers.
bool running(const RaceManager& rm) {
    return rm.raceStatus == RaceManager::STATUS_GO || rm.raceStatus == RaceManager::STATUS_FINISHED;
}

/// Distance in world units of `p` from lane `lane`'s centre line in `raceEvent`.
float laneOffset(const engine::Vec3& p, int raceEvent, int lane) {
    const float radius = TrackGeometry::laneRadius(lane);
    // The 60 m and 100 m stay on the finishing straight and its extension.
    if (raceEvent == RaceManager::RACE_EVENT_60M || raceEvent == RaceManager::RACE_EVENT_100M)
        return std::fabs(p.x - radius);
    const engine::Vec3 c1 = TrackGeometry::curve1Centre();
    const engine::Vec3 c2 = TrackGeometry::curve2Centre();
    if (p.z > c1.z) return std::fabs(std::hypot(p.x - c1.x, p.z - c1.z) - radius);
    if (p.z < c2.z) return std::fabs(std::hypot(p.x - c2.x, p.z - c2.z) - radius);
    return std::fabs(std::fabs(p.x - c1.x) - radius);
}

/// Frames at normal speed and at the false start's slow motion that move the start
/// phase from `from` to `to` (both in StartPhase units): each normal frame adds
/// StartPhase::NORMAL_FRAME, each slow one StartPhase::SLOW_FRAME.
void phaseFrames(int from, int to, int& normal, int& slow) {
    for (normal = 0; normal < StartPhase::PHASES; ++normal)
        for (slow = 0; slow < StartPhase::PHASES; ++slow)
            if ((from + normal * StartPhase::NORMAL_FRAME + slow * StartPhase::SLOW_FRAME) % StartPhase::PHASES == to)
                return;
    normal = slow = 0;
}

/// How far this verifier's own start procedure moves the phase from the frame a race
/// is started to the start signal; -1 until measured once. The same in every re-run.
std::atomic<int> g_phaseShift{-1};

/// One re-run: the race-only world, the racer in it and what the step hooks saw. Never
/// moved once the hooks are set, as they point into it.
struct Replay {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>(1);
    engine::FrameDriver driver{*world};
    RaceWorld::Handles h;
    GameObject* racer = nullptr;
    bool falseStart = false;  ///< a false start was seen at some step
    float worst = 0.0f;       ///< largest distance from the lane's centre line so far, world units
    int startedAt = -1;       ///< the start phase on the frame the race was started
    int phaseAtGo = -1;       ///< the start phase on the frame of the start signal; -1 if none came

    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;
    Replay() = default;
    /// Unhooks the driver, then drops the world.
    ~Replay() {
        driver.setBeforeStep(nullptr);
        driver.setAfterStep(nullptr);
        world.reset();
    }
};

/// Checks the claim's numbers and reads the recorded inputs with the racer's own loader;
/// false with `out.reason` set when either is unusable.
bool readRecord(std::string_view racerData, int raceEvent, int lane, int startPhase, PlayerAttributes& recorded,
                RerunResult& out) {
    if (raceEvent < 0 || raceEvent > 3 || lane < 1 || lane > TrackGeometry::LANES || startPhase < 0 ||
        startPhase >= StartPhase::PHASES) {
        out.reason = "race event, lane or start phase out of range";
        return false;
    }
    return RacerRecord::readRacerData(racerData, "rerun", recorded, out.reason);
}

/// The clothing catalogue and running styles the loaded racer `att` was offered.
void readCatalogue(const PlayerAttributes& att, RacerLegality::Catalogue& catalogue) {
    if (att.clothingManager)
        for (size_t i = 0; i < ClothingManager::ARTICLES.size(); ++i) {
            const auto* meshes = att.clothingManager->meshList(ClothingManager::ARTICLES[i]);
            const auto* materials = att.clothingManager->materialList(ClothingManager::ARTICLES[i]);
            catalogue.meshes[i] = meshes ? int(meshes->size()) : 0;
            catalogue.materials[i] = materials ? int(materials->size()) : 0;
        }
    catalogue.runningStyles = int(att.animatorControllers.size());
}

/// Builds the race-only world, lets it start up, and loads the racer as the game loads one
/// from the leaderboard; notes the catalogue it was offered, then leaves it empty-pathed and
/// waiting on `lane`. False if the racer does not load.
bool buildWorld(Replay& r, std::string_view racerData, const std::string& id, int lane,
                RacerLegality::Catalogue& catalogue) {
    r.world->setDrawn(false);  // nobody watches a re-run: what is only seen is skipped, the physics is the game's
    r.h = RaceWorld::build(*r.world);
    r.driver.runFrames(STARTUP_FRAMES);
    std::string loadError;
    r.racer = RaceWorld::loadRacer(*r.world, *r.h.templates.racer, r.h.rm->RacersBackEndParent, "Player (Back End)",
                                   [&](PlayerAttributes& att) {
                                       return RacerRecord::readRacerData(racerData, id, att, loadError);
                                   });
    if (!r.racer) return false;
    auto* att = r.racer->getComponent<PlayerAttributes>();
    readCatalogue(*att, catalogue);
    att->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    att->pathLength = 0;
    att->finishTime = -1.0f;
    att->lane = lane;
    r.racer->setActive(false);
    return true;
}

/// Brings the frame driver to the phase that gives `startPhase` at the start signal
/// (given the measured `shift`; none yet if negative) and starts the race.
void startAtPhase(Replay& r, int raceEvent, int startPhase, int shift) {
    const int target = shift < 0 ? startPhase : (startPhase - shift + 4 * StartPhase::PHASES) % StartPhase::PHASES;
    int normal = 0, slow = 0;
    phaseFrames(StartPhase::of(r.world->time()), target, normal, slow);
    r.world->time().setTimeScale(StartPhase::SLOW_MOTION);
    r.driver.runFrames(slow);
    r.world->time().setTimeScale(1.0f);
    r.driver.runFrames(normal);
    r.startedAt = StartPhase::of(r.world->time());
    r.h.starter->startLive(raceEvent, {r.racer});
}

/// Hooks the recorded presses into every physics step once the race runs (none before the
/// start signal, none past the recording), and watches for a false start and the lane.
void feedInputs(Replay& r, const PlayerAttributes& recorded, int raceEvent, int lane) {
    const int recordedTicks = recorded.pathLength;
    const std::vector<int>& right = *recorded.rightInputPath;
    const std::vector<int>& left = *recorded.leftInputPath;
    const RaceManager& rm = *r.h.rm;
    engine::Input& input = r.world->input();
    r.driver.setBeforeStep([&rm, &input, &right, &left, recordedTicks](uint64_t) {
        bool pressR = false, pressL = false;
        if (running(rm)) {
            const int t = rm.raceTick;
            if (t >= 0 && t < recordedTicks) {
                pressR = right[size_t(t)] == 1;
                pressL = left[size_t(t)] == 1;
            }
        }
        input.setButtonNow("R", pressR);
        input.setButtonNow("L", pressL);
    });
    r.driver.setAfterStep([&r, &rm, raceEvent, lane](uint64_t) {
        if (rm.fStart) r.falseStart = true;
        if (!running(rm) || !rm.player || (rm.playerAnim && rm.playerAnim->finished)) return;
        r.worst = std::max(r.worst, laneOffset(rm.player->transform().position(), raceEvent, lane));
    });
}

/// Runs frames until the start signal (or MAX_COUNTDOWN_FRAMES) and notes its phase.
void waitForStart(Replay& r) {
    const RaceManager& rm = *r.h.rm;
    for (int f = 0; f < MAX_COUNTDOWN_FRAMES && !running(rm); ++f) {
        r.driver.runFrame();
        if (running(rm)) r.phaseAtGo = StartPhase::of(r.world->time());
    }
}

/// Runs the race until the racer finishes, false-starts, leaves its lane (beyond
/// `laneLimit`, world units) or `maxTicks` race ticks have passed.
void runRace(Replay& r, int maxTicks, float laneLimit) {
    const RaceManager& rm = *r.h.rm;
    while (r.phaseAtGo >= 0 && !r.falseStart && r.worst <= laneLimit && rm.raceTick <= maxTicks &&
           !(rm.playerAnim && rm.playerAnim->finished)) {
        r.driver.runFrame();
    }
}

/// How the re-run ended against what was claimed, with the re-run's own recording when
/// it finished.
void judge(const Replay& r, int startPhase, float laneLimit, RerunResult& out) {
    const RaceManager& rm = *r.h.rm;
    out.worstLaneOffset = r.worst / TrackGeometry::UNITS_PER_METRE;
    if (r.phaseAtGo != startPhase) {
        out.ending = RerunResult::Ending::Unreadable;
        out.reason = "the start phase could not be reproduced";
    } else if (r.falseStart) {
        out.ending = RerunResult::Ending::FalseStart;
        out.reason = "false start: a run input was pressed before the start signal or on its first two ticks";
    } else if (r.worst > laneLimit) {
        out.ending = RerunResult::Ending::LeftLane;
        out.reason = "the racer left its lane";
    } else if (!(rm.playerAnim && rm.playerAnim->finished) || !rm.playerAtt) {
        out.ending = RerunResult::Ending::NeverFinished;
        out.reason = "the racer never reached the finish line";
    } else {
        const PlayerAttributes& ran = *rm.playerAtt;
        out.ending = RerunResult::Ending::Finished;
        out.finishTick = ran.pathLength;
        out.finishTime = ran.finishTime;
        out.leanLockTick = ran.leanLockTick;
        const auto n = size_t(std::max(0, ran.pathLength));
        auto take = [n](const auto& v) {
            return std::remove_cvref_t<decltype(*v)>(v->begin(), v->begin() + std::ptrdiff_t(std::min(n, v->size())));
        };
        out.rightInput = take(ran.rightInputPath);
        out.leftInput = take(ran.leftInputPath);
        out.velMag = take(ran.velMagPath);
        out.velY = take(ran.velPathY);
        out.posY = take(ran.posPathY);
        out.posZ = take(ran.posPathZ);
    }
}

}  // namespace

RunVerifier::RunVerifier() = default;
RunVerifier::~RunVerifier() = default;

RerunResult RunVerifier::rerun(std::string_view racerData, int raceEvent, int lane, int startPhase, int maxTicks) {
    RerunResult out;
    PlayerAttributes recorded;
    if (!readRecord(racerData, raceEvent, lane, startPhase, recorded, out)) return out;
    maxTicks = std::clamp(maxTicks, 1, PlayerAttributes::DEFAULT_PATH_LENGTH);

    const int shift = g_phaseShift.load();
    {
        Replay r;
        if (!buildWorld(r, racerData, recorded.id, lane, catalogue_)) {
            out.reason = "the racer does not load";
            return out;
        }
        startAtPhase(r, raceEvent, startPhase, shift);
        feedInputs(r, recorded, raceEvent, lane);
        waitForStart(r);
        if (r.phaseAtGo < 0 || shift >= 0) {
            const float laneLimit = LANE_HALF_WIDTH_M * TrackGeometry::UNITS_PER_METRE;
            runRace(r, maxTicks, laneLimit);
            judge(r, startPhase, laneLimit, out);
            return out;
        }
        // First re-run in this process: the shift is now known; run again from the right phase.
        g_phaseShift.store((r.phaseAtGo - r.startedAt + 4 * StartPhase::PHASES) % StartPhase::PHASES);
    }
    return rerun(racerData, raceEvent, lane, startPhase, maxTicks);
}

}  // namespace game
