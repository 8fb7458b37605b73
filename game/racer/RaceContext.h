#pragma once
#include "engine/sequence/Sequence.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

/// What a racer reads of the race it runs in, and the few things it tells the race.
/// The race manager implements it; a racer never sees more of the race than this, so
/// the runner, its feet and the bots can be driven without the rest of the game.
class RaceContext {
public:
    /// Race events; also the index of every per-event array.
    static constexpr int RACE_EVENT_60M = 0;
    static constexpr int RACE_EVENT_100M = 1;
    static constexpr int RACE_EVENT_200M = 2;
    static constexpr int RACE_EVENT_400M = 3;
    /// View modes.
    static constexpr int VIEW_MODE_LIVE = 0;
    static constexpr int VIEW_MODE_REPLAY = 1;

    virtual ~RaceContext() = default;

    /// The event being run, RACE_EVENT_60M to RACE_EVENT_400M.
    virtual int currentEvent() const = 0;
    /// VIEW_MODE_LIVE or VIEW_MODE_REPLAY.
    virtual int currentViewMode() const = 0;
    /// Physics steps since the start signal (0 before it).
    virtual int currentTick() const = 0;
    /// The race clock, game seconds since the start signal.
    virtual float currentRaceTime() const = 0;
    /// The finish line's object; nullptr while the track has none.
    virtual engine::GameObject* finishLineObject() const = 0;
    /// The racer of lane `lane` (1 to 8) left its block: the block is kicked away.
    /// Lanes without a block are ignored.
    virtual void kickStartingBlock(int lane) = 0;
    /// The false-start sequence; run by the player's racer when it moves too early.
    virtual engine::Sequence falseStart() = 0;

protected:
    RaceContext() = default;
    RaceContext(const RaceContext&) = default;
    RaceContext& operator=(const RaceContext&) = default;
};

}  // namespace game
