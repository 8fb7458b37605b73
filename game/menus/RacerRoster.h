#pragma once
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

/// The stored racers as the menus reach them: a racer object made from a stored record,
/// a racer's record and runs written to the store, a racer taken out of the stored lists.
/// The shell implements it (it owns the racer template and the record format's use).
class RacerRoster {
public:
    virtual ~RacerRoster() = default;

    /// A new racer object from the template, tagged asTag, filled from the stored racer
    /// (or its replay copy); nullptr when the record is refused.
    virtual engine::GameObject* loadRacer(const std::string& id, int raceEvent, const std::string& asTag,
                                          bool fromLeaderboard, bool forReplay) = 0;
    /// Stores a racer's record and runs (all four events for raceEvent -1) in the named
    /// identifier lists, with a leaderboard send when asked.
    virtual void saveRacer(engine::GameObject* racer, int raceEvent, const std::vector<std::string>& targetMemoryLocations,
                           bool sendToLeaderboard, bool forReplay) = 0;
    /// Removes a replay copy, or takes a racer out of the named identifier lists.
    virtual void forgetRacer(const std::string& id, const std::vector<std::string>& sourceMemoryLocations,
                             bool forReplay) = 0;
};

}  // namespace game
