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
/// Frames a finished racer's line needs to reach the sheet; nothing after the finish
/// is part of the run.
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

}  // namespace

RunVerifier::RunVerifier() = default;
RunVerifier::~RunVerifier() = default;

RerunResult RunVerifier::rerun(std::string_view racerData, int raceEvent, int lane, int startPhase, int maxTicks) {
    RerunResult out;
    if (raceEvent < 0 || raceEvent > 3 || lane < 1 || lane > TrackGeometry::LANES || startPhase < 0 ||
        startPhase >= StartPhase::PHASES) {
        out.reason = "race event, lane or start phase out of range";
        return out;
    }
    maxTicks = std::clamp(maxTicks, 1, PlayerAttributes::DEFAULT_PATH_LENGTH);

    // The recorded inputs, read by the same loader as the racer itself.
    PlayerAttributes recorded;
    if (!RacerRecord::readRacerData(racerData, "rerun", recorded, out.reason)) return out;
    const int recordedTicks = recorded.pathLength;

    auto world = std::make_unique<engine::World>(1);
    world->setDrawn(false);  // nobody watches a re-run: what is only seen is skipped, the physics is the game's
    engine::FrameDriver driver(*world);
    const RaceWorld::Handles h = RaceWorld::build(*world);
    RaceManager& rm = *h.rm;
    driver.runFrames(STARTUP_FRAMES);

    // Loaded as the game loads a racer from the leaderboard.
    std::string loadError;
    GameObject* racer = RaceWorld::loadRacer(*world, *h.templates.racer, rm.RacersBackEndParent, "Player (Back End)",
                                             [&](PlayerAttributes& att) {
                                                 return RacerRecord::readRacerData(racerData, recorded.id, att,
                                                                                   loadError);
                                             });
    if (!racer) {
        out.reason = "the racer does not load";
        return out;
    }
    auto* att = racer->getComponent<PlayerAttributes>();
    if (att->clothingManager)
        for (size_t i = 0; i < ClothingManager::ARTICLES.size(); ++i) {
            const auto* meshes = att->clothingManager->meshList(ClothingManager::ARTICLES[i]);
            const auto* materials = att->clothingManager->materialList(ClothingManager::ARTICLES[i]);
            catalogue_.meshes[i] = meshes ? int(meshes->size()) : 0;
            catalogue_.materials[i] = materials ? int(materials->size()) : 0;
        }
    catalogue_.runningStyles = int(att->animatorControllers.size());
    att->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    att->pathLength = 0;
    att->finishTime = -1.0f;
    att->lane = lane;
    racer->setActive(false);

    // Bring the frame driver to the phase the run started from.
    const int shift = g_phaseShift.load();
    const int target = shift < 0 ? startPhase : (startPhase - shift + 4 * StartPhase::PHASES) % StartPhase::PHASES;
    int normal = 0, slow = 0;
    phaseFrames(StartPhase::of(world->time()), target, normal, slow);
    world->time().setTimeScale(StartPhase::SLOW_MOTION);
    driver.runFrames(slow);
    world->time().setTimeScale(1.0f);
    driver.runFrames(normal);
    const int startedAt = StartPhase::of(world->time());
    h.starter->startLive(raceEvent, {racer});

    const std::vector<int>& right = *recorded.rightInputPath;
    const std::vector<int>& left = *recorded.leftInputPath;
    engine::Input& input = world->input();
    driver.setBeforeStep([&](uint64_t) {
        bool r = false, l = false;
        if (running(rm)) {
            const int t = rm.raceTick;
            if (t >= 0 && t < recordedTicks) {
                r = right[size_t(t)] == 1;
                l = left[size_t(t)] == 1;
            }
        }
        input.setButtonNow("R", r);
        input.setButtonNow("L", l);
    });
    bool falseStart = false;
    float worst = 0.0f;
    driver.setAfterStep([&](uint64_t) {
        if (rm.fStart) falseStart = true;
        if (!running(rm) || !rm.player || (rm.playerAnim && rm.playerAnim->finished)) return;
        worst = std::max(worst, laneOffset(rm.player->transform().position(), raceEvent, lane));
    });

    int phaseAtGo = -1;
    for (int f = 0; f < MAX_COUNTDOWN_FRAMES && !running(rm); ++f) {
        driver.runFrame();
        if (running(rm)) phaseAtGo = StartPhase::of(world->time());
    }
    if (phaseAtGo >= 0 && shift < 0) {
        // First re-run in this process: the shift is now known; run again from the right phase.
        g_phaseShift.store((phaseAtGo - startedAt + 4 * StartPhase::PHASES) % StartPhase::PHASES);
        driver.setBeforeStep(nullptr);
        driver.setAfterStep(nullptr);
        world.reset();
        return rerun(racerData, raceEvent, lane, startPhase, maxTicks);
    }
    const float laneLimit = LANE_HALF_WIDTH_M * TrackGeometry::UNITS_PER_METRE;
    while (phaseAtGo >= 0 && !falseStart && worst <= laneLimit && rm.raceTick <= maxTicks &&
           !(rm.playerAnim && rm.playerAnim->finished)) {
        driver.runFrame();
    }
    driver.setBeforeStep(nullptr);
    driver.setAfterStep(nullptr);
    out.worstLaneOffset = worst / TrackGeometry::UNITS_PER_METRE;

    if (phaseAtGo != startPhase) {
        out.ending = RerunResult::Ending::Unreadable;
        out.reason = "the start phase could not be reproduced";
    } else if (falseStart) {
        out.ending = RerunResult::Ending::FalseStart;
        out.reason = "false start: a run input was pressed before the start signal or on its first two ticks";
    } else if (worst > laneLimit) {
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
    world.reset();
    return out;
}

}  // namespace game
