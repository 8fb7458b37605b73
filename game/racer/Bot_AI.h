#pragma once
#include "engine/scene/Component.h"
#include "game/attributes/PlayerAttributes.h"

namespace game {

class PlayerAnimationV2;
class RaceContext;

/// The bot controller: decides tick by tick whether each of the bot's two run keys is held
/// and writes that into the racer's own input paths, which its runner reads for the same
/// tick. It never steers or pushes; skill comes from the difficulty, the key rhythm
/// (drive, top end, maintenance) and pacing by energy in the 200m and 400m.
class Bot_AI : public engine::ComponentOf<Bot_AI> {
public:
    /// Step length of the racer formulas, seconds (1/90), independent of the physics step.
    static constexpr float D_TIME = 0.011111111f;

    /// The race the bot runs in; set by the race set-up before init. Read: its clock,
    /// tick and event.
    RaceContext* raceManager = nullptr;
    /// The racer's runner (scene).
    PlayerAnimationV2* anim = nullptr;
    /// The racer's attributes (scene).
    PlayerAttributes* att = nullptr;
    /// False until the bot has reacted to the start signal.
    bool reaction = false;
    /// Race time in seconds after the start signal at which the bot reacts.
    float reactionTime = 0.0f;
    /// Length of a key's released phase and of its held phase, in tick units.
    float freeTicks = 0.0f;
    float downTicks = 0.0f;
    /// Progress through the current phase of each key, in tick units.
    float ticksPassedLeft = 0.0f;
    float ticksPassedRight = 0.0f;
    /// Length of each key's current phase, in tick units.
    float frequencyLeft = 0.0f;
    float frequencyRight = 0.0f;
    /// Key state of the current phase, 0 or 1.
    int inputLeft = 0;
    int inputRight = 0;
    /// Tick units added per tick; 100 at normal rhythm, a whole number.
    float tickRate = 100.0f;
    /// Pacing factor; higher is a quicker rhythm; 1 ends pacing.
    float pace = 1.0f;
    /// The settled (maintenance) rhythm is in force.
    bool maintenanceFlag = false;
    /// The difficulty factor given to init.
    float difficulty = 1.0f;
    /// TURNOVER^0.01.
    float cadenceModifier = 1.0f;
    /// difficulty^0.3.
    float quicknessModifier = 1.0f;
    /// difficulty^2.
    float powerModifier = 1.0f;
    /// Torso-angle thresholds in degrees (equal after setSpecialAttributes).
    float torsoAngle_upright = 0.0f;
    float torsoAngle_back = 0.0f;
    /// The runner has come upright out of the drive phase.
    bool topEndFlag = false;
    /// A pending shortening of the held phase by 6 tick units.
    bool forward = false;
    /// The runner's horizontal speed, world units per second.
    float zSpeed = 0.0f;
    /// The rhythm speed-up ratio: 0.5 below 3 units/s, else in [1, 1.2].
    float zSpeedOverTransitionPivotSpeed = 1.0f;
    /// 23 × difficulty, world units per second.
    float modifierCapSpeed = 23.0f;
    /// The racer's TRANSITION_PIVOT_SPEED.
    float transitionPivotSpeed = 200.0f;
    /// 1.5 on a curve, else 1.
    float curveModifier = 1.0f;
    /// Energy below which pacing runs; 0 = never.
    float energyThreshold = 0.0f;
    /// Formula step length, set every tick.
    float dTime = D_TIME;
    /// The racer's input paths, written at the race tick (shared with its attributes).
    IntPath rightInputPath;
    IntPath leftInputPath;

    /// Prepares the bot for a race with difficulty d (usually 0 to 1): scales the racer's
    /// POWER by d², sets the runner's quicknessMod and powerMod, draws the reaction time,
    /// sets the drive rhythm with the lead leg's key held first, then the event's tuning.
    /// Needs att, anim and raceManager.
    void init(float d);
    /// One tick: waits out the reaction time, then adjusts the rhythm and writes both keys'
    /// states at index `tick` of the input paths (nothing past their end).
    void runAI(int tick);
    /// Rhythm rate from speed, drive to top-end switch, maintenance rhythm, lean lock, pacing.
    void adjustStride();
    /// Per-event thresholds and racer tuning (torso threshold, pace, pacing energy, stats).
    void setSpecialAttributes();

    /// Runner and attributes follow a copied racer; the race manager stays.
    void remapReferences(const engine::CloneMap& map) override;

private:
    /// The maintenance rhythm at the current pace.
    void setMaintenanceRhythm();
};

}  // namespace game
