#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "game/menus/MenuHost.h"
#include "game/menus/RacerRoster.h"
#include "game/model/RacerRecord.h"
#include "game/model/RecordsBook.h"
#include "game/race/RaceHost.h"

namespace engine {
class PrefStore;
class Material;
class CanvasGroup;
class Image;
}  // namespace engine

namespace game {

class RaceManager;
class PlayerAttributes;
class TaskManager;
class CountdownController;
class CameraController;
class AudioController;
class PlayFabManager;
class TipsManager;
class NotificationBlipController;
class SelectionListScript;
class SetupManager;
class SettingsManager;
class UnlockManager;
class MusicManager;
class LeaderboardManager;
class EnvironmentController;
class WelcomeManager;
class ButtonHandler;
class ScreenCards;

/// The game shell: start-up and stored settings, the screens and their fades, the
/// deferred-task list, the racer roster and race launch, personal bests and records.
/// Values the original design keeps in statics are instance fields here, so several
/// worlds (tests) never share them. It hosts the race and its racers (RaceHost) and
/// answers the menus (MenuHost, RacerRoster).
class GlobalController : public engine::ComponentOf<GlobalController>, public RaceHost, public MenuHost,
                         public RacerRoster {
public:
    /// Keys of the two stored identifier lists.
    static constexpr const char* PLAYABLE_RACER_MEMORY = RacerRecord::PLAYABLE_RACER_IDS;
    static constexpr const char* SAVED_RACER_MEMORY = RacerRecord::SAVED_RACER_IDS;
    /// The strip's message when the leaderboard link logged in.
    static constexpr const char* LEADERBOARD_REACHED = "已连接排行榜";
    /// Its message when the leaderboard could not be reached.
    static constexpr const char* LEADERBOARD_NOT_REACHED = "无法连接排行榜, 成绩先保存在本机";
    /// The largest finite float: "no time" in user bests and local records.
    static constexpr float NO_TIME = RecordsBook::NO_TIME;

    // Flags read at start-up.
    bool hasInitialSetup = false;
    bool hasFirstRace = false;
    bool hasFirstRace_400m = false;
    bool hasFirstLeaderboard = false;
    bool allowInput = false;   ///< false while a screen transition runs

    /// The preference store (scene wiring; must be set before the object wakes).
    engine::PrefStore* prefs = nullptr;

    // Managers (scene).
    RaceManager* raceManager = nullptr;
    TaskManager* taskManager = nullptr;
    CountdownController* countdownController = nullptr;
    CameraController* cameraController = nullptr;
    AudioController* audioController = nullptr;
    PlayFabManager* playFabManager = nullptr;
    TipsManager* tipsManager = nullptr;
    NotificationBlipController* notificationBlipController = nullptr;
    SetupManager* setupManager = nullptr;
    SettingsManager* settingsManager = nullptr;
    UnlockManager* unlockManager = nullptr;
    MusicManager* musicManager = nullptr;
    LeaderboardManager* leaderboardManager = nullptr;
    EnvironmentController* environmentController = nullptr;
    WelcomeManager* welcomeManager = nullptr;
    ButtonHandler* buttonHandler = nullptr;
    /// The cards over the screens; each closes when a screen it does not belong to shows (scene).
    ScreenCards* screenCards = nullptr;
    SelectionListScript* playerSelectButtonList = nullptr;
    SelectionListScript* ghostSelectButtonList = nullptr;
    /// The player list's entry that opens the character creator (scene).
    engine::GameObject* newRacerButton = nullptr;
    /// The racer the character creator edits (scene).
    engine::GameObject* previewRacer_creation = nullptr;
    /// The creator's name entry; its child "Text" holds the typed name (scene).
    engine::GameObject* nameInputField = nullptr;
    /// Identifiers read at start-up from the two stored lists.
    std::vector<std::string> playableRacerIDs;
    std::vector<std::string> savedRacerIDs;

    /// The screens the shell moves between; RACE_UI is the race overlay, shown with the
    /// countdown and race screens and named by no transition.
    enum class Screen { START, SETUP, LEADERBOARD, CHARACTER_CREATOR, RACE_UI, COUNTDOWN, RACE, FINISH, EMPTY };
    /// How many screens Screen names.
    static constexpr size_t SCREEN_COUNT = 9;
    /// The screen a transition names `name`; none for any other text.
    static std::optional<Screen> screenNamed(const std::string& name);
    /// A screen's object (scene; may be absent) and whether it is shown.
    engine::GameObject* screenObject(Screen s) const { return this->*SCREENS[size_t(s)].object; }
    bool screenShown(Screen s) const { return this->*SCREENS[size_t(s)].shown; }

    // Screens (scene) and their shown flags (the other flags are private: screenShown).
    engine::GameObject* canvas_camera = nullptr;  ///< the interface camera, shown with the character creator
    engine::GameObject* StartScreen = nullptr;
    engine::GameObject* SetupScreen = nullptr;
    engine::GameObject* LeaderboardScreen = nullptr;
    engine::GameObject* CharacterCreatorScreen = nullptr;
    engine::GameObject* RaceUI = nullptr;
    bool RaceUIActive = false;  ///< read by the pad navigation, which the race overlay turns off
    engine::GameObject* CountdownScreen = nullptr;
    engine::GameObject* RaceScreen = nullptr;
    engine::Image* screenFlash = nullptr;
    engine::GameObject* FinishScreen = nullptr;
    bool FinishScreenActive = false;
    engine::GameObject* EmptyScreen = nullptr;
    engine::GameObject* TransitionScreen = nullptr;  ///< the fade panel
    engine::CanvasGroup* transitionGroup = nullptr;  ///< its opacity group
    engine::GameObject* overheadCamera = nullptr;    ///< the race camera
    engine::GameObject* previewCamera_setup = nullptr;
    engine::GameObject* previewCamera_creation = nullptr;
    /// Name of the screen the last transition showed.
    std::string currentScreen;
    /// Replaces the bot difficulty the race computes (tools and tuning); negative: none.
    float botDifficultyOverride = -1.0f;

    /// The object every racer is copied from (scene).
    engine::GameObject* racerTemplate = nullptr;
    /// The same racer with its bot controller, copied for every bot (scene).
    engine::GameObject* botTemplate = nullptr;
    int playerIndex = 0;
    std::vector<engine::GameObject*> racers_backEnd;
    std::vector<engine::GameObject*> racers;
    int selectedRaceEvent = 1;
    std::shared_ptr<engine::Material> hudIndicatorMat_player;
    std::shared_ptr<engine::Material> hudIndicatorMat_nonPlayer;
    /// Key codes of the left-leg and right-leg control keys (stored "Controls Left/Right").
    int controlsLeft = 276;
    int controlsRight = 275;
    int downloadedGhosts = 0;
    /// What the program found wrong with the save data when it opened it (moved aside,
    /// restored, not writable); shown as a notification once the game has started. Set
    /// before the first frame; empty: nothing to say.
    std::string startupNotice;
    /// Shown whenever a write to the store failed.
    static constexpr const char* SAVE_FAILED_TEXT =
        "Could not save: the disk may be full or the save data cannot be written.";
    /// Shown when a racer's stored record or run is refused; the reason follows.
    static constexpr const char* RACER_DAMAGED_TEXT = "This racer's save data is damaged and it cannot race: ";

    /// Start-up: defaults or stored settings, managers in order, the first screen.
    void start() override;
    /// Writes the first-run defaults.
    void runFirstTimeOperations();
    /// Per frame: countdown watch and keyboard shortcuts.
    void update() override;

    // Screens.
    void goEmptyScreen();
    void goStartScreen();
    void goLeaderboardScreen();
    void goCharacterCreatorScreen();
    void goSetupScreen();
    void goCountDownScreen();
    void goRaceScreen();
    void goFinishScreen();
    /// Fades (or switches at once) to `nextScreen`, running the deferred tasks while covered.
    engine::Sequence screenTransition(std::string nextScreen, bool immediate);
    /// The start flash on the race screen.
    engine::Sequence flash();
    /// Shows a message strip for `time` seconds of game time, after any message already
    /// on show.
    engine::Sequence showNotificationBlip(std::string message, float time);
    /// Shown when the leaderboard service cannot re-run this game's runs.
    static constexpr const char* UPDATE_TO_SUBMIT_NOTICE = "Update the game to submit scores to the leaderboard.";

    // Racer records.
    /// Stores a racer's record and runs (all four events for raceEvent -1), in the
    /// named identifier lists, with a leaderboard send when asked.
    void saveRacer(engine::GameObject* racer, int raceEvent, const std::vector<std::string>& targetMemoryLocations,
                   bool sendToLeaderboard, bool forReplay) override;
    /// A new racer object from the template, tagged asTag, filled from the stored racer
    /// (or its replay copy); nullptr, with a log line, when the record is refused.
    engine::GameObject* loadRacer(const std::string& id, int raceEvent, const std::string& asTag,
                                  bool fromLeaderboard, bool forReplay) override;
    /// Removes a replay copy, or takes a racer out of the named identifier lists.
    void forgetRacer(const std::string& id, const std::vector<std::string>& sourceMemoryLocations,
                     bool forReplay) override;

    // Roster and race launch.
    /// Task: a new racer from the character creator, stored and selected.
    void createRacer();
    /// Task: the selected (or first) racer of the player list becomes the back-end player.
    void loadSelectedPlayer();
    /// Task: the selected ghosts join the back-end racers.
    void loadSelectedRacers();
    /// Task: stores the race's player with its new run and re-adds its list buttons.
    void savePlayer(bool sendToLeaderboard);
    /// The letters (of any script), digits and spaces of `text`, in order: the name rule
    /// the leaderboard service checks (ServiceRules::isNameCharacter).
    static std::string legalizeEnteredName(const std::string& text);
    /// The creator's confirm: the setup screen, or on a first run straight into a race.
    void goScreenAfterCharacterCreation();
    /// Runs and empties the deferred tasks.
    void doTasks();
    /// A fresh random bot under the back-end parent, inactive.
    engine::GameObject* getRandomBot();
    /// Appends `count` random bots to racers_backEnd.
    void loadBots(int count = 3);
    /// Empties a roster list, destroying its objects for the back-end and field lists.
    void clearListAndObjects(std::vector<engine::GameObject*>& list);
    void clearRacersFromScene();
    void startNewRace();
    void startRaceAsLive(bool newLanes);
    void startRace(int raceEvent, int viewMode, bool newLanes);
    engine::Sequence setupRaceWhenReady(int raceEvent, int viewMode, bool newLanes);
    void restartRace();
    void startRaceAsReplay();
    void setupReplay();
    void showResultsScreen();
    engine::Sequence endRace();

    // Bests and records.
    float getUserPB(int raceEvent) const;
    void saveUserPB(int raceEvent, float time);
    float getUserRecordTime(int raceEvent) const;
    std::string getUserRecordName(int raceEvent) const;
    void setUserRecord(int raceEvent, float time, const std::string& racerName);
    /// Logs in to the leaderboard link in the background, with optional blips.
    engine::Sequence handleLogin(bool successMsg, bool failMsg);
    /// Sends a package, keeping it as "UnsentScore <event>" until the link confirms it.
    engine::Sequence handleLeaderboardSend(std::string package, int raceEvent);
    /// Starts a send for every stored unsent package.
    void sendUnsentScores();
    /// Asks the link for the world record of an event.
    void getWorldRecordInfo(int raceEvent);
    /// "60m", "100m", "200m", "400m"; empty for any other value.
    static std::string eventName(int raceEvent);

    /// What the race and its racers ask of the shell (RaceHost, RacerHost, documented
    /// there), answered from the fields and managers above; see GlobalControllerRaceHost.cpp.
    RaceContext* raceContext() override;
    std::shared_ptr<engine::Material> markerMaterial(bool player) const override;
    void playBlockExitCue() override;
    bool inputAllowed() const override { return allowInput; }
    int controlKey(bool right) const override { return right ? controlsRight : controlsLeft; }
    int replayPlayerIndex() const override { return playerIndex; }
    float userBest(int raceEvent) const override { return getUserPB(raceEvent); }
    float userRecordTime(int raceEvent) const override { return getUserRecordTime(raceEvent); }
    std::string userRecordName(int raceEvent) const override { return getUserRecordName(raceEvent); }
    engine::PrefStore* store() const override { return prefs; }
    bool firstTimeSeen(FirstTime which) const override;
    void markFirstTimeSeen(FirstTime which) override;
    TipsManager* tips() const override { return tipsManager; }
    CountdownController* countdown() const override { return countdownController; }
    void playCue(Cue cue) override;
    void notify(const std::string& message, float seconds) override;
    void showRaceScreen() override { goRaceScreen(); }
    void showResults() override { showResultsScreen(); }
    void restartAfterFalseStart() override { restartRace(); }
    void dropRace() override;
    void showSetupScreen() override { goSetupScreen(); }
    void updateUnlocks(int raceEvent, float time) override;
    bool hasLeaderboardLink() const override { return playFabManager != nullptr; }
    bool linkLoggedIn() const override;
    bool linkLoginFailed() const override;
    void startLinkLogin() override;
    void requestWorldRecord(int raceEvent) override { getWorldRecordInfo(raceEvent); }
    bool worldRecordAnswered() const override;
    WorldRecord worldRecord() const override;

    // What the menus ask of the shell (MenuHost).
    // inputAllowed() and notify() above answer the menus too.
    /// Starts handleLogin(successMsg, failMsg).
    void logIn(bool successMsg, bool failMsg) override;
    /// selectedRaceEvent.
    int raceEventForNextRace() const override { return selectedRaceEvent; }
    /// Sets selectedRaceEvent.
    void chooseRaceEvent(int raceEvent) override { selectedRaceEvent = raceEvent; }
    /// Sets controlsLeft and controlsRight.
    void useControlKeys(int left, int right) override;
    /// One more downloadedGhosts, stored as "Downloaded Ghosts".
    void countDownloadedGhost() override;

    void remapReferences(const engine::CloneMap& map) override;
    /// Detaches from the store's write-failure reports.
    void onDestroy() override;

private:
    /// A screen's row of the screen table: the name a transition gives it (null for
    /// RACE_UI), its object field and its shown flag.
    struct ScreenSlot {
        const char* name;
        engine::GameObject* GlobalController::*object;
        bool GlobalController::*shown;
    };
    /// The screen table, in Screen order.
    static const std::array<ScreenSlot, SCREEN_COUNT> SCREENS;

    // Shown flags of the screens nothing outside the shell reads.
    bool StartScreenActive = false;
    bool SetupScreenActive = false;
    bool LeaderboardScreenActive = false;
    bool CharacterCreatorScreenActive = false;
    bool CountdownScreenActive = false;
    bool RaceScreenActive = false;
    bool EmptyScreenActive = false;

    float keyPressAgo = 0.0f;        ///< seconds since the last keyboard shortcut
    float cooldown_keyPress = 0.2f;  ///< least time between two shortcuts: long enough to stop a double fire
    /// The race's end found a new user best: the SAVE_PLAYER task also sends the run.
    bool lbUpdate = false;
    /// The finishers' replay copies, the back-end list of a replay.
    std::vector<engine::GameObject*> racers_backEnd_replay;

    /// A racer (by list button) that could not be loaded: marked damaged, with a notice.
    void refuseRacer(SelectionListScript* list, const std::string& id, const std::string& why);
    bool blipShowing_ = false;     ///< a message strip is on show; others wait for it
    bool writeFailed_ = false;     ///< a store write failed since the last notification
    std::string refusedPlayer_;    ///< why the last player load was refused; empty when it was not
    std::string lastLoadError_;    ///< why the last loadRacer refused its racer
    /// The creator's preview racer back to the default look and body.
    void resetCreatorPreview(PlayerAttributes& preview);
    void hideAllScreens();
    void showScreen(const std::string& name);
    /// Sets a screen's object active or inactive (when present) and its flag.
    void setScreenShown(Screen s, bool shown);
};

}  // namespace game
