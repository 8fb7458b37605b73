#pragma once
#include <string>

namespace engine {
class World;
class GameObject;
class PrefStore;
}  // namespace engine

namespace game {

class GlobalController;
class RaceManager;
class TaskManager;
class CountdownController;
class CameraController;
class PlayFabManager;
class AudioController;
class TipsManager;
class ClothingPicker;
class ColorPicker;
class DesktopServices;
class APKManager;
class RaceTelemetry;
class GapController;
class AnalysisScreenController;

/// The "Track" scene: the track and stadium, the managers and their wiring, the
/// racer template and the screens. Everything the game runs in one world.
class TrackScene {
public:
    /// The scene's main components, for tools and tests.
    struct Handles {
        GlobalController* gc = nullptr;
        RaceManager* rm = nullptr;
        TaskManager* tasks = nullptr;
        CountdownController* countdown = nullptr;
        CameraController* camera = nullptr;
        PlayFabManager* link = nullptr;
        AudioController* audio = nullptr;
        TipsManager* tips = nullptr;
        engine::GameObject* racerTemplate = nullptr;
        ClothingPicker* clothingPicker = nullptr;  ///< the character creator's outfit picker
        ColorPicker* colorPicker = nullptr;        ///< the character creator's palettes
        DesktopServices* services = nullptr;       ///< the publisher's services component
        APKManager* linkBar = nullptr;             ///< the publisher's link bar under the welcome window
        RaceTelemetry* telemetry = nullptr;        ///< samples every racer of a race
        GapController* gap = nullptr;              ///< the live gap on the race HUD
        AnalysisScreenController* analysis = nullptr;  ///< the analysis screen over the finish screen
    };

    /// Builds the whole scene in `world`, keeping settings in `prefs` (which must
    /// outlive the world). Start-up runs at the first frame. `leaderboardUrl` is the
    /// leaderboard service's address; empty: the stored "Leaderboard URL", and without
    /// one the game is offline.
    static Handles build(engine::World& world, engine::PrefStore* prefs, const std::string& leaderboardUrl = "");
};

}  // namespace game
