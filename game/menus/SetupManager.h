#pragma once
#include <array>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class PrefStore;
class Text;
}  // namespace engine

namespace game {

class CameraController;
class MenuHost;
class SelectionListScript;

/// The race setup screen: the chosen event, its pointer, the two lists, the bot counter.
class SetupManager : public engine::ComponentOf<SetupManager> {
public:
    /// The chosen race event; the shell is told it as the next race's (MenuHost::chooseRaceEvent).
    int selectedRaceEvent = 1;
    MenuHost* gc = nullptr;                               ///< scene: the shell
    CameraController* cameraController = nullptr;         ///< scene: frames the chosen start; may be absent
    engine::PrefStore* prefs = nullptr;                   ///< scene: the stored ghosts the ghost list shows
    SelectionListScript* playerSelectButtonList = nullptr;  ///< scene
    SelectionListScript* ghostSelectButtonList = nullptr;   ///< scene
    /// Markers beside the event buttons and the pointer moved to them (scene, interface rects).
    engine::GameObject* pointerPos_100m = nullptr;
    engine::GameObject* pointerPos_200m = nullptr;
    engine::GameObject* pointerPos_400m = nullptr;
    engine::GameObject* pointerPos_60m = nullptr;
    engine::GameObject* pointer = nullptr;
    engine::Text* botCountText = nullptr;
    /// Bots of a race started here; always within [0, botCount_max].
    int botCount = 0;
    /// 7 minus the selected ghosts (a race has eight lanes).
    int botCount_max = 7;
    /// The start control (scene): kept not interactable while the player list is empty.
    engine::Button* startButton = nullptr;
    /// The player list's preview racer and, per event (0 60m .. 3 400m), the marker it
    /// stands in front of, facing back: the start the camera frames (scene; may be absent).
    engine::GameObject* previewRacer = nullptr;
    std::array<engine::GameObject*, 4> previewSpots{};
    /// How far ahead of its marker the preview racer stands, world units.
    static constexpr float PREVIEW_AHEAD = 6.0f;

    /// At start-up: seven bots if allowed, then the 100m without moving the camera.
    void init(bool setCamera);
    /// Chooses an event: the lists follow it, the pointer moves, the camera frames it when asked.
    void setSelectedRaceEvent(int raceEvent, bool setCamera);
    /// The event buttons: the same, framing the start.
    void setSelectedRaceEvent(int raceEvent) { setSelectedRaceEvent(raceEvent, true); }
    /// The player list shows the event's times; the ghost list starts empty with a bot maximum of 7.
    void toggleSelectionLists(int raceEvent);
    /// Moves the pointer to the event's marker; other values do nothing.
    void movePointer(int raceEvent);
    /// The bot counter's plus and minus: taken only within [0, botCount_max].
    void incrementBotCount(int n);
    /// Stands the preview racer at the event's spot; other values do nothing.
    void placePreview(int raceEvent);
    /// The player list holds at least one racer.
    bool hasPlayableRacer() const;

    /// Keeps the start control locked, with its padlock shown (ButtonPadlock), while there
    /// is no racer to run with, whatever a screen transition's unlock did.
    void lateUpdate() override;
    /// Follows references into a copied tree.
    void remapReferences(const engine::CloneMap& map) override;

private:
    float previewAhead = PREVIEW_AHEAD;  ///< world units
    bool startLocked_ = false;  ///< lateUpdate locked startButton and has not released it
};

}  // namespace game
