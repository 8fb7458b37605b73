#include "game/scene/SetupScreenBuilder.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/camera/EnvironmentController.h"
#include "game/menus/ButtonHandler.h"
#include "game/menus/MusicManager.h"
#include "game/menus/SelectionButtonScript.h"
#include "game/menus/SelectionListScript.h"
#include "game/menus/SettingsManager.h"
#include "game/menus/SetupManager.h"
#include "game/menus/TooltipController.h"
#include "game/menus/UnlockManager.h"
#include "game/race/RaceManager.h"
#include "game/scene/MenuBuild.h"
#include "game/shell/GlobalController.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace menu;

GameObject* SetupScreenBuilder::buildRacerButtonTemplate(MenuBuild& m) {
    GameObject* o = m.ui.rect("Racer Button", m.templates, {CENTER, Vec2(0.0f), Vec2(420, 62)});
    o->setTag("Button");
    auto* img = o->addComponent<engine::Image>();
    img->sprite = "button";
    auto* b = o->addComponent<engine::Button>();
    b->targetGraphic = img;
    auto* script = o->addComponent<SelectionButtonScript>();
    b->onClick.addListener(script, [](SelectionButtonScript& s) { s.toggle(); });
    b->pointerEnter.addListener(script, &SelectionButtonScript::showTooltip);
    b->pointerLeave.addListener(script, &SelectionButtonScript::hideTooltip);
    engine::Text* name = m.ui.label("NameText", o, {LEFT, Vec2(130, 0), Vec2(240, 56)}, "", 28.0f, INK);
    name->alignment = engine::Text::Alignment::MiddleLeft;
    engine::Text* time = m.ui.label("TimeText", o, {RIGHT, Vec2(-120, 0), Vec2(140, 56)}, "--", 28.0f, INK);
    time->alignment = engine::Text::Alignment::MiddleRight;
    engine::Button* del = m.ui.button("Delete Button", o, {RIGHT, Vec2(-26, 0), Vec2(40, 40)}, "×", nullptr, false);
    del->onClick.addListener(script, &SelectionButtonScript::showDeleteDialog);
    MenuBuild::setFont(del, 28.0f);
    return o;
}

namespace {

GameObject* buildPreviewRacer(MenuBuild& m, GameObject* setupScreen) {
    if (!m.h.racerTemplate) return nullptr;
    // Copied while inactive: the preview only shows a racer's looks, it never runs,
    // touches a trigger or joins the physics.
    GameObject* preview = m.world.instantiate(*m.h.racerTemplate, m.templates);
    preview->setName("Setup Preview Racer");
    for (engine::Component* c : preview->getComponentsInChildren<engine::Component>(true))
        if (!dynamic_cast<PlayerAttributes*>(c) && !dynamic_cast<engine::Renderer*>(c) &&
            !dynamic_cast<engine::Animator*>(c))
            c->setEnabled(false);
    preview->setActive(false);
    // Under the setup screen, so it shows only with it.
    preview->setParent(setupScreen, false);
    return preview;
}

/// One titled list panel of the setup screen.
struct ListColumn {
    SelectionListScript* list;
    const char* name;  ///< the panel's object name; the title is "<name> Title"
    const char* title;
    Vec2 anchor;
    float x;              ///< both centres' offset from the anchor
    float titleY, panelY;  ///< the title's and the panel's centres' offsets from the anchor
    float height;          ///< the panel's; whole rows fit (LIST_ROWS_HEIGHT)
};

// A racer row and the gaps of the lists; a panel of LIST_ROWS_HEIGHT holds seven rows whole,
// as many as the ghost list takes, and the rows past them scroll.
constexpr float LIST_ROW = 62.0f, LIST_SPACING = 8.0f, LIST_PAD = 14.0f;
constexpr float LIST_ROWS_HEIGHT = 2.0f * LIST_PAD + 7.0f * LIST_ROW + 6.0f * LIST_SPACING;

void buildListColumn(MenuBuild& m, GameObject* screen, const ListColumn& c, GameObject* buttonTemplate) {
    m.ui.label(std::string(c.name) + " Title", screen, {c.anchor, Vec2(c.x, c.titleY), Vec2(440, 50)}, c.title, 32.0f,
               WHITE);
    GameObject* panel = m.ui.panel(c.name, screen, {c.anchor, Vec2(c.x, c.panelY), Vec2(460, c.height)},
                                   Color(1.0f, 1.0f, 1.0f, 0.55f));
    GameObject* grid = m.ui.fill("Grid", panel);
    auto* layout = grid->addComponent<engine::LayoutGroup>();
    layout->spacing = LIST_SPACING;
    layout->padding = {20.0f, 20.0f, LIST_PAD, LIST_PAD};
    layout->childSize = Vec2(420, LIST_ROW);
    // Nothing is clipped: the rows past what the panel holds wait out of view.
    auto* scroll = panel->addComponent<engine::ScrollView>();
    scroll->content = layout;
    c.list->scroll = scroll;
    // Arrows beside the first and last rows, on the side towards the preview, shown only
    // while there is more that way: the cue that the list goes on, and a way on for a
    // pointer without a wheel.
    const bool leftColumn = c.anchor.x < 0.5f;
    const float side = leftColumn ? 1.0f : 0.0f, out = leftColumn ? 36.0f : -36.0f;
    const float rowCentre = LIST_PAD + LIST_ROW / 2;
    engine::Button* back = m.ui.button("Scroll Up", panel, {Vec2(side, 1.0f), Vec2(out, -rowCentre), Vec2(56, 56)},
                                       "▲", [scroll] { scroll->scrollBy(-1); }, false);
    engine::Button* forward = m.ui.button("Scroll Down", panel, {Vec2(side, 0.0f), Vec2(out, rowCentre), Vec2(56, 56)},
                                          "▼", [scroll] { scroll->scrollBy(1); }, false);
    MenuBuild::setFont(back, 28.0f);
    MenuBuild::setFont(forward, 28.0f);
    scroll->backControl = &back->gameObject();
    scroll->forwardControl = &forward->gameObject();
    scroll->apply();
    c.list->grid = grid;
    c.list->buttonTemplate = buttonTemplate;
    c.list->ttc = m.tooltip;
}

/// Event tabs with the pointer under the chosen one, in the top right: the top-left
/// corner belongs to the notification strip.
void buildEventTabs(MenuBuild& m, GameObject* screen) {
    SetupManager* setup = m.setup;
    UnlockManager* unlocks = m.unlocks;
    TooltipController* tip = m.tooltip;
    CentredUi& ui = m.ui;
    engine::Button* events[4] = {};
    GameObject* markers[4] = {};
    for (int e = 0; e < 4; ++e) {
        const float x = -158.0f - 240.0f * float(3 - e);
        events[e] = ui.button(std::string("Event ") + EVENT_LABELS[e], screen, {TOP_RIGHT, Vec2(x, -96), Vec2(220, 96)},
                              EVENT_LABELS[e], [setup, e] { setup->setSelectedRaceEvent(e); }, false);
        events[e]->pointerEnter.addListener([tip, e] { tip->showUnlockReq(e); });
        events[e]->pointerLeave.addListener([tip] { tip->hide(); });
        if (e != RaceManager::RACE_EVENT_100M) ui.padlock(events[e]);  // 100m is always open
        markers[e] =
            ui.rect(std::string("Pointer ") + EVENT_LABELS[e], screen, {TOP_RIGHT, Vec2(x, -156), Vec2(200, 12)});
    }
    setup->pointerPos_60m = markers[RaceManager::RACE_EVENT_60M];
    setup->pointerPos_100m = markers[RaceManager::RACE_EVENT_100M];
    setup->pointerPos_200m = markers[RaceManager::RACE_EVENT_200M];
    setup->pointerPos_400m = markers[RaceManager::RACE_EVENT_400M];
    setup->pointer = &ui.image("Pointer", screen, {TOP_RIGHT, Vec2(-158.0f - 240.0f * 2.0f, -156), Vec2(200, 12)},
                               BLUE)->gameObject();
    unlocks->eventSelect_60m = events[RaceManager::RACE_EVENT_60M];
    unlocks->eventSelect_100m = events[RaceManager::RACE_EVENT_100M];
    unlocks->eventSelect_200m = events[RaceManager::RACE_EVENT_200M];
    unlocks->eventSelect_400m = events[RaceManager::RACE_EVENT_400M];
}

/// Left: the new-racer button over the player list; right: the ghost list.
void buildRosters(MenuBuild& m, GameObject* screen, GameObject* buttonTemplate) {
    GlobalController* gc = m.h.gc;
    UnlockManager* unlocks = m.unlocks;
    TooltipController* tip = m.tooltip;
    engine::Button* newRacer = m.ui.button("New Racer Button", screen, {TOP_LEFT, Vec2(300, -235), Vec2(440, 80)},
                                           "+ 新角色", [gc, unlocks] {
                                               if (unlocks->characterSlots > 0) gc->goCharacterCreatorScreen();
                                           });
    MenuBuild::setFont(newRacer, 32.0f);
    m.ui.padlock(newRacer);
    newRacer->pointerEnter.addListener([tip] { tip->showUnlockReq(std::string(UnlockManager::CHARACTER_SLOT)); });
    newRacer->pointerLeave.addListener([tip] { tip->hide(); });
    gc->newRacerButton = &newRacer->gameObject();
    m.players->newRacerButton = gc->newRacerButton;
    unlocks->newRacer = newRacer;
    // Tops under the titles; the ghost panel ends above the bot counter's plate.
    buildListColumn(m, screen,
                    {m.players, "Player List", "选手", TOP_LEFT, 300, -320, -370 - LIST_ROWS_HEIGHT / 2, LIST_ROWS_HEIGHT},
                    buttonTemplate);
    buildListColumn(m, screen,
                    {m.ghosts, "Ghost List", "幽灵 (最多 7 个)", TOP_RIGHT, -300, -250, -290 - LIST_ROWS_HEIGHT / 2,
                     LIST_ROWS_HEIGHT},
                    buttonTemplate);
}

/// The bots counter in the lower right, over the start.
void buildBotCounter(MenuBuild& m, GameObject* screen) {
    SetupManager* setup = m.setup;
    CentredUi& ui = m.ui;
    // A dark plate, so the white title and count read over the white lane lines.
    ui.panel("Bots Panel", screen, {BOTTOM_RIGHT, Vec2(-385, 220), Vec2(560, 96)}, Color(0.05f, 0.05f, 0.08f, 0.72f))
        ->getComponent<engine::Image>()
        ->raycastTarget = false;
    ui.label("Bots Title", screen, {BOTTOM_RIGHT, Vec2(-580, 220), Vec2(160, 60)}, "机器人", 32.0f, WHITE);
    setup->botCountText =
        ui.label("Bots Count", screen, {BOTTOM_RIGHT, Vec2(-300, 220), Vec2(120, 70)}, "0", 48.0f, WHITE);
    MenuBuild::setFont(ui.button("Bots Minus", screen, {BOTTOM_RIGHT, Vec2(-430, 220), Vec2(90, 80)}, "-",
                      [setup] { setup->incrementBotCount(-1); }, false),
            48.0f);
    MenuBuild::setFont(ui.button("Bots Plus", screen, {BOTTOM_RIGHT, Vec2(-170, 220), Vec2(90, 80)}, "+",
                      [setup] { setup->incrementBotCount(1); }, false),
            48.0f);
}

/// The start: a clean roster, the chosen player and ghosts, the counter's bots.
void buildStartButton(MenuBuild& m, GameObject* screen) {
    GlobalController* gc = m.h.gc;
    SetupManager* setup = m.setup;
    ButtonHandler* handler = m.buttons;
    setup->startButton = m.ui.button("Start Button", screen, {BOTTOM_RIGHT, Vec2(-240, 100), Vec2(380, 120)}, "开始比赛",
                                     [gc, setup, handler] {
                                         if (!setup->hasPlayableRacer()) return;
                                         // Bots are made now, so the clear has to come first and
                                         // cannot wait for the transition like the loads.
                                         gc->clearRacersFromScene();
                                         handler->loadSelectedPlayer();
                                         handler->loadSelectedGhosts();
                                         gc->loadBots(setup->botCount);
                                         gc->startNewRace();
                                     });
    m.ui.padlock(setup->startButton);
}

/// Bottom left: boards, settings, theme, music.
void buildSetupToolbar(MenuBuild& m, GameObject* screen) {
    GlobalController* gc = m.h.gc;
    CentredUi& ui = m.ui;
    SettingsManager* settings = m.settings;
    MusicManager* music = m.music;
    ui.button("Leaderboard Button", screen, {BOTTOM_LEFT, Vec2(170, 110), Vec2(260, 100)}, "排行榜",
              [gc] { gc->goLeaderboardScreen(); }, false);
    ui.button("Settings Button", screen, {BOTTOM_LEFT, Vec2(450, 110), Vec2(240, 100)}, "设置",
              [settings] { settings->show(); }, false);
    ui.button("Theme Prev", screen, {BOTTOM_LEFT, Vec2(630, 110), Vec2(80, 100)}, "<", [gc] {
        if (gc->environmentController) gc->environmentController->prevTheme();
    }, false);
    ui.label("Theme Label", screen, {BOTTOM_LEFT, Vec2(725, 110), Vec2(110, 60)}, "天气", 30.0f, WHITE);
    ui.button("Theme Next", screen, {BOTTOM_LEFT, Vec2(820, 110), Vec2(80, 100)}, ">", [gc] {
        if (gc->environmentController) gc->environmentController->nextTheme();
    }, false);
    engine::Button* musicButton = ui.button("Music Button", screen, {BOTTOM_LEFT, Vec2(960, 110), Vec2(140, 100)}, "",
                                            [music] { music->toggleMusic(); }, false);
    music->audioButton = musicButton;
    music->audio_on = &ui.label("Audio On", &musicButton->gameObject(), {CENTER, Vec2(0), Vec2(140, 100)}, "音乐 开",
                                32.0f, BLUE)->gameObject();
    music->audio_off = &ui.label("Audio Off", &musicButton->gameObject(), {CENTER, Vec2(0), Vec2(140, 100)}, "音乐 关",
                                 32.0f, MUTED)->gameObject();
    music->audio_off->setActive(false);
    engine::Slider* volume = m.slider(screen, {"Volume Slider", BOTTOM_LEFT, Vec2(1200, 110), Vec2(280, 36), 0, 1});
    volume->onValueChanged.addListener([music](float) { music->setVolumeFromSlider(); });
    music->audioSlider = volume;
}

}  // namespace

void SetupScreenBuilder::build(MenuBuild& m, GameObject* buttonTemplate) {
    GameObject* screen = m.ui.fill("Setup Screen", m.canvas);
    m.h.gc->SetupScreen = screen;
    buildEventTabs(m, screen);
    buildRosters(m, screen, buttonTemplate);
    buildBotCounter(m, screen);
    buildStartButton(m, screen);
    buildSetupToolbar(m, screen);

    GameObject* preview = buildPreviewRacer(m, screen);
    m.players->previewRacer = preview;
    m.setup->previewRacer = preview;
    for (size_t e = 0; e < m.setup->previewSpots.size(); ++e)
        m.setup->previewSpots[e] = m.world.find(GlobalController::eventName(int(e)) + " Preview Spot");
    screen->setActive(false);
}

}  // namespace game
