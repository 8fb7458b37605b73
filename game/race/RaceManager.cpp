#include "game/race/RaceManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/camera/CameraController.h"
#include "game/menus/AudioController.h"
#include "game/race/CheckpointController.h"
#include "game/race/CountdownController.h"
#include "game/race/EnergyMeterController.h"
#include "game/race/FinishLineController.h"
#include "game/race/SplitsController.h"
#include "game/race/StartingBlockController.h"
#include "game/race/TimerController.h"
#include "game/race/TipsManager.h"
#include "game/racer/Bot_AI.h"
#include "game/racer/OrientationController.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/racer/RacerFootV2.h"
#include "game/shell/GlobalController.h"
#include "game/shell/TaskManager.h"

namespace game {

using engine::GameObject;

void RaceManager::init() { raceStatus = STATUS_INACTIVE; }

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
    for (size_t i = 0; i < startingBlocks_current.size(); ++i)
        for (auto* blocks : {&startingBlocks_100m, &startingBlocks_200m, &startingBlocks_400m, &startingBlocks_60m})
            if (i < blocks->size() && (*blocks)[i]) (*blocks)[i]->setActive(false);
}

void RaceManager::checkTipsConditions() {
    if (!gc || !gc->tipsManager) return;
    if (!gc->hasFirstRace)
        gc->tipsManager->showTips_firstRace();
    else if (raceEvent == RACE_EVENT_400M && !gc->hasFirstRace_400m)
        gc->tipsManager->showTips_400m();
}

static std::string fieldTag(const std::string& backEndTag) {
    size_t blank = backEndTag.find(' ');
    return blank == std::string::npos ? backEndTag : backEndTag.substr(0, blank);
}

std::vector<GameObject*> RaceManager::setupRace(const std::vector<GameObject*>& backEndRacers, int event, int mode,
                                                bool newLanes) {
    racers_backEnd = backEndRacers;
    racers.clear();
    bots.clear();
    ghosts.clear();

    fStart = userPB = cancelSaveGhost = playerFinished = racerPB = false;
    longRaceNoticeShown = false;
    speedometerErrorLogged = false;
    raceTime = 0.0f;
    playerFinishTime = -1.0f;
    raceTick = 0;
    raceEvent = event;
    viewMode = mode;
    userPB_time = gc ? gc->getUserPB(raceEvent) : GlobalController::NO_TIME;
    racerCount = playerCount = botCount = ghostCount = racersFinished = 0;

    botAtts.fill(nullptr); botAnims.fill(nullptr); botRbs.fill(nullptr); botTcs.fill(nullptr);
    botEmcs.fill(nullptr); botAIs.fill(nullptr);
    ghostAtts.fill(nullptr); ghostAnims.fill(nullptr); ghostRbs.fill(nullptr); ghostTcs.fill(nullptr);
    ghostEmcs.fill(nullptr);

    if (viewMode == VIEW_MODE_LIVE) {
        startSequence("setResultSheetHeader", setResultSheetHeader());
        player_backEnd = nullptr;
        for (GameObject* b : racers_backEnd)
            if (b->tag() == "Player (Back End)") {
                player_backEnd = b;
                break;
            }
        botDifficulty = difficultyOverride >= 0.0f
                            ? difficultyOverride
                            : calculateDifficulty(raceEvent, gc ? gc->getUserPB(raceEvent) : GlobalController::NO_TIME);
        if (cameraButton) cameraButton->setActive(false);
    } else if (cameraButton) {
        cameraButton->setActive(true);
    }

    for (GameObject* backEnd : racers_backEnd) {
        backEnd->setActive(false);
        GameObject* copy = world().instantiate(*backEnd, RacersFieldParent);
        copy->setTag(fieldTag(backEnd->tag()));
        copy->setActive(true);
        auto* rb = copy->getComponent<engine::RigidBody>();
        if (rb) rb->setVelocity(engine::Vec3(0.0f));

        auto* att = copy->getComponent<PlayerAttributes>();
        att->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
        att->copyAttributesFromOther(*backEnd, "all");
        att->isRacing = false;

        auto* anim = copy->getComponent<PlayerAnimationV2>();
        anim->globalController = gc;
        anim->init(raceEvent);
        anim->mode = PlayerAnimationV2::Set;
        anim->finished = false;
        anim->launchFlag = false;
        anim->energy = 100.0f;

        auto* tc = copy->getComponent<TimerController>();
        auto* emc = copy->getComponent<EnergyMeterController>();
        tc->attributes = att;
        tc->animation = anim;
        tc->oc = anim->oc;
        ++racerCount;

        if (copy->tag() == "Player") {
            setPlayer(copy);
            ++playerCount;
            if (anim->marker) anim->marker->setActive(true);
            if (anim->hudIndicatorT) anim->hudIndicatorT->translate(engine::VEC_UP, engine::Space::World);
            emc->setUIImage(energyUIImage);
            emc->adjustForEnergyLevel(100.0f);
        } else if (copy->tag() == "Bot" && botCount < 8) {
            auto* ai = copy->getComponent<Bot_AI>();
            ai->raceManager = this;
            ai->init(botDifficulty);
            anim->init(raceEvent);
            bots.push_back(copy);
            botAtts[size_t(botCount)] = att;
            botAnims[size_t(botCount)] = anim;
            botRbs[size_t(botCount)] = rb;
            botTcs[size_t(botCount)] = tc;
            botEmcs[size_t(botCount)] = emc;
            botAIs[size_t(botCount)] = ai;
            ++botCount;
        } else if (copy->tag() == "Ghost" && ghostCount < 8) {
            ghosts.push_back(copy);
            ghostAtts[size_t(ghostCount)] = att;
            ghostAnims[size_t(ghostCount)] = anim;
            ghostRbs[size_t(ghostCount)] = rb;
            ghostTcs[size_t(ghostCount)] = tc;
            ghostEmcs[size_t(ghostCount)] = emc;
            ++ghostCount;
        }
        racers.push_back(copy);
    }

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

    if (viewMode == VIEW_MODE_REPLAY && gc && gc->playerIndex >= 0 && size_t(gc->playerIndex) < racers.size()) {
        setPlayer(racers[size_t(gc->playerIndex)]);
        if (playerAnim->marker) playerAnim->marker->setActive(true);
        if (playerAnim->hudIndicatorRenderer && gc->hudIndicatorMat_player)
            playerAnim->hudIndicatorRenderer->setMaterial(gc->hudIndicatorMat_player);
        if (playerAnim->hudIndicatorT) playerAnim->hudIndicatorT->translate(engine::VEC_UP, engine::Space::World);
        playerEmc->setUIImage(energyUIImage);
        playerEmc->adjustForEnergyLevel(100.0f);
        world().time().setTimeScale(4.0f);
    }

    hideStartingBlocks();
    assignLanes(racers, newLanes);
    if (playerAtt) playerLane = playerAtt->lane;

    racers_laneOrder = racers;
    std::sort(racers_laneOrder.begin(), racers_laneOrder.end(), [](GameObject* a, GameObject* b) {
        return a->getComponent<PlayerAttributes>()->lane < b->getComponent<PlayerAttributes>()->lane;
    });

    if (finishLineController) finishLineController->init();
    if (splitsController) splitsController->init(raceEvent);
    if (checkpointController) checkpointController->player = player;
    resetClock();
    raceStatus = STATUS_MARKS;
    checkTipsConditions();
    auto it = std::find(racers_laneOrder.begin(), racers_laneOrder.end(), player);
    focusIndex = it == racers_laneOrder.end() ? 0 : int(it - racers_laneOrder.begin());
    return racers;
}

void RaceManager::assignLanes(std::vector<GameObject*>& field, bool newLanes) {
    std::vector<int> pool(LANE_ORDER.begin(), LANE_ORDER.begin() + std::min<size_t>(field.size(), LANE_ORDER.size()));
    if (viewMode == VIEW_MODE_LIVE && newLanes) {
        for (size_t i = 0; i < field.size() && !pool.empty(); ++i) {
            int k = world().random().range(0, int(pool.size()));
            int lane = pool[size_t(k)];
            field[i]->getComponent<PlayerAttributes>()->lane = lane;
            if (i < racers_backEnd.size()) racers_backEnd[i]->getComponent<PlayerAttributes>()->lane = lane;
            pool.erase(pool.begin() + k);
        }
    }
    auto& physics = engine::PhysicsWorld::of(world());
    for (GameObject* racer : field) {
        int lane = racer->getComponent<PlayerAttributes>()->lane;
        if (lane < 1 || size_t(lane) > startingLines_current.size() || size_t(lane) > startingBlocks_current.size()) {
            engine::Log::write("Racer " + racer->name() + " has no usable lane: " + std::to_string(lane));
            continue;
        }
        GameObject* marker = startingLines_current[size_t(lane - 1)];
        GameObject* block = startingBlocks_current[size_t(lane - 1)];
        engine::Vec3 m = marker->transform().position();
        engine::Vec3 f = marker->transform().forward();
        racer->transform().setPosition(m - 0.13f * f + std::pow(float(lane), 0.3f) * engine::VEC_UP);
        // The marker faces the running direction of its lane: a start on a straight keeps
        // that heading (the curves' tracking turns racers placed on a curve).
        if (auto* placed = racer->getComponent<PlayerAnimationV2>())
            placed->turnTowardsY(marker->transform().eulerAngles().y);

        block->setActive(true);
        auto* anim = racer->getComponent<PlayerAnimationV2>();
        auto* blockCollider = block->getComponent<engine::BoxCollider>();
        if (blockCollider && anim->rightFootScript && anim->leftFootScript) {
            physics.ignoreCollision(blockCollider, anim->rightFootScript->bc);
            physics.ignoreCollision(blockCollider, anim->leftFootScript->bc);
        }
        block->transform().setPosition(m - 1.0f * f + 0.22f * engine::VEC_UP);
        block->transform().setRotation(marker->transform().rotation());
        if (auto* brb = block->getComponent<engine::RigidBody>()) brb->setVelocity(engine::Vec3(0.0f));
        startSequence(setBlockPedals(block, racer));

        auto* oc = racer->getComponent<OrientationController>();
        oc->sphere1 = curve1_sphere;
        oc->sphere2 = curve2_sphere;
        oc->sphere = curve1_sphere;
        if (raceEvent != RACE_EVENT_100M && raceEvent != RACE_EVENT_60M) oc->updateOrientation(false);
        oc->initRotations();
    }
}

engine::Sequence RaceManager::setBlockPedals(GameObject* block, GameObject* racer) {
    // Racers and blocks may be destroyed while this runs; ids are never reused.
    engine::World& w = world();
    uint64_t racerId = racer->id(), blockId = block->id();
    for (;;) {
        if (!w.objectById(racerId) || !w.objectById(blockId) || racer->destroyPending() || block->destroyPending())
            co_return;
        if (raceStatus == STATUS_SET) co_return;
        if (auto* sbc = block->getComponent<StartingBlockController>())
            sbc->adjustPedals(*racer->getComponent<PlayerAnimationV2>());
        co_await engine::nextFrame();
    }
}

void RaceManager::resetCounts() { racerCount = playerCount = botCount = ghostCount = racersFinished = 0; }

void RaceManager::resetClock() { minutes = seconds = milliseconds = 0; }

void RaceManager::remapReferences(const engine::CloneMap& map) {
    map.remap(gc);
    map.remap(cameraController);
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
