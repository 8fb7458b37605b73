/*
 * Builds the menus in one pass and ties their managers to each other and to the shell. A MenuBuild
 * on the stack carries the shared pointers from step to step: managers first, then the row
 * templates and the tooltip, then the screens and windows that refer to them. Sorting the draw
 * order comes last, when every screen and window exists. The builder keeps nothing itself; what
 * remains is the scene objects and the pointers set on the managers and the shell.
 */
#include "game/scene/MenuScreensBuilder.h"

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/assets/MusicTracks.h"
#include "game/assets/SoundEffects.h"
#include "game/menus/AudioController.h"
#include "game/menus/ButtonHandler.h"
#include "game/menus/DeleteDialogController.h"
#include "game/menus/LeaderboardManager.h"
#include "game/menus/MusicManager.h"
#include "game/menus/SelectionListScript.h"
#include "game/menus/SettingsManager.h"
#include "game/menus/SetupManager.h"
#include "game/menus/TooltipController.h"
#include "game/menus/UnlockManager.h"
#include "game/scene/LeaderboardScreenBuilder.h"
#include "game/scene/MenuBuild.h"
#include "game/scene/MenuWindowsBuilder.h"
#include "game/scene/SetupScreenBuilder.h"
#include "game/shell/GlobalController.h"
#include "game/shell/TaskManager.h"

namespace game {

using engine::GameObject;
using engine::Vec2;
using namespace menu;

namespace {

// Creates every manager before linking them, because the links run both ways: the setup manager
// holds the two lists and each list holds the setup manager. The shell and its prefs are used
// without a null check, so the handles must be filled by now.
void buildManagers(MenuBuild& m) {
    GlobalController* gc = m.h.gc;
    m.managers = m.world.createObject("Menu Managers");
    // Reads m.managers when called, so the parent object has to be created on the line above.
    auto make = [&m](const char* name) { return m.world.createObject(name, m.managers); };
    m.unlocks = make("Unlock Manager")->addComponent<UnlockManager>();
    m.setup = make("Setup Manager")->addComponent<SetupManager>();
    m.buttons = make("Button Handler")->addComponent<ButtonHandler>();
    m.settings = make("Settings Manager")->addComponent<SettingsManager>();
    GameObject* musicObj = make("Music Manager");
    m.music = musicObj->addComponent<MusicManager>();
    // The music's audio source sits on the manager's own object.
    m.music->audio = musicObj->addComponent<engine::AudioSource>();
    m.leaderboard = make("Leaderboard Manager")->addComponent<LeaderboardManager>();
    m.players = make("Player Select List")->addComponent<SelectionListScript>();
    m.ghosts = make("Ghost Select List")->addComponent<SelectionListScript>();
    m.dialog = make("Delete Dialog Controller")->addComponent<DeleteDialogController>();

    // The services each manager works with; the shell itself only where nothing lower serves.
    m.unlocks->prefs = gc->prefs;
    m.setup->gc = gc;
    m.setup->cameraController = m.h.camera;
    m.setup->prefs = gc->prefs;
    m.buttons->taskManager = m.h.tasks;
    m.settings->gc = gc;
    m.settings->cameraController = m.h.camera;
    m.settings->prefs = gc->prefs;
    m.music->audioController = m.h.audio;
    m.leaderboard->gc = gc;
    m.leaderboard->playFabManager = m.h.link;
    m.leaderboard->roster = gc;
    m.leaderboard->ghostSelectButtonList = m.ghosts;
    m.players->role = SelectionListScript::Role::PLAYERS;
    m.ghosts->role = SelectionListScript::Role::GHOSTS;
    // Both lists work on the same roster, prefs and setup manager; they differ in their role and
    // in the delete dialog set further down.
    for (SelectionListScript* list : {m.players, m.ghosts}) {
        list->roster = gc;
        list->prefs = gc->prefs;
        list->setupManager = m.setup;
    }
    m.dialog->prefs = gc->prefs;
    m.dialog->unlockManager = m.unlocks;
    m.setup->playerSelectButtonList = m.players;
    m.setup->ghostSelectButtonList = m.ghosts;
    m.music->tracks = MusicTracks::all();
    m.dialog->list1 = m.players;
    m.dialog->list2 = m.ghosts;
    // Deleting a ghost alone frees no slot, so only the player list asks first.
    m.players->ddc = m.dialog;

    gc->unlockManager = m.unlocks;
    gc->setupManager = m.setup;
    gc->buttonHandler = m.buttons;
    gc->settingsManager = m.settings;
    gc->musicManager = m.music;
    gc->leaderboardManager = m.leaderboard;
    gc->playerSelectButtonList = m.players;
    gc->ghostSelectButtonList = m.ghosts;

    // The effects the audio controller plays.
    if (AudioController* audio = m.h.audio) {
        // The position in this array is the sound's index in audioSources, so the order must match
        // the controller's numbering. Adding a sound means extending both: a larger SOUND_COUNT
        // alone would leave null clips at the end.
        const std::shared_ptr<engine::AudioClip> clips[AudioController::SOUND_COUNT] = {
            SoundEffects::gunshot(), SoundEffects::blockRattle(), SoundEffects::blockExit(),
            SoundEffects::cheering(), SoundEffects::voiceReady(), SoundEffects::voiceSet()};
        for (int i = 0; i < AudioController::SOUND_COUNT; ++i)
            if (engine::AudioSource* s = audio->audioSources[size_t(i)]) s->setClip(clips[i]);
    }
}

void buildStartScreen(MenuBuild& m) {
    GlobalController* gc = m.h.gc;
    GameObject* screen = m.ui.fill("Start Screen", m.canvas);
    GameObject* card = m.ui.panel("Card", screen, {CENTER, Vec2(0, 40), Vec2(1000, 560)}, CARD);
    m.ui.label("Title", card, {TOP, Vec2(0, -130), Vec2(900, 150)}, "<b>冲刺!</b>", 120.0f, INK);
    m.ui.label("Subtitle", card, {TOP, Vec2(0, -250), Vec2(900, 60)}, "60m · 100m · 200m · 400m", 36.0f, MUTED);
    // Captures the shell pointer by value. Capturing m by reference would dangle, since it is gone
    // once build returns.
    m.ui.button("Start Button", card, {BOTTOM, Vec2(0, 120), Vec2(420, 130)}, "开始", [gc] { gc->goSetupScreen(); });
    gc->StartScreen = screen;
    screen->setActive(false);
}

/// Screens at the bottom of the canvas's draw order; windows and the tooltip over them
/// but under the transition panel, which must cover everything.
void order(MenuBuild& m, const std::vector<GameObject*>& screens) {
    int i = 0;
    for (GameObject* s : screens) s->setSiblingIndex(i++);
    // A copy, so that adding the tooltip leaves m.windows alone. Being last in the list puts the
    // tooltip above every window.
    std::vector<GameObject*> over = m.windows;
    over.push_back(&m.tooltip->gameObject());
    for (GameObject* o : over) {
        // The transition panel's index is read again for each object because every insertion
        // pushes it up. With the panel at 5, the first window takes 5 and the panel moves to 6,
        // which the next window then takes. This keeps the list's order and relies on the objects
        // standing behind the panel beforehand, as children added to the canvas after it do.
        GameObject* transition = m.canvas->findChild("Transition Screen");
        if (transition) o->setSiblingIndex(transition->siblingIndex());
    }
}

}  // namespace

void MenuScreensBuilder::build(engine::World& world, TrackScene::Handles& h, GameObject* canvas) {
    MenuBuild m(world, h, canvas);
    // Must come first: the builders below copy manager pointers out of m and bind them into
    // callbacks.
    buildManagers(m);
    m.templates = world.createObject("Menu Templates", canvas);
    // The parent is inactive, so the template rows under it stay hidden whatever their own state.
    m.templates->setActive(false);
    GameObject* racerButton = SetupScreenBuilder::buildRacerButtonTemplate(m);
    GameObject* entry = LeaderboardScreenBuilder::buildEntryTemplate(m);
    // Made ahead of the leaderboard screen, which needs m.tooltip, and after the managers, since
    // the tooltip takes m.unlocks.
    MenuWindowsBuilder::buildTooltip(m);
    buildStartScreen(m);
    SetupScreenBuilder::build(m, racerButton);
    LeaderboardScreenBuilder::build(m, entry);
    MenuWindowsBuilder::buildSettingsWindow(m);
    MenuWindowsBuilder::buildUnlockWindow(m);
    MenuWindowsBuilder::buildDeleteDialog(m);
    // Reads m.windows and the shell's screen fields, so it has to follow all the builders that
    // fill them.
    order(m, {h.gc->StartScreen, h.gc->SetupScreen, h.gc->LeaderboardScreen});
}

}  // namespace game
