/*
 * Plays a bot's two run keys as a pair of timers that switch between held and released phases.
 * init derives the timer lengths from the difficulty and the racer's stats; after that runAI
 * advances both timers once per tick and stores the key states in the input paths. Before the
 * timers move, adjustStride retunes their rate and lengths from the runner's speed, torso angle
 * and energy. The runner's init must come first, since this code reads its upright angle and
 * overwrites its multipliers.
 */
#include "game/racer/Bot_AI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/scene/InterfaceRemap.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/racer/RaceContext.h"

namespace game {

namespace {

void writeInput(const IntPath& path, int tick, int value) {
    if (path && tick >= 0 && static_cast<size_t>(tick) < path->size()) (*path)[static_cast<size_t>(tick)] = value;
}

}  // namespace

// Call it once per set of attributes: POWER and other stats are multiplied in place, so a second
// call would compound the scaling.
void Bot_AI::init(float d) {
    difficulty = d;
    cadenceModifier = std::pow(att->TURNOVER, 0.01f);

    quicknessModifier = std::pow(d, 0.3f);
    anim->quicknessMod = quicknessModifier;

    powerModifier = d * d;
    att->POWER *= powerModifier;
    anim->powerMod = powerModifier;

    rightInputPath = att->rightInputPath;
    leftInputPath = att->leftInputPath;
    reaction = false;

    // Weaker bots react later and over a wider window; d = 1 gives 0.01 to 0.11 s.
    const float latest = (2.0f - std::pow(d, 10.0f)) / 10.0f + 0.01f;
    // With d = 0.9 the draw lies between 0.01 and about 0.175, and the factor 1.1^4, about 1.46,
    // stretches that to roughly 0.015 to 0.256 s.
    reactionTime = world().random().range(0.01f, latest) * std::pow(2.0f - d, 4.0f);

    topEndFlag = false;
    forward = false;
    maintenanceFlag = false;
    modifierCapSpeed = 23.0f * d;
    transitionPivotSpeed = att->TRANSITION_PIVOT_SPEED;

    // With a cadenceModifier of 1 a key is held for 1000 units and released for 2700, which is 10
    // and 27 ticks at rate 100.
    freeTicks = (2.0f - cadenceModifier) * 2700.0f;
    downTicks = (2.0f - cadenceModifier) * 1000.0f;
    tickRate = 100.0f;

    // The lead leg's key goes down first, so the bot gets the full launch.
    const float offset = downTicks * 0.5f + 310.0f;
    if (att->leadLeg != 0) {
        inputRight = 1, frequencyRight = downTicks, ticksPassedRight = 0.0f;
        inputLeft = 0, frequencyLeft = freeTicks, ticksPassedLeft = offset;
    } else {
        inputLeft = 1, frequencyLeft = downTicks, ticksPassedLeft = 0.0f;
        inputRight = 0, frequencyRight = freeTicks, ticksPassedRight = offset;
    }

    setSpecialAttributes();
}

void Bot_AI::setSpecialAttributes() {
    // With an upright angle of 320 degrees the threshold becomes 314.5 in the 200m and 400m, and
    // 313.5 in the default case.
    const float u = anim->torsoAngle_upright;
    switch (raceManager->currentEvent()) {
        case RaceContext::RACE_EVENT_200M:
            torsoAngle_upright = u - 3.0f - 2.5f;
            pace = 0.95f;
            energyThreshold = 75.0f;
            att->CRUISE = 0.55f;
            att->POWER *= 1.08f;
            att->KNEE_DOMINANCE *= 0.9f;
            break;
        case RaceContext::RACE_EVENT_400M:
            torsoAngle_upright = u - 3.0f - 2.5f;
            pace = 0.8f;
            energyThreshold = 75.0f;
            att->CRUISE = 0.8f;
            att->POWER *= 1.06f;
            att->KNEE_DOMINANCE *= 0.95f;
            att->FITNESS *= 1.05f;
            break;
        default:  // 60m and 100m: no pacing
            torsoAngle_upright = u - 4.0f - 2.5f;
            pace = 0.95f;
            energyThreshold = 0.0f;
            att->CRUISE = 0.55f;
            att->POWER *= 1.1f;
            att->KNEE_DOMINANCE *= 0.9f;
            break;
    }
    torsoAngle_back = torsoAngle_upright;
}

void Bot_AI::runAI(int tick) {
    dTime = D_TIME;
    if (!reaction) {
        // The tick that ends the wait still returns, so the first key state is written one tick
        // later.
        reaction = raceManager->currentRaceTime() > reactionTime;
        return;
    }
    adjustStride();

    if (ticksPassedLeft >= frequencyLeft) {
        if (inputLeft == 1) {
            inputLeft = 0;
            frequencyLeft = freeTicks;
        } else {
            inputLeft = 1;
            // Example at rate 100 with held 1175 and released 2400: the left cycle lasts 12 + 24 =
            // 36 ticks, and the right key, set to 600, goes down 18 ticks later, exactly half a
            // cycle.
            frequencyLeft = downTicks;
            // Once settled, each left press re-aligns the right key a quarter into its gap.
            if (maintenanceFlag) ticksPassedRight = freeTicks * 0.25f;
        }
        ticksPassedLeft = 0.0f;
    }
    writeInput(leftInputPath, tick, inputLeft);
    ticksPassedLeft += tickRate;

    if (ticksPassedRight >= frequencyRight) {
        if (inputRight == 1) {
            inputRight = 0;
            frequencyRight = freeTicks;
        } else {
            inputRight = 1;
            frequencyRight = downTicks;
        }
        ticksPassedRight = 0.0f;
    }
    writeInput(rightInputPath, tick, inputRight);
    ticksPassedRight += tickRate;
}

void Bot_AI::setMaintenanceRhythm() {
    // A lower pace lengthens both phases: with a cadenceModifier of 1, pace 0.8 gives 2880
    // released and 1410 held, against 2400 and 1175 at pace 1.
    freeTicks = 2400.0f * (2.0f - cadenceModifier) * (2.0f - pace);
    downTicks = 1175.0f * (2.0f - cadenceModifier) * (2.0f - pace);
}

void Bot_AI::adjustStride() {
    const float t = anim->torsoAngle;
    const float s = anim->speedHoriz;
    zSpeed = s;
    curveModifier = anim->onCurve ? 1.5f : 1.0f;

    // At difficulty 1 the rate stays at 100 up to 25.3 units/s on a straight and up to 37.95 on a
    // curve, then climbs to 120 at most.
    float r = std::clamp(s / (curveModifier * modifierCapSpeed * 1.1f), 1.0f, 1.2f);
    if (s < 3.0f) r = 0.5f;
    zSpeedOverTransitionPivotSpeed = r;
    tickRate = std::trunc(r * 100.0f);

    if (!topEndFlag) {
        if (t < torsoAngle_upright) {
            // Added once, on the tick the torso first drops below the threshold; the trimming and
            // pacing below start on the next tick.
            downTicks += 115.0f;
            topEndFlag = true;
        }
        return;
    }

    if (forward) {
        forward = false;
        // Held keys tilt the runner forward, so a torso still above the threshold is answered by a
        // shorter hold, at most once in ten ticks.
        downTicks -= 6.0f;
    }
    if (raceManager->currentTick() % 10 == 0) {
        if (t > torsoAngle_upright) {
            forward = true;
        } else {
            if (!maintenanceFlag) {
                setMaintenanceRhythm();
                maintenanceFlag = true;
            }
            if (!anim->leanLock && t < torsoAngle_back) {
                anim->leanLock = true;
                // The stored tick lets setPositionAndVelocity repeat the lock when the run is
                // played back.
                att->leanLockTick = raceManager->currentTick();
            }
        }
    }

    const float e = anim->energy;
    // Pace drifts by 1/90 of the gap per tick towards 1 - e / 1000, so at energy 70 the target is
    // 0.93. At 30 or less it jumps to 1, which also stops this block from running again.
    if (pace < 1.0f && e < energyThreshold) {
        if (e > 30.0f)
            pace += ((1.0f - e / 1000.0f) - pace) * std::clamp(dTime, 0.0f, 1.0f);
        else
            pace = 1.0f;
        setMaintenanceRhythm();
    }
}

void Bot_AI::remapReferences(const engine::CloneMap& map) {
    engine::remapInterface(map, raceManager);
    map.remap(anim);
    map.remap(att);
}

}  // namespace game
