#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

class RaceManager;

/// The split box: the leader's and the player's time at the event's split line.
class SplitsController : public engine::ComponentOf<SplitsController> {
public:
    RaceManager* rm = nullptr;                      ///< scene
    engine::GameObject* splitLines_100m = nullptr;  ///< scene: holds the 100m split line (at 60 m)
    engine::GameObject* splitLines_200m = nullptr;  ///< scene: at 100 m
    engine::GameObject* splitLines_400m = nullptr;  ///< scene: at 200 m
    engine::GameObject* splitUI = nullptr;          ///< scene: the box
    engine::Text* splitText = nullptr;              ///< scene
    std::string splitName;
    bool first = false;  ///< some racer has crossed
    float leaderSplit = 0.0f, playerSplit = 0.0f, differential = 0.0f;

    /// Hides the box and activates only this event's split lines (none for the 60m).
    void init(int raceEvent);
    /// A racer's chest crossed the split line.
    void registerRacer(engine::GameObject* racer);
    /// Shows the player's split and its gap to the leader.
    void showSplit();

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
