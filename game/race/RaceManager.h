#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "game/model/SimulationVersion.h"
#include "game/racer/RaceContext.h"

namespace engine {
class RigidBody;
class Text;
class Image;
}  // namespace engine

namespace game {

class RaceHost;
class RaceCamera;
class FinishLineController;
class SplitsController;
class CheckpointController;
class PlayerAttributes;
class PlayerAnimationV2;
class TimerController;
class EnergyMeterController;
class Bot_AI;

/// The race controller: the race constants, the set-up of a race from inactive
/// back-end racers, lane assignment, the race loop and its status machine, false
/// starts, the start signal, finishers and the result sheet. The race events
/// (RACE_EVENT_60M ...) and view modes (VIEW_MODE_LIVE, VIEW_MODE_REPLAY) are the
/// RaceContext's, which this controller is for every racer in the field.
class RaceManager : public engine::ComponentOf<RaceManager>, public RaceContext {
public:
    /// Race status, compared by order: marks < set < go < finished < inactive.
    static constexpr int STATUS_MARKS = 1;
    static constexpr int STATUS_SET = 2;
    static constexpr int STATUS_GO = 3;
    static constexpr int STATUS_FINISHED = 4;
    static constexpr int STATUS_INACTIVE = 5;
    /// Version of the race simulation (see game::SIMULATION_VERSION, where it is raised).
    static constexpr int SIMULATION_VERSION = game::SIMULATION_VERSION;
    /// Lane preference: a field of N racers uses the first N entries.
    static constexpr std::array<int, 8> LANE_ORDER = {5, 4, 6, 3, 7, 2, 8, 1};
    /// The result sheet's world record when the event's board is still empty ("none").
    static constexpr const char* NO_WORLD_RECORD = "无";

    /// The component references of one field racer the race drives: its attributes,
    /// runner, body, input recorder, energy meter and (bots only) its controller.
    struct FieldRacer {
        PlayerAttributes* att = nullptr;
        PlayerAnimationV2* anim = nullptr;
        engine::RigidBody* rb = nullptr;
        TimerController* tc = nullptr;
        EnergyMeterController* emc = nullptr;
        Bot_AI* ai = nullptr;  ///< null for ghosts
    };
    /// At most this many bots and this many ghosts take part in a race.
    static constexpr int FIELD_KIND_CAPACITY = 8;

    // Links to other controllers (scene).
    /// The game hosting the race (settings, screens, sounds, records); may be null.
    RaceHost* gc = nullptr;
    /// The race camera; may be null.
    RaceCamera* cameraController = nullptr;
    FinishLineController* finishLineController = nullptr;
    SplitsController* splitsController = nullptr;
    CheckpointController* checkpointController = nullptr;
    engine::Text* resultsText = nullptr;         ///< the result sheet label
    engine::GameObject* cameraButton = nullptr;  ///< shown only in replays

    // Race state.
    int raceEvent = RACE_EVENT_100M;
    int viewMode = VIEW_MODE_LIVE;
    int raceStatus = STATUS_INACTIVE;
    bool fStart = false;            ///< a false start happened in this race
    float raceTime = 0.0f;          ///< race clock in game seconds, summed from frame times
    int raceTick = 0;               ///< physics steps since the start signal
    bool cancelSaveGhost = false;   ///< the race ran too long to store its recording
    bool playerFinished = false;    ///< set by the finish line, consumed by the next step
    float playerFinishTime = -1.0f; ///< the player's time as the sheet has it; -1 until the player finishes
    bool racerPB = false;           ///< the player's racer beat its own best here
    float racerPB_time = 0.0f;
    bool userPB = false;            ///< the user's best over all racers was beaten
    float userPB_time = 0.0f;
    float userRecord_time = 0.0f;
    std::string userRecord_name;
    float wr_time = -1.0f;
    std::string wr_name;
    std::string raceEvent_string;   ///< "60m", "100m", "200m" or "400m"

    // Racers.
    engine::GameObject* player_backEnd = nullptr;
    engine::GameObject* player = nullptr;
    int playerLane = 0;
    std::vector<engine::GameObject*> racers_backEnd;
    std::vector<engine::GameObject*> racers;
    std::vector<engine::GameObject*> racers_laneOrder;
    std::vector<engine::GameObject*> bots;
    std::vector<engine::GameObject*> ghosts;
    engine::GameObject* RacersBackEndParent = nullptr;  ///< scene
    engine::GameObject* RacersFieldParent = nullptr;    ///< scene

    // Track furniture (scene); lane L at index L - 1.
    std::vector<engine::GameObject*> startingBlocks_100m, startingBlocks_200m, startingBlocks_400m,
        startingBlocks_60m, startingBlocks_current;
    std::vector<engine::GameObject*> startingLines_100m, startingLines_200m, startingLines_400m,
        startingLines_60m, startingLines_current;
    engine::GameObject* finishLine = nullptr;
    engine::GameObject* curve1_sphere = nullptr;
    engine::GameObject* curve2_sphere = nullptr;
    engine::GameObject* finishPlaceHolder = nullptr;

    // Head-up display (scene).
    engine::Text* speedText = nullptr;
    engine::Text* clockText = nullptr;
    engine::Image* energyUIImage = nullptr;

    // Counts and difficulty.
    int racerCount = 0, playerCount = 0, botCount = 0, ghostCount = 0, racersFinished = 0;
    float botDifficulty = 0.0f;
    /// When >= 0, replaces the computed bot difficulty of live races (tools and tuning).
    float difficultyOverride = -1.0f;

    // Component references of the player (set by setPlayer).
    PlayerAttributes* playerAtt = nullptr;
    PlayerAnimationV2* playerAnim = nullptr;
    engine::RigidBody* playerRb = nullptr;
    TimerController* playerTc = nullptr;
    EnergyMeterController* playerEmc = nullptr;

    /// The bots of this race in set-up order (botCount of them).
    const std::vector<FieldRacer>& botRacers() const { return botRacers_; }
    /// The ghosts of this race in set-up order (ghostCount of them).
    const std::vector<FieldRacer>& ghostRacers() const { return ghostRacers_; }

    // --- What the racers read of this race (RaceContext) ---
    /// raceEvent.
    int currentEvent() const override { return raceEvent; }
    /// viewMode.
    int currentViewMode() const override { return viewMode; }
    /// raceTick.
    int currentTick() const override { return raceTick; }
    /// raceTime.
    float currentRaceTime() const override { return raceTime; }
    /// finishLine.
    engine::GameObject* finishLineObject() const override { return finishLine; }
    /// Kicks the current event's block of `lane` away (a lane without one: nothing).
    void kickStartingBlock(int lane) override;

    /// Sets the status to inactive; called once at game start.
    void init();
    /// Sets raceEvent.
    void setRaceEvent(int e) { raceEvent = e; }
    /// Builds the field for one race from inactive back-end racers and returns it.
    std::vector<engine::GameObject*> setupRace(const std::vector<engine::GameObject*>& backEndRacers, int raceEvent,
                                               int viewMode, bool newLanes);
    /// Makes `racer` the player and fetches its components.
    void setPlayer(engine::GameObject* racer);
    /// The field racers are about to be destroyed: drops the player's cached components
    /// and the field lists, so nothing reads a destroyed racer before the next set-up.
    void forgetField();
    /// Bot difficulty in [0, 1] for an event given the user's best time in seconds.
    static float calculateDifficulty(int raceEvent, float time);
    /// Deactivates every block of every event up to the current array's length.
    void hideStartingBlocks();
    /// Shows the first-race or the 400m tip when due.
    void checkTipsConditions();
    /// Gives every field racer a lane and puts it on its marks with its block.
    void assignLanes(std::vector<engine::GameObject*>& racers, bool newLanes);
    /// Keeps a block's pedals under the racer's feet until "set".
    engine::Sequence setBlockPedals(engine::GameObject* block, engine::GameObject* racer);

    /// Per-frame: clock, HUD, camera keys, long-race notice.
    void update() override;
    /// Per physics step: racer flags by status, the racers, the tick.
    void fixedUpdate() override;
    /// The per-step racer flags for a status.
    void setRacerModes(int mode);
    /// Drives every racer for the current tick.
    void manageRace();
    /// The start signal (gun and crowd in a live race without a false start).
    void setOffRacers();
    /// The countdown has ended: status go, the player's run takes this frame's start
    /// phase (a re-run must start from the same one), and the racers are set off.
    void giveStartSignal();
    /// The false-start sequence, run by the player's racer.
    engine::Sequence falseStart() override;
    /// Abandons the race and goes back to the setup screen.
    void quitRace();
    /// Zeroes the racer counts.
    void resetCounts();
    /// Zeroes the clock fields.
    void resetClock();
    /// After a false start the bots react on the next tick.
    void falseStartBotsReaction();
    /// Waits `t` seconds of game time.
    engine::Sequence wait(float t);
    /// Refreshes the speedometer and the clock texts.
    void updateSpeedometer();

    /// Times, places and lists a racer that crossed the finish line.
    void addFinisher(engine::GameObject* racer);
    /// Writes the result sheet's header once the leaderboard link has answered.
    engine::Sequence setResultSheetHeader();

    void remapReferences(const engine::CloneMap& map) override;

private:
    // The steps of setupRace, in order.
    void resetRaceState(int raceEvent, int viewMode);
    void prepareViewMode();
    void placeOnField(engine::GameObject* backEnd);
    void selectEventFurniture();
    void takeReplayPlayer();
    void orderByLane();
    void armTrackLines();

    std::vector<FieldRacer> botRacers_;    ///< at most FIELD_KIND_CAPACITY; the same racers as `bots`
    std::vector<FieldRacer> ghostRacers_;  ///< at most FIELD_KIND_CAPACITY; the same racers as `ghosts`
    int minutes = 0, seconds = 0, milliseconds = 0;  ///< the clock as last shown
    int focusIndex = 0;             ///< index into racers_laneOrder of the replay camera's racer
    bool longRaceNoticeShown = false;  ///< the 90 s notice was shown in this race
    bool speedometerErrorLogged = false;  ///< the HUD's failure was logged once this race
};

}  // namespace game
