/*
 * Runs the screen flow: which screen is on, how one gives way to the next, and the work tied to a
 * switch. The go methods start screenTransition, a coroutine that locks the buttons, swaps the
 * screens through hideAllScreens and showScreen, and unlocks the buttons again, with a fade around
 * the swap unless it is immediate. The SCREENS table ties each screen to its object and flag, and
 * showing, lookup and remapping all read it. update watches the countdown and the race keys, while
 * bests, records and login are handed on to RecordsBook and PlayFabManager.
 */
#include "game/shell/GlobalController.h"

#include <algorithm>

#include "engine/input/KeyCode.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/camera/CameraController.h"
#include "game/leaderboard/PlayFabManager.h"
#include "game/menus/AudioController.h"
#include "game/menus/LeaderboardManager.h"
#include "game/menus/SelectionButtonScript.h"
#include "game/menus/SelectionListScript.h"
#include "game/menus/SetupManager.h"
#include "game/race/CountdownController.h"
#include "game/race/RaceManager.h"
#include "game/race/TipsManager.h"
#include "game/shell/NotificationBlipController.h"
#include "game/model/RecordsBook.h"
#include "game/shell/ScreenCards.h"
#include "game/shell/TaskManager.h"
#include "game/simulation/RaceStarter.h"

namespace game {

using engine::GameObject;

std::string GlobalController::eventName(int raceEvent) { return RecordsBook::eventSuffix(raceEvent); }

void GlobalController::update() {
    if (writeFailed_) {
        // One notification per frame, however many writes of it failed.
        writeFailed_ = false;
        startSequence(showNotificationBlip(SAVE_FAILED_TEXT, 5.0f));
    }
    // The flag test keeps the countdown from being watched on other screens. Once watchCountdown
    // returns true, goRaceScreen swaps the screens and gives the start signal.
    if (CountdownScreenActive && countdownController && RaceStarter::watchCountdown(*countdownController, raceManager))
        goRaceScreen();
    const engine::Input& in = world().input();
    // A shown card (the first-race tip) takes the keys of the race behind it.
    const bool cardShown = screenCards && screenCards->anyShown();
    // Keys count only while the race UI is up, no transition has input off, and cooldown_keyPress
    // has passed since the last accepted key, so one press cannot set off several restarts or
    // exits.
    if (RaceUIActive && allowInput && !cardShown && keyPressAgo >= cooldown_keyPress) {
        if (in.getKeyDown(engine::KeyCode::R)) {
            restartRace();
            keyPressAgo = 0.0f;
        }
        if ((in.getKeyDown(engine::KeyCode::ESCAPE) || in.getPadButtonDown("b")) && raceManager) {
            raceManager->quitRace();
            keyPressAgo = 0.0f;
        }
    }
    // Added after the key checks, so a key accepted in this frame leaves the timer at one frame's
    // length, not at zero.
    keyPressAgo += world().time().deltaTime();
}

// --- Screens -----------------------------------------------------------------------

void GlobalController::goEmptyScreen() {
    startSequence(screenTransition("Empty Screen", false));
    if (raceManager) raceManager->raceStatus = RaceManager::STATUS_INACTIVE;
}

void GlobalController::goStartScreen() {
    startSequence(screenTransition("Start Screen", false));
    // The start screen can be reached while a countdown is still going; left running, it would
    // carry on behind the menu.
    if (countdownController && countdownController->isRunning) countdownController->cancelCountdown();
    if (raceManager) raceManager->raceStatus = RaceManager::STATUS_INACTIVE;
}

void GlobalController::goLeaderboardScreen() {
    startSequence(screenTransition("Leaderboard Screen", false));
    if (!hasFirstLeaderboard && tipsManager) tipsManager->showTips_leaderboard();
}

void GlobalController::goCharacterCreatorScreen() {
    // The preview figure is put back to the default body and clothing, so the creator does not
    // open on what was last tried on it.
    if (previewRacer_creation)
        if (auto* att = previewRacer_creation->getComponent<PlayerAttributes>()) resetCreatorPreview(*att);
    // A fresh name to start from, so a player without a keyboard can confirm; typing replaces it.
    if (nameInputField)
        if (auto* field = nameInputField->getComponent<engine::InputField>()) {
            // The suggested number is one above the count of racer buttons: three buttons give "选手
            // 4", and an empty or absent list gives "选手 1".
            const size_t racers = playerSelectButtonList ? playerSelectButtonList->buttons().size() : 0;
            field->setText("选手 " + std::to_string(racers + 1));
        }
    startSequence(screenTransition("Character Creator Screen", false));
}

void GlobalController::goSetupScreen() {
    startSequence(screenTransition("Setup Screen", false));
    if (raceManager) raceManager->raceStatus = RaceManager::STATUS_INACTIVE;
}

void GlobalController::goCountDownScreen() {
    startSequence(screenTransition("Countdown Screen", false));
    if (countdownController) {
        // A countdown already under way is cancelled first, so a restart begins a new one instead
        // of adding to the old.
        if (countdownController->isRunning) countdownController->cancelCountdown();
        countdownController->startCountdown();
    }
}

void GlobalController::goRaceScreen() {
    // Immediate, because the start signal is given in this same call: a fade would cover the start
    // and keep input off for some twenty frames.
    startSequence(screenTransition("Race Screen", true));
    startSequence("flash", flash());
    if (raceManager) raceManager->giveStartSignal();
}

void GlobalController::goFinishScreen() {
    startSequence(screenTransition("Finish Screen", true));
    if (raceManager) raceManager->raceStatus = RaceManager::STATUS_FINISHED;
}

// Makes every object tagged "Button" unresponsive and returns the tagged objects, including those
// without a Button component, which unlockButtons passes over.
static std::vector<GameObject*> lockButtons(engine::World& w) {
    std::vector<GameObject*> locked = w.findObjectsWithTag("Button");
    for (GameObject* o : locked)
        if (auto* b = o->getComponent<engine::Button>()) b->interactable = false;
    return locked;
}

// Takes ids, not pointers, because frames pass between locking and unlocking and a button may be
// destroyed meanwhile; an id that finds no object is skipped.
static void unlockButtons(engine::World& w, const std::vector<uint64_t>& ids) {
    for (uint64_t id : ids)
        if (GameObject* o = w.objectById(id))
            if (auto* b = o->getComponent<engine::Button>()) b->interactable = true;
}

static std::vector<uint64_t> idsOf(const std::vector<GameObject*>& objects) {
    std::vector<uint64_t> ids;
    for (GameObject* o : objects) ids.push_back(o->id());
    return ids;
}

// The row order must be that of the Screen enum: setScreenShown uses the enum value as an index,
// and screenNamed turns an index back into the enum. The row without a name is the race UI, which
// cannot be asked for by name and is shown along with the countdown and race screens.
const std::array<GlobalController::ScreenSlot, GlobalController::SCREEN_COUNT> GlobalController::SCREENS = {{
    {"Start Screen", &GlobalController::StartScreen, &GlobalController::StartScreenActive},
    {"Setup Screen", &GlobalController::SetupScreen, &GlobalController::SetupScreenActive},
    {"Leaderboard Screen", &GlobalController::LeaderboardScreen, &GlobalController::LeaderboardScreenActive},
    {"Character Creator Screen", &GlobalController::CharacterCreatorScreen,
     &GlobalController::CharacterCreatorScreenActive},
    {nullptr, &GlobalController::RaceUI, &GlobalController::RaceUIActive},
    {"Countdown Screen", &GlobalController::CountdownScreen, &GlobalController::CountdownScreenActive},
    {"Race Screen", &GlobalController::RaceScreen, &GlobalController::RaceScreenActive},
    {"Finish Screen", &GlobalController::FinishScreen, &GlobalController::FinishScreenActive},
    {"Empty Screen", &GlobalController::EmptyScreen, &GlobalController::EmptyScreenActive},
}};

// This checks the number of rows only; two rows in the wrong order would still compile and show
// the wrong screen.
static_assert(size_t(GlobalController::Screen::EMPTY) + 1 == GlobalController::SCREEN_COUNT,
              "one row of the screen table per screen");

std::optional<GlobalController::Screen> GlobalController::screenNamed(const std::string& name) {
    // The null test comes first because comparing a std::string with a null pointer is undefined.
    for (size_t i = 0; i < SCREEN_COUNT; ++i)
        if (SCREENS[i].name && name == SCREENS[i].name) return Screen(i);
    return std::nullopt;
}

void GlobalController::setScreenShown(Screen s, bool shown) {
    const ScreenSlot& slot = SCREENS[size_t(s)];
    // The flag is set even when no object is wired, so code that tests the flags works without the
    // visible screen.
    if (GameObject* o = this->*slot.object) o->setActive(shown);
    this->*slot.shown = shown;
}

void GlobalController::hideAllScreens() {
    // The empty screen is the backdrop under every other: once shown it stays.
    if (canvas_camera) canvas_camera->setActive(false);
    setScreenShown(Screen::RACE_UI, false);
    setScreenShown(Screen::COUNTDOWN, false);
    if (countdownController) countdownController->hideFalseStartText();
    setScreenShown(Screen::RACE, false);
    setScreenShown(Screen::FINISH, false);
    // The overhead camera goes off for every switch; showScreen turns it on again for the
    // countdown and race screens.
    if (overheadCamera) overheadCamera->setActive(false);
    for (Screen s : {Screen::START, Screen::SETUP, Screen::LEADERBOARD, Screen::CHARACTER_CREATOR})
        setScreenShown(s, false);
    if (previewCamera_setup) previewCamera_setup->setActive(false);
    if (previewCamera_creation) previewCamera_creation->setActive(false);
}

void GlobalController::showScreen(const std::string& name) {
    // A name that is not in the table shows no screen, but it is still stored in currentScreen and
    // passed to the cards below.
    if (std::optional<Screen> screen = screenNamed(name)) {
        setScreenShown(*screen, true);
        switch (*screen) {
            case Screen::COUNTDOWN:
            case Screen::RACE:
                // Countdown and race share the race UI. hideAllScreens has just switched it off,
                // so each of them has to bring it back.
                setScreenShown(Screen::RACE_UI, true);
                if (overheadCamera) overheadCamera->setActive(true);
                break;
            case Screen::START:
                // Returning to the start screen resets the chosen event to the 100 m.
                if (setupManager) setupManager->setSelectedRaceEvent(RaceManager::RACE_EVENT_100M, false);
                break;
            case Screen::SETUP:
                if (previewCamera_setup) previewCamera_setup->setActive(true);
                // Back from a race too, the view frames the chosen event's start and its preview racer.
                if (cameraController) cameraController->setCameraFocusOnStart();
                // With nothing selected the first racer is (an empty list has none to select).
                if (playerSelectButtonList && playerSelectButtonList->numSelected == 0)
                    if (GameObject* first = playerSelectButtonList->getFirst())
                        if (auto* b = first->getComponent<SelectionButtonScript>()) b->toggle();
                break;
            case Screen::LEADERBOARD:
                if (leaderboardManager) {
                    leaderboardManager->setLeaderboardMode(LeaderboardManager::GLOBAL);
                    leaderboardManager->setEmpty();
                }
                break;
            case Screen::CHARACTER_CREATOR:
                if (canvas_camera) canvas_camera->setActive(true);
                if (previewCamera_creation) previewCamera_creation->setActive(true);
                break;
            case Screen::FINISH:
            case Screen::EMPTY:
            case Screen::RACE_UI:
                break;
        }
    }
    currentScreen = name;
    if (screenCards) screenCards->screenShown(name);
}

// Swaps the current screen for nextScreen, behind a fade or at once. The name is taken by value
// because the coroutine outlives the caller's string: a reference would dangle after the first
// wait. The immediate path never waits, so it runs through in one go and leaves doTasks out.
engine::Sequence GlobalController::screenTransition(std::string nextScreen, bool immediate) {
    engine::World& w = world();
    allowInput = false;
    if (TransitionScreen) TransitionScreen->setActive(true);
    std::vector<uint64_t> firstLocked = idsOf(lockButtons(w));
    auto opacity = [this]() -> float { return transitionGroup ? transitionGroup->alpha : 1.0f; };
    auto setOpacity = [this](float a) {
        if (transitionGroup) transitionGroup->alpha = a;
    };
    if (!immediate) {
        // The cover gains 0.1 a frame, so a fade from clear takes about ten frames whatever the
        // frame rate. It starts from the present opacity, so a cover already partly up does not
        // jump.
        while (opacity() < 1.0f) {
            setOpacity(std::min(1.0f, opacity() + 0.1f));
            co_await engine::nextFrame();
        }
        // Called while the cover is opaque and the old screen is still in place, so its work is
        // not seen and comes before the next screen is set up.
        doTasks();
    }
    hideAllScreens();
    showScreen(nextScreen);
    // Showing the screen may have brought in buttons that the first sweep did not hold, so the
    // sweep is repeated. A button in both lists is merely unlocked twice.
    std::vector<uint64_t> secondLocked = idsOf(lockButtons(w));
    if (immediate) {
        // A switch without a fade leaves nothing to cover: the panel must not stay over the screen.
        setOpacity(0.0f);
        if (TransitionScreen) TransitionScreen->setActive(false);
        allowInput = true;
        unlockButtons(w, firstLocked);
        unlockButtons(w, secondLocked);
        co_return;
    }
    while (opacity() > 0.0f) {
        setOpacity(std::max(0.0f, opacity() - 0.1f));
        co_await engine::nextFrame();
    }
    if (TransitionScreen) TransitionScreen->setActive(false);
    // Input and buttons come back only after the cover has gone, so nothing can be pressed on a
    // half-visible screen.
    allowInput = true;
    unlockButtons(w, firstLocked);
    unlockButtons(w, secondLocked);
}

// Tints the screen yellow in a quick rise and a slow fall. Opacity climbs by 3 a second to 0.2, in
// about 0.07 s, then drops by 0.35 a second, in about 0.57 s. Dividing by the time scale keeps
// these lengths the same when the game runs slowed or sped up.
engine::Sequence GlobalController::flash() {
    if (!screenFlash) co_return;
    float a = 0.0f;
    // Capturing the local by reference works across the waits because it lives in the coroutine's
    // frame, as the lambda does.
    auto apply = [this, &a] { screenFlash->color = engine::Color(1.0f, 0.8509804f, 0.0f, a); };
    apply();
    while (a < 0.2f) {
        a += world().time().deltaTime() * 3.0f / world().time().timeScale();
        apply();
        co_await engine::nextFrame();
    }
    while (a > 0.0f) {
        a += world().time().deltaTime() * -0.35f / world().time().timeScale();
        apply();
        co_await engine::nextFrame();
    }
    // The last step usually lands below zero, so the opacity is set to exactly zero and applied
    // once more.
    a = 0.0f;
    apply();
}

engine::Sequence GlobalController::showNotificationBlip(std::string message, float time) {
    // One strip, one message at a time: a later message waits for the one on show, so a
    // warning about the save data is not wiped out by the next one.
    if (blipShowing_) co_await engine::waitUntil([this] { return !blipShowing_; });
    // Set even without a strip to show, so messages keep their turns: two of 4 s raised together
    // take about 8 s.
    blipShowing_ = true;
    if (notificationBlipController) {
        notificationBlipController->setText(message);
        notificationBlipController->show();
    }
    co_await engine::waitSeconds(time);
    if (notificationBlipController) notificationBlipController->hide();
    blipShowing_ = false;
}

// --- Bests and records ------------------------------------------------------------

float GlobalController::getUserPB(int raceEvent) const {
    // Without a store, times read as NO_TIME and the record name as "None", and saving does
    // nothing, so callers need no check of their own.
    return prefs ? RecordsBook::getUserPB(*prefs, raceEvent) : NO_TIME;
}

void GlobalController::saveUserPB(int raceEvent, float time) {
    if (prefs) RecordsBook::saveUserPB(*prefs, raceEvent, time);
}

float GlobalController::getUserRecordTime(int raceEvent) const {
    return prefs ? RecordsBook::getUserRecordTime(*prefs, raceEvent) : NO_TIME;
}

std::string GlobalController::getUserRecordName(int raceEvent) const {
    return prefs ? RecordsBook::getUserRecordName(*prefs, raceEvent) : "None";
}

void GlobalController::setUserRecord(int raceEvent, float time, const std::string& racerName) {
    if (prefs) RecordsBook::setUserRecord(*prefs, raceEvent, time, racerName);
}

engine::Sequence GlobalController::handleLogin(bool successMsg, bool failMsg) {
    PlayFabManager* link = playFabManager;
    if (!link) co_return;
    // Cleared before the request, so that an earlier login cannot end the wait below at once.
    link->loggedIn = false;
    link->login();
    co_await engine::waitUntil([link] { return link->loggedIn || link->loginError; });
    if (!link->loginError) {
        if (successMsg) startSequence(showNotificationBlip(LEADERBOARD_REACHED, 4.0f));
        // Scores that could not be sent earlier go out as soon as a login succeeds, whether or not
        // a message is shown.
        sendUnsentScores();
    } else if (failMsg) {
        startSequence(showNotificationBlip(LEADERBOARD_NOT_REACHED, 4.0f));
    }
}

void GlobalController::getWorldRecordInfo(int raceEvent) {
    if (!playFabManager) return;
    // Cleared before asking, so whoever waits on the flag does not take an earlier answer for this
    // one.
    playFabManager->userLeaderboardInfoRetrieved = false;
    playFabManager->getWorldRecordInfo(raceEvent);
}

void GlobalController::resetCreatorPreview(PlayerAttributes& preview) {
    preview.setBodyProportions(PlayerAttributes::DEFAULT);
    preview.setClothing(PlayerAttributes::DEFAULT);
}

void GlobalController::onDestroy() {
    // The store outlives the world, so its handler is emptied here; one left behind could be
    // called after this component is gone.
    if (prefs) prefs->setWriteFailureHandler({});
}

void GlobalController::remapReferences(const engine::CloneMap& map) {
    map.remap(raceManager);
    map.remap(taskManager);
    map.remap(countdownController);
    map.remap(cameraController);
    map.remap(audioController);
    map.remap(playFabManager);
    map.remap(tipsManager);
    map.remap(notificationBlipController);
    map.remap(screenCards);
    // Going through the table covers the object of every screen, so a new row needs no line of its
    // own here.
    for (const ScreenSlot& slot : SCREENS) map.remap(this->*slot.object);
    map.remap(screenFlash);
    map.remap(TransitionScreen);
    map.remap(transitionGroup);
    map.remap(overheadCamera);
    map.remap(racerTemplate);
    map.remap(botTemplate);
    map.remap(canvas_camera);
    map.remap(previewCamera_setup);
    map.remap(previewCamera_creation);
}

}  // namespace game
