#pragma once
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class GlobalController;
class SelectionListScript;

/// The race setup screen: the chosen event, its pointer, the two lists, the bot counter.
class SetupManager : public engine::ComponentOf<SetupManager> {
public:
    int selectedRaceEvent = 1;
    GlobalController* gc = nullptr;                       ///< scene
    SelectionListScript* playerSelectButtonList = nullptr;  ///< scene
    SelectionListScript* ghostSelectButtonList = nullptr;   ///< scene
    engine::GameObject* pointerPos_100m = nullptr;
    engine::GameObject* pointerPos_200m = nullptr;
    engine::GameObject* pointerPos_400m = nullptr;
    engine::GameObject* pointerPos_60m = nullptr;
    engine::GameObject* pointer = nullptr;
    engine::Text* botCountText = nullptr;
    int botCount = 0;
    int botCount_max = 7;

    /// At start-up: seven bots if allowed, then the 100m without moving the camera.
    void init(bool setCamera);
    /// Chooses an event: the lists follow it, the pointer moves, the camera frames it when asked.
    void setSelectedRaceEvent(int raceEvent, bool setCamera);
    /// The event buttons: the same, framing the start.
    void setSelectedRaceEvent(int raceEvent) { setSelectedRaceEvent(raceEvent, true); }
    void toggleSelectionLists(int raceEvent);
    void movePointer(int raceEvent);
    /// The bot counter's plus and minus: taken only within [0, botCount_max].
    void incrementBotCount(int n);

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
