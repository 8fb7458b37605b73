/*
 * Turns a list of back-end racers into a field standing on its marks, and holds the race state
 * that the race loop then advances. setupRace() wipes the last race's state, copies each racer
 * into the scene, picks the event's lines and blocks, and puts the copies on their lanes. Setting
 * the status to marks near the end is what lets the per-frame and per-step code run. The steps
 * hand results on through member fields, so their order matters. Components are looked up once and
 * kept as raw pointers, valid only as long as the field copies live.
 */
#include "game/race/RaceManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/model/RecordsBook.h"
#include "game/race/CheckpointController.h"
#include "game/race/EnergyMeterController.h"
#include "game/race/FinishLineController.h"
#include "game/race/RaceCamera.h"
#include "game/race/RaceHost.h"
#include "game/race/SplitsController.h"
#include "game/race/StartingBlockController.h"
#include "game/race/TimerController.h"
#include "game/race/TipsManager.h"
#include "game/racer/Bot_AI.h"
#include "game/racer/OrientationController.h"
#include "game/racer/PlayerAnimationV2.h"
#include "engine/scene/InterfaceRemap.h"
#include "game/racer/RacerFootV2.h"

namespace game {

using engine::GameObject;

// While inactive, update() and fixedUpdate() return at once; armTrackLines() ends that state.
void RaceManager::init() { raceStatus = STATUS_INACTIVE; }

// Compares a reference time with the user's best and keeps the result between the event's base and
// 1. For the 100m a best of 12.25 s gives 9.8 / 12.25 = 0.8, a best of 20 s gives 0.49 and is
// lifted to 0.65, and 9.0 s is capped at 1. A time of 0 divides to infinity and also ends at 1. An
// unknown event returns 0.
float RaceManager::calculateDifficulty(int event, float time) {
    float base = 0.0f, reference = 0.0f;
    switch (event) {
        case RACE_EVENT_100M: base = 0.65f; reference = 9.8f; break;
        case RACE_EVENT_200M: base = 0.7f; reference = 19.8f; break;
        case RACE_EVENT_400M: base = 0.825f; reference = 44.0f; break;
        case RACE_EVENT_60M: base = 0.85f; reference = 6.45f; break;
        default: return 0.0f;
    }
    float r = reference / time;
    if (r > 0.0f && r > base) return std::min(r, 1.0f);
    return base;  // also when r is not a number
}

// Used for the live player's copy and for the racer picked in a replay. `racer` must not be null.
void RaceManager::setPlayer(GameObject* racer) {
    player = racer;
    playerAtt = racer->getComponent<PlayerAttributes>();
    playerAnim = racer->getComponent<PlayerAnimationV2>();
    playerTc = racer->getComponent<TimerController>();
    playerEmc = racer->getComponent<EnergyMeterController>();
    playerRb = racer->getComponent<engine::RigidBody>();
}

void RaceManager::forgetField() {
    player = nullptr;
    playerAtt = nullptr;
    playerAnim = nullptr;
    playerTc = nullptr;
    playerEmc = nullptr;
    playerRb = nullptr;
    racers.clear();
    racers_laneOrder.clear();
    bots.clear();
    ghosts.clear();
}

void RaceManager::hideStartingBlocks() {
    // The current array supplies only the length; the blocks of all four events are hidden, so
    // those of the previous event vanish when the event changes. assignLanes() shows the needed
    // ones again.
    for (size_t i = 0; i < startingBlocks_current.size(); ++i)
        for (auto* blocks : {&startingBlocks_100m, &startingBlocks_200m, &startingBlocks_400m, &startingBlocks_60m})
            if (i < blocks->size() && (*blocks)[i]) (*blocks)[i]->setActive(false);
}

void RaceManager::checkTipsConditions() {
    TipsManager* tips = gc ? gc->tips() : nullptr;
    if (!tips) return;
    // At most one tip per set-up, and the first-race tip wins even when that race is a 400m.
    if (!gc->firstTimeSeen(RaceHost::FirstTime::Race))
        tips->showTips_firstRace();
    else if (raceEvent == RACE_EVENT_400M && !gc->firstTimeSeen(RaceHost::FirstTime::Race400m))
        tips->showTips_400m();
}

void RaceManager::kickStartingBlock(int lane) {
    // Lane 0 has to be refused by the first test: it would pass the size check and then index at
    // size_t(-1).
    if (lane < 1 || size_t(lane) > startingBlocks_current.size() || !startingBlocks_current[size_t(lane - 1)]) return;
    if (auto* sbc = startingBlocks_current[size_t(lane - 1)]->getComponent<StartingBlockController>())
        sbc->addLaunchForce();
}

// Cuts a tag at its first blank, so "Player (Back End)" becomes "Player", the form placeOnField()
// compares with. A tag without a blank is kept whole.
static std::string fieldTag(const std::string& backEndTag) {
    size_t blank = backEndTag.find(' ');
    return blank == std::string::npos ? backEndTag : backEndTag.substr(0, blank);
}

std::vector<GameObject*> RaceManager::setupRace(const std::vector<GameObject*>& backEndRacers, int event, int mode,
                                                bool newLanes) {
    racers_backEnd = backEndRacers;
    // Stores event and mode, which the later steps read from the members.
    resetRaceState(event, mode);
    // Must precede the copying, because each bot is initialised with the botDifficulty computed
    // here.
    prepareViewMode();
    for (GameObject* backEnd : racers_backEnd) placeOnField(backEnd);
    // The current lines and blocks must be chosen before hideStartingBlocks() takes their length
    // and assignLanes() places racers on them.
    selectEventFurniture();
    takeReplayPlayer();
    hideStartingBlocks();
    assignLanes(racers, newLanes);
    // Read only now, as assignLanes() may just have drawn a new lane.
    if (playerAtt) playerLane = playerAtt->lane;
    orderByLane();
    armTrackLines();
    return racers;
}

void RaceManager::resetRaceState(int event, int mode) {
    racers.clear();
    bots.clear();
    ghosts.clear();
    fStart = userPB = cancelSaveGhost = playerFinished = racerPB = false;
    longRaceNoticeShown = false;
    speedometerErrorLogged = false;
    raceTime = 0.0f;
    // Negative means not finished yet; updateSpeedometer() relies on this to keep showing the
    // running clock.
    playerFinishTime = -1.0f;
    raceTick = 0;
    raceEvent = event;
    viewMode = mode;
    userPB_time = gc ? gc->userBest(raceEvent) : RecordsBook::NO_TIME;
    // The player's pointers are left alone here; forgetField() is what drops them.
    racerCount = playerCount = botCount = ghostCount = racersFinished = 0;
    botRacers_.clear();
    ghostRacers_.clear();
}

void RaceManager::prepareViewMode() {
    if (viewMode == VIEW_MODE_LIVE) {
        startSequence("setResultSheetHeader", setResultSheetHeader());
        player_backEnd = nullptr;
        for (GameObject* b : racers_backEnd)
            if (b->tag() == "Player (Back End)") {
                player_backEnd = b;
                break;
            }
        // An override of 0 or more wins over the computed value. A replay skips this block and
        // keeps the earlier botDifficulty.
        botDifficulty = difficultyOverride >= 0.0f
                            ? difficultyOverride
                            : calculateDifficulty(raceEvent, gc ? gc->userBest(raceEvent) : RecordsBook::NO_TIME);
        if (cameraButton) cameraButton->setActive(false);
    } else if (cameraButton) {
        cameraButton->setActive(true);
    }
}

void RaceManager::placeOnField(GameObject* backEnd) {
    // The back-end racer stays inactive and serves as the template; only the copy takes part,
    // which is why it is activated separately below.
    backEnd->setActive(false);
    GameObject* copy = world().instantiate(*backEnd, RacersFieldParent);
    copy->setTag(fieldTag(backEnd->tag()));
    copy->setActive(true);
    FieldRacer r;
    r.rb = copy->getComponent<engine::RigidBody>();
    if (r.rb) r.rb->setVelocity(engine::Vec3(0.0f));

    r.att = copy->getComponent<PlayerAttributes>();
    r.att->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    r.att->copyAttributesFromOther(*backEnd, "all");
    r.att->isRacing = false;

    r.anim = copy->getComponent<PlayerAnimationV2>();
    r.anim->globalController = gc;
    r.anim->init(raceEvent);
    r.anim->mode = PlayerAnimationV2::Set;
    r.anim->finished = false;
    r.anim->launchFlag = false;
    r.anim->energy = 100.0f;

    r.tc = copy->getComponent<TimerController>();
    r.emc = copy->getComponent<EnergyMeterController>();
    r.tc->attributes = r.att;
    r.tc->animation = r.anim;
    r.tc->oc = r.anim->oc;
    ++racerCount;

    if (copy->tag() == "Player") {
        setPlayer(copy);
        ++playerCount;
        if (r.anim->marker) r.anim->marker->setActive(true);
        if (r.anim->hudIndicatorT) r.anim->hudIndicatorT->translate(engine::VEC_UP, engine::Space::World);
        r.emc->setUIImage(energyUIImage);
        r.emc->adjustForEnergyLevel(100.0f);
    } else if (copy->tag() == "Bot" && botCount < FIELD_KIND_CAPACITY) {
        r.ai = copy->getComponent<Bot_AI>();
        r.ai->raceManager = this;
        r.ai->init(botDifficulty);
        r.anim->init(raceEvent);
        bots.push_back(copy);
        // The record is copied into the list, so r.ai has to be filled in before this. Ghosts are
        // stored with it null.
        botRacers_.push_back(r);
        ++botCount;
    } else if (copy->tag() == "Ghost" && ghostCount < FIELD_KIND_CAPACITY) {
        ghosts.push_back(copy);
        ghostRacers_.push_back(r);
        ++ghostCount;
    }
    // Every copy is appended in back-end order, so racers[i] belongs to racers_backEnd[i].
    // assignLanes() depends on this when it writes lanes back.
    racers.push_back(copy);
}

void RaceManager::selectEventFurniture() {
    switch (raceEvent) {
        case RACE_EVENT_100M:
            startingLines_current = startingLines_100m;
            startingBlocks_current = startingBlocks_100m;
            raceEvent_string = "100m";
            break;
        case RACE_EVENT_200M:
            startingLines_current = startingLines_200m;
            startingBlocks_current = startingBlocks_200m;
            raceEvent_string = "200m";
            break;
        case RACE_EVENT_400M:
            startingLines_current = startingLines_400m;
            startingBlocks_current = startingBlocks_400m;
            raceEvent_string = "400m";
            break;
        case RACE_EVENT_60M:
            startingLines_current = startingLines_60m;
            startingBlocks_current = startingBlocks_60m;
            raceEvent_string = "60m";
            break;
        default:
            break;  // keeps the previous lines and label
    }
}

void RaceManager::takeReplayPlayer() {
    if (viewMode != VIEW_MODE_REPLAY || !gc) return;
    const int index = gc->replayPlayerIndex();
    // An index outside the field leaves the player and the time scale as they were.
    if (index < 0 || size_t(index) >= racers.size()) return;
    setPlayer(racers[size_t(index)]);
    if (playerAnim->marker) playerAnim->marker->setActive(true);
    if (playerAnim->hudIndicatorRenderer)
        if (auto material = gc->markerMaterial(true)) playerAnim->hudIndicatorRenderer->setMaterial(material);
    if (playerAnim->hudIndicatorT) playerAnim->hudIndicatorT->translate(engine::VEC_UP, engine::Space::World);
    playerEmc->setUIImage(energyUIImage);
    playerEmc->adjustForEnergyLevel(100.0f);
    world().time().setTimeScale(4.0f);
}

void RaceManager::orderByLane() {
    // Sorts a copy, so `racers` keeps its set-up order for code that uses it by index.
    racers_laneOrder = racers;
    std::sort(racers_laneOrder.begin(), racers_laneOrder.end(), [](GameObject* a, GameObject* b) {
        return a->getComponent<PlayerAttributes>()->lane < b->getComponent<PlayerAttributes>()->lane;
    });
}

void RaceManager::armTrackLines() {
    if (finishLineController) finishLineController->init();
    if (splitsController) splitsController->init(raceEvent);
    if (checkpointController) checkpointController->player = player;
    resetClock();
    // From here on update() and fixedUpdate() act on the race, so the finish line, splits and
    // checkpoints are prepared first.
    raceStatus = STATUS_MARKS;
    checkTipsConditions();
    auto it = std::find(racers_laneOrder.begin(), racers_laneOrder.end(), player);
    // The replay camera's stepping starts at the player: with lanes 4, 5 and 6 taken and the
    // player in 5, the index is 1. Without a player in the field it is 0.
    focusIndex = it == racers_laneOrder.end() ? 0 : int(it - racers_laneOrder.begin());
}

void RaceManager::assignLanes(std::vector<GameObject*>& field, bool newLanes) {
    // Three racers share lanes 5, 4 and 6. The pool never exceeds the eight entries of LANE_ORDER;
    // racers beyond that get no new lane.
    std::vector<int> pool(LANE_ORDER.begin(), LANE_ORDER.begin() + std::min<size_t>(field.size(), LANE_ORDER.size()));
    if (viewMode == VIEW_MODE_LIVE && newLanes) {
        for (size_t i = 0; i < field.size() && !pool.empty(); ++i) {
            int k = world().random().range(0, int(pool.size()));
            int lane = pool[size_t(k)];
            field[i]->getComponent<PlayerAttributes>()->lane = lane;
            // Stored on the back-end racer too, so the lane outlives this field copy.
            if (i < racers_backEnd.size()) racers_backEnd[i]->getComponent<PlayerAttributes>()->lane = lane;
            // Removing the drawn lane keeps lanes unique: drawing k = 1 from 5, 4, 6 gives lane 4
            // and leaves 5 and 6.
            pool.erase(pool.begin() + k);
        }
    }
    auto& physics = engine::PhysicsWorld::of(world());
    for (GameObject* racer : field) {
        int lane = racer->getComponent<PlayerAttributes>()->lane;
        // Lanes count from 1 and must exist in both arrays. A racer that fails is logged and left
        // unplaced while the rest of the field is still set up.
        if (lane < 1 || size_t(lane) > startingLines_current.size() || size_t(lane) > startingBlocks_current.size()) {
            engine::Log::write("Racer " + racer->name() + " has no usable lane: " + std::to_string(lane));
            continue;
        }
        GameObject* marker = startingLines_current[size_t(lane - 1)];
        GameObject* block = startingBlocks_current[size_t(lane - 1)];
        engine::Vec3 m = marker->transform().position();
        engine::Vec3 f = marker->transform().forward();
        // Stands the racer 0.13 behind the line and lifts it more on outer lanes: lane 1 by 1.0,
        // lane 8 by about 1.87.
        racer->transform().setPosition(m - 0.13f * f + std::pow(float(lane), 0.3f) * engine::VEC_UP);
        // The marker faces the running direction of its lane: a start on a straight keeps
        // that heading (the curves' tracking turns racers placed on a curve).
        if (auto* placed = racer->getComponent<PlayerAnimationV2>())
            placed->turnTowardsY(marker->transform().eulerAngles().y);

        block->setActive(true);
        auto* anim = racer->getComponent<PlayerAnimationV2>();
        auto* blockCollider = block->getComponent<engine::BoxCollider>();
        if (blockCollider && anim->rightFootScript && anim->leftFootScript) {
            // The feet rest against the block, so contact between them and their own block is
            // switched off.
            physics.ignoreCollision(blockCollider, anim->rightFootScript->bc);
            physics.ignoreCollision(blockCollider, anim->leftFootScript->bc);
        }
        block->transform().setPosition(m - 1.0f * f + 0.22f * engine::VEC_UP);
        block->transform().setRotation(marker->transform().rotation());
        // A block kicked away in an earlier race may still carry speed, which would push it off
        // its new place.
        if (auto* brb = block->getComponent<engine::RigidBody>()) brb->setVelocity(engine::Vec3(0.0f));
        // Each racer gets its own sequence, which follows its feet frame by frame while the set-up
        // goes on.
        startSequence(setBlockPedals(block, racer));

        auto* oc = racer->getComponent<OrientationController>();
        oc->sphere1 = curve1_sphere;
        oc->sphere2 = curve2_sphere;
        oc->sphere = curve1_sphere;
        // The 60m and 100m keep the marker's heading; the other events turn the racer by the curve
        // sphere, which therefore has to be set first.
        if (raceEvent != RACE_EVENT_100M && raceEvent != RACE_EVENT_60M) oc->updateOrientation(false);
        // Comes last, once the racer's heading is final.
        oc->initRotations();
    }
}

engine::Sequence RaceManager::setBlockPedals(GameObject* block, GameObject* racer) {
    // Racers and blocks may be destroyed while this runs; ids are never reused.
    engine::World& w = world();
    uint64_t racerId = racer->id(), blockId = block->id();
    for (;;) {
        // The ids are looked up first, and the || chain stops there if an object is gone, so the
        // raw pointers are touched only while both objects exist. The test is repeated after each
        // wait because either may vanish between frames.
        if (!w.objectById(racerId) || !w.objectById(blockId) || racer->destroyPending() || block->destroyPending())
            co_return;
        if (raceStatus == STATUS_SET) co_return;
        if (auto* sbc = block->getComponent<StartingBlockController>())
            sbc->adjustPedals(*racer->getComponent<PlayerAnimationV2>());
        co_await engine::nextFrame();
    }
}

void RaceManager::resetCounts() { racerCount = playerCount = botCount = ghostCount = racersFinished = 0; }

// Clears the split fields only. updateSpeedometer() computes them again from raceTime, which
// resetRaceState() has already zeroed.
void RaceManager::resetClock() { minutes = seconds = milliseconds = 0; }

void RaceManager::remapReferences(const engine::CloneMap& map) {
    // The host and the camera are held by interface type and go through remapInterface(), unlike
    // the component and object pointers below.
    engine::remapInterface(map, gc);
    engine::remapInterface(map, cameraController);
    map.remap(finishLineController);
    map.remap(splitsController);
    map.remap(checkpointController);
    map.remap(resultsText);
    map.remap(cameraButton);
    map.remap(RacersBackEndParent);
    map.remap(RacersFieldParent);
    map.remap(finishLine);
    map.remap(curve1_sphere);
    map.remap(curve2_sphere);
    map.remap(finishPlaceHolder);
    map.remap(speedText);
    map.remap(clockText);
    map.remap(energyUIImage);
}

}  // namespace game
