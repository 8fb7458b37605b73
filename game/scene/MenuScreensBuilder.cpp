#include "game/scene/MenuScreensBuilder.h"

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/assets/MusicTracks.h"
#include "game/assets/SoundEffects.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/camera/CameraController.h"
#include "game/camera/DisplaySettings.h"
#include "game/camera/EnvironmentController.h"
#include "game/menus/AudioController.h"
#include "game/menus/ButtonHandler.h"
#include "game/menus/DeleteDialogController.h"
#include "game/menus/LeaderboardEntryButtonController.h"
#include "game/menus/LeaderboardManager.h"
#include "game/menus/MusicManager.h"
#include "game/menus/SelectionButtonScript.h"
#include "game/menus/SelectionListScript.h"
#include "game/menus/SettingsManager.h"
#include "game/menus/SetupManager.h"
#include "game/menus/TooltipController.h"
#include "game/menus/UnlockManager.h"
#include "game/race/RaceManager.h"
#include "game/scene/UiFactory.h"
#include "game/shell/GlobalController.h"
#include "game/shell/TaskManager.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

const Vec2 CENTER(0.5f, 0.5f), TOP(0.5f, 1.0f), BOTTOM(0.5f, 0.0f), TOP_LEFT(0.0f, 1.0f), TOP_RIGHT(1.0f, 1.0f),
    BOTTOM_LEFT(0.0f, 0.0f), BOTTOM_RIGHT(1.0f, 0.0f), LEFT(0.0f, 0.5f), RIGHT(1.0f, 0.5f);
const Color CARD(1.0f, 1.0f, 1.0f, 0.92f);
const Color INK(0.1f, 0.1f, 0.12f, 1.0f);
const Color MUTED(0.35f, 0.35f, 0.4f, 1.0f);
const Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color BLUE(0.1843f, 0.4196f, 1.0f, 1.0f);
const Color DANGER(0.86f, 0.2f, 0.18f, 1.0f);
const Color TIP(0.08f, 0.08f, 0.1f, 0.9f);

const char* const EVENT_LABELS[4] = {"60m", "100m", "200m", "400m"};

/// The interface factory with every position naming the element's centre, measured from
/// the parent's anchor point (the factory itself places the anchor-side corner or edge).
class CentredUi {
public:
    explicit CentredUi(engine::World& w) : f_(w) {}
    GameObject* fill(const std::string& name, GameObject* parent) { return f_.fill(name, parent); }
    GameObject* rect(const std::string& name, GameObject* parent, const UiPlace& at) {
        return centred(f_.rect(name, parent, at));
    }
    GameObject* panel(const std::string& name, GameObject* parent, const UiPlace& at, Color color) {
        return centred(f_.panel(name, parent, at, color));
    }
    engine::Text* label(const std::string& name, GameObject* parent, const UiPlace& at, const std::string& text,
                        float fontSize, Color color) {
        engine::Text* t = f_.label(name, parent, at, text, fontSize, color);
        centred(&t->gameObject());
        return t;
    }
    engine::Image* image(const std::string& name, GameObject* parent, const UiPlace& at, Color color) {
        engine::Image* i = f_.image(name, parent, at, color);
        centred(&i->gameObject());
        return i;
    }
    engine::Button* button(const std::string& name, GameObject* parent, const UiPlace& at, const std::string& text,
                           std::function<void()> onClick, bool primary = true) {
        engine::Button* b = f_.button(name, parent, at, text, std::move(onClick), primary);
        centred(&b->gameObject());
        return b;
    }
    engine::Image* padlock(engine::Button* b) { return f_.padlock(b); }

private:
    static GameObject* centred(GameObject* o) {
        o->getComponent<engine::RectLayout>()->pivot = Vec2(0.5f);
        return o;
    }
    UiFactory f_;
};

/// Everything the parts of the menus share while they are built.
struct Menus {
    Menus(engine::World& w, TrackScene::Handles& handles, GameObject* c) : world(w), h(handles), canvas(c), ui(w) {}
    engine::World& world;
    TrackScene::Handles& h;
    GameObject* canvas;
    CentredUi ui;
    GameObject* managers = nullptr;
    GameObject* templates = nullptr;
    UnlockManager* unlocks = nullptr;
    SetupManager* setup = nullptr;
    ButtonHandler* buttons = nullptr;
    SettingsManager* settings = nullptr;
    MusicManager* music = nullptr;
    LeaderboardManager* leaderboard = nullptr;
    SelectionListScript* players = nullptr;
    SelectionListScript* ghosts = nullptr;
    DeleteDialogController* dialog = nullptr;
    TooltipController* tooltip = nullptr;
    std::vector<GameObject*> windows;  ///< drawn over the screens, under the transition panel
};

void setFont(engine::Button* b, float size) {
    if (GameObject* t = b->gameObject().findChild("Text")) t->getComponent<engine::Text>()->fontSize = size;
}

/// A rect object for sliders, ticks and the like with explicit anchors.
engine::RectLayout* anchoredRect(engine::World& w, const std::string& name, GameObject* parent, Vec2 aMin, Vec2 aMax,
                                 Vec2 sizeDelta) {
    GameObject* o = w.createObject(name, parent);
    auto* r = o->addComponent<engine::RectLayout>();
    r->anchorMin = aMin;
    r->anchorMax = aMax;
    r->sizeDelta = sizeDelta;
    r->anchoredPosition = Vec2(0.0f);
    return r;
}

/// A slider's place and range.
struct SliderLayout {
    const char* name;
    Vec2 anchor, centre, size;  ///< the centre measured from the parent's point `anchor`
    float minValue, maxValue;
};

engine::Slider* makeSlider(Menus& m, GameObject* parent, const SliderLayout& slider) {
    GameObject* o = m.ui.rect(slider.name, parent, {slider.anchor, slider.centre, slider.size});
    o->addComponent<engine::Image>()->color = Color(0.82f, 0.85f, 0.92f, 1.0f);
    auto* s = o->addComponent<engine::Slider>();
    s->setRange(slider.minValue, slider.maxValue);
    engine::RectLayout* fill = anchoredRect(m.world, "Fill", o, Vec2(0.0f), Vec2(0.5f, 1.0f), Vec2(0.0f));
    fill->gameObject().addComponent<engine::Image>()->color = BLUE;
    fill->gameObject().getComponent<engine::Image>()->raycastTarget = false;
    engine::RectLayout* handle = anchoredRect(m.world, "Handle", o, Vec2(0.5f, 0.0f), Vec2(0.5f, 1.0f), Vec2(28, 16));
    auto* knob = handle->gameObject().addComponent<engine::Image>();
    knob->color = WHITE;
    knob->sprite = "button";
    knob->raycastTarget = false;
    s->fillRect = fill;
    s->handleRect = handle;
    return s;
}

// --- Managers and templates ------------------------------------------------------------

void buildManagers(Menus& m) {
    GlobalController* gc = m.h.gc;
    m.managers = m.world.createObject("Menu Managers");
    auto make = [&m](const char* name) { return m.world.createObject(name, m.managers); };
    m.unlocks = make("Unlock Manager")->addComponent<UnlockManager>();
    m.setup = make("Setup Manager")->addComponent<SetupManager>();
    m.buttons = make("Button Handler")->addComponent<ButtonHandler>();
    m.settings = make("Settings Manager")->addComponent<SettingsManager>();
    GameObject* musicObj = make("Music Manager");
    m.music = musicObj->addComponent<MusicManager>();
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
        const std::shared_ptr<engine::AudioClip> clips[AudioController::SOUND_COUNT] = {
            SoundEffects::gunshot(), SoundEffects::blockRattle(), SoundEffects::blockExit(),
            SoundEffects::cheering(), SoundEffects::voiceReady(), SoundEffects::voiceSet()};
        for (int i = 0; i < AudioController::SOUND_COUNT; ++i)
            if (engine::AudioSource* s = audio->audioSources[size_t(i)]) s->setClip(clips[i]);
    }
}

/// The racer button of both lists: name, best time, delete control.
GameObject* buildRacerButtonTemplate(Menus& m) {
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
    setFont(del, 28.0f);
    return o;
}

GameObject* buildEntryTemplate(Menus& m) {
    GameObject* o = m.ui.rect("Entry", m.templates, {CENTER, Vec2(0.0f), Vec2(1400, 58)});
    o->setTag("Button");
    auto* img = o->addComponent<engine::Image>();
    img->color = Color(0.95f, 0.96f, 1.0f, 1.0f);
    img->sprite = "button";
    auto* b = o->addComponent<engine::Button>();
    b->targetGraphic = img;
    auto* entry = o->addComponent<LeaderboardEntryButtonController>();
    entry->button = b;
    entry->image = img;
    b->onClick.addListener(entry, &LeaderboardEntryButtonController::downloadRacer);
    b->pointerEnter.addListener(entry, &LeaderboardEntryButtonController::showTooltip);
    b->pointerLeave.addListener(entry, &LeaderboardEntryButtonController::hideTooltip);
    const struct {
        const char* name;
        float x, width;
    } columns[] = {{"Text_Placing", -620, 120}, {"Text_Username", -330, 420}, {"Text_Racername", 80, 380},
                   {"Text_Score", 520, 300}};
    for (const auto& c : columns) m.ui.label(c.name, o, {CENTER, Vec2(c.x, 0), Vec2(c.width, 54)}, "", 28.0f, INK);
    return o;
}

// --- Screens ---------------------------------------------------------------------------

GameObject* buildPreviewRacer(Menus& m, GameObject* setupScreen) {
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

void buildListColumn(Menus& m, GameObject* screen, const ListColumn& c, GameObject* buttonTemplate) {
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
    setFont(back, 28.0f);
    setFont(forward, 28.0f);
    scroll->backControl = &back->gameObject();
    scroll->forwardControl = &forward->gameObject();
    scroll->apply();
    c.list->grid = grid;
    c.list->buttonTemplate = buttonTemplate;
    c.list->ttc = m.tooltip;
}

/// Event tabs with the pointer under the chosen one, in the top right: the top-left
/// corner belongs to the notification strip.
void buildEventTabs(Menus& m, GameObject* screen) {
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
void buildRosters(Menus& m, GameObject* screen, GameObject* buttonTemplate) {
    GlobalController* gc = m.h.gc;
    UnlockManager* unlocks = m.unlocks;
    TooltipController* tip = m.tooltip;
    engine::Button* newRacer = m.ui.button("New Racer Button", screen, {TOP_LEFT, Vec2(300, -235), Vec2(440, 80)},
                                           "+ 新角色", [gc, unlocks] {
                                               if (unlocks->characterSlots > 0) gc->goCharacterCreatorScreen();
                                           });
    setFont(newRacer, 32.0f);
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
void buildBotCounter(Menus& m, GameObject* screen) {
    SetupManager* setup = m.setup;
    CentredUi& ui = m.ui;
    // A dark plate, so the white title and count read over the white lane lines.
    ui.panel("Bots Panel", screen, {BOTTOM_RIGHT, Vec2(-385, 220), Vec2(560, 96)}, Color(0.05f, 0.05f, 0.08f, 0.72f))
        ->getComponent<engine::Image>()
        ->raycastTarget = false;
    ui.label("Bots Title", screen, {BOTTOM_RIGHT, Vec2(-580, 220), Vec2(160, 60)}, "机器人", 32.0f, WHITE);
    setup->botCountText =
        ui.label("Bots Count", screen, {BOTTOM_RIGHT, Vec2(-300, 220), Vec2(120, 70)}, "0", 48.0f, WHITE);
    setFont(ui.button("Bots Minus", screen, {BOTTOM_RIGHT, Vec2(-430, 220), Vec2(90, 80)}, "-",
                      [setup] { setup->incrementBotCount(-1); }, false),
            48.0f);
    setFont(ui.button("Bots Plus", screen, {BOTTOM_RIGHT, Vec2(-170, 220), Vec2(90, 80)}, "+",
                      [setup] { setup->incrementBotCount(1); }, false),
            48.0f);
}

/// The start: a clean roster, the chosen player and ghosts, the counter's bots.
void buildStartButton(Menus& m, GameObject* screen) {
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
void buildSetupToolbar(Menus& m, GameObject* screen) {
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
    engine::Slider* volume = makeSlider(m, screen, {"Volume Slider", BOTTOM_LEFT, Vec2(1200, 110), Vec2(280, 36), 0, 1});
    volume->onValueChanged.addListener([music](float) { music->setVolumeFromSlider(); });
    music->audioSlider = volume;
}

void buildSetupScreen(Menus& m, GameObject* buttonTemplate) {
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

void buildStartScreen(Menus& m) {
    GlobalController* gc = m.h.gc;
    GameObject* screen = m.ui.fill("Start Screen", m.canvas);
    GameObject* card = m.ui.panel("Card", screen, {CENTER, Vec2(0, 40), Vec2(1000, 560)}, CARD);
    m.ui.label("Title", card, {TOP, Vec2(0, -130), Vec2(900, 150)}, "<b>冲刺!</b>", 120.0f, INK);
    m.ui.label("Subtitle", card, {TOP, Vec2(0, -250), Vec2(900, 60)}, "60m · 100m · 200m · 400m", 36.0f, MUTED);
    m.ui.button("Start Button", card, {BOTTOM, Vec2(0, 120), Vec2(420, 130)}, "开始", [gc] { gc->goSetupScreen(); });
    gc->StartScreen = screen;
    screen->setActive(false);
}

void buildLeaderboardScreen(Menus& m, GameObject* entryTemplate) {
    GlobalController* gc = m.h.gc;
    LeaderboardManager* lb = m.leaderboard;
    CentredUi& ui = m.ui;
    GameObject* screen = ui.fill("Leaderboard Screen", m.canvas);
    gc->LeaderboardScreen = screen;
    // The board tabs along the top, right of the corner the message strip uses; everything
    // else on the card below them; the way back in the lower-left corner beside the card.
    GameObject* card = ui.panel("Card", screen, {CENTER, Vec2(0, -60), Vec2(1520, 860)}, CARD);
    (void)card;
    ui.button("Back Button", screen, {BOTTOM_LEFT, Vec2(122, 98), Vec2(140, 90)}, "返回", [gc] { gc->goSetupScreen(); },
              false);

    const char* boards[6] = {"60m", "100m", "200m", "400m", "总分", "最佳选手"};
    const char* names[6] = {"Board 60m", "Board 100m", "Board 200m", "Board 400m", "Board Total Score",
                            "Board Best Racer"};
    for (int b = 0; b < 6; ++b) {
        const UiPlace at{TOP_LEFT, Vec2(700.0f + 196.0f * float(b), -110), Vec2(180, 90)};
        engine::Button* button = ui.button(names[b], screen, at, boards[b], [lb, b] { lb->init(b); }, false);
        setFont(button, 32.0f);
        lb->eventButtons.push_back(button);
    }

    lb->headerText = ui.label("Header", screen, {TOP, Vec2(-100, -235), Vec2(600, 80)},
                              LeaderboardManager::GLOBAL_HEADER, 56.0f, INK);
    ui.button("Mode Button", screen, {TOP, Vec2(400, -235), Vec2(260, 80)}, "全球 / 朋友",
              [lb] { lb->toggleLeaderboardMode(); }, false);
    const struct {
        const char* text;
        float x;
    } heads[] = {{"名次", -620}, {"玩家", -330}, {"选手", 80}, {"成绩", 520}};
    for (const auto& c : heads)
        ui.label(std::string("Column ") + c.text, screen, {TOP, Vec2(c.x, -300), Vec2(200, 44)}, c.text, 28.0f, MUTED);

    GameObject* grid = ui.rect("Entries", screen, {CENTER, Vec2(0, -80), Vec2(1400, 580)});
    auto* layout = grid->addComponent<engine::LayoutGroup>();
    layout->spacing = 4.0f;
    layout->childSize = Vec2(1400, 54);
    lb->grid = grid;
    lb->entryTemplate = entryTemplate;

    ui.button("Prev Page", screen, {BOTTOM, Vec2(-220, 100), Vec2(110, 90)}, "<", [lb] { lb->prevPage(); }, false);
    lb->pageNumText = ui.label("Page Number", screen, {BOTTOM, Vec2(0, 100), Vec2(200, 80)}, "1", 40.0f, INK);
    ui.button("Next Page", screen, {BOTTOM, Vec2(220, 100), Vec2(110, 90)}, ">", [lb] { lb->nextPage(); }, false);
    ui.button("Refresh Button", screen, {BOTTOM_LEFT, Vec2(360, 100), Vec2(220, 90)}, "刷新", [lb] { lb->refresh(); },
              false);
    lb->yourRankButton = ui.button("Your Rank Button", screen, {BOTTOM_RIGHT, Vec2(-500, 100), Vec2(260, 90)}, "我的排名",
                                   [lb] { lb->getLeaderboardAroundThisUser(); }, false);
    lb->yourRankNumText =
        ui.label("Your Rank", screen, {BOTTOM_RIGHT, Vec2(-300, 100), Vec2(120, 80)}, "#-", 36.0f, INK);
    lb->yourRankButton->gameObject().setActive(false);
    lb->yourRankNumText->gameObject().setActive(false);
    GameObject* empty = ui.rect("Empty Board", screen, {CENTER, Vec2(0, 0), Vec2(900, 80)});
    ui.label("Text", empty, {CENTER, Vec2(0, 0), Vec2(900, 80)}, "还没有成绩", 40.0f, MUTED);
    empty->setActive(false);
    lb->emptyIndicator = empty;

    lb->loadingIcon =
        &ui.label("Loading", screen, {CENTER, Vec2(0, 0), Vec2(600, 80)}, "加载中...", 40.0f, MUTED)->gameObject();
    lb->noConnectionIndicator =
        &ui.label("No Connection", screen, {CENTER, Vec2(0, 0), Vec2(900, 80)}, "无法连接到排行榜", 40.0f, DANGER)
             ->gameObject();
    lb->selectEventIndicator =
        &ui.label("Select Event", screen, {CENTER, Vec2(0, 0), Vec2(900, 80)}, "请选择一个项目", 40.0f, MUTED)
             ->gameObject();
    lb->loadingIcon->setActive(false);
    lb->noConnectionIndicator->setActive(false);
    lb->tooltipController = m.tooltip;
    screen->setActive(false);
}

// --- Windows ---------------------------------------------------------------------------

void buildSettingsWindow(Menus& m) {
    SettingsManager* s = m.settings;
    CentredUi& ui = m.ui;
    GameObject* w = ui.panel("Settings Window", m.canvas, {CENTER, Vec2(0, 0), Vec2(900, 720)}, CARD);
    m.windows.push_back(w);
    s->SettingsWindow = w;
    ui.label("Title", w, {TOP, Vec2(0, -70), Vec2(800, 90)}, "<b>设置</b>", 64.0f, INK);

    ui.label("Left Label", w, {TOP, Vec2(-200, -190), Vec2(300, 60)}, "左腿按键", 32.0f, INK);
    s->controlsButtonLeft = ui.button("Controls Left Button", w, {TOP, Vec2(170, -190), Vec2(320, 80)}, "LeftArrow",
                                      [s] { s->getControlsInput(0); }, false);
    ui.label("Right Label", w, {TOP, Vec2(-200, -290), Vec2(300, 60)}, "右腿按键", 32.0f, INK);
    s->controlsButtonRight = ui.button("Controls Right Button", w, {TOP, Vec2(170, -290), Vec2(320, 80)}, "RightArrow",
                                       [s] { s->getControlsInput(1); }, false);

    ui.label("Display Label", w, {TOP, Vec2(-200, -390), Vec2(300, 60)}, "显示模式", 32.0f, INK);
    GameObject* dd = ui.panel("Display Dropdown", w, {TOP, Vec2(170, -390), Vec2(320, 80)}, Color(0.95f, 0.96f, 1, 1));
    auto* dropdown = dd->addComponent<engine::Dropdown>();
    dropdown->captionText = ui.label("Text", dd, {CENTER, Vec2(0, 0), Vec2(300, 70)}, "", 32.0f, BLUE);
    dropdown->setOptions({DisplaySettings::FULL_SCREEN, DisplaySettings::WINDOWED});
    dropdown->onValueChanged.addListener([s](int) { s->setDisplayMode(); });
    s->displayDropdown = dropdown;

    ui.label("Camera Label", w, {TOP, Vec2(-200, -490), Vec2(300, 60)}, "镜头距离", 32.0f, INK);
    s->cameraSlider = makeSlider(m, w, {"Camera Slider", TOP, Vec2(170, -490), Vec2(320, 36),
                                        CameraController::MIN_DISTANCE, CameraController::MAX_DISTANCE});
    s->cameraSlider->onValueChanged.addListener([s](float) { s->adjustCameraDistance(); });

    ui.button("Save Button", w, {BOTTOM, Vec2(-160, 80), Vec2(260, 100)}, "保存", [s] { s->saveSettings(); });
    ui.button("Close Button", w, {BOTTOM, Vec2(160, 80), Vec2(260, 100)}, "关闭", [s] { s->hide(); }, false);
    w->setActive(false);
}

void buildUnlockWindow(Menus& m) {
    UnlockManager* u = m.unlocks;
    CentredUi& ui = m.ui;
    // Over the result sheet's card; a column that grows with its lines, since one race can
    // unlock an event and grant several slots at once.
    GameObject* w = ui.panel("Unlock Window", m.canvas, {CENTER, Vec2(332, 67), Vec2(960, 560)}, CARD);
    auto* column = w->addComponent<engine::LayoutGroup>();
    column->padding = {40.0f, 40.0f, 36.0f, 40.0f};
    column->spacing = 14.0f;
    column->crossAlign = engine::LayoutGroup::Align::Center;
    column->fitTextChildren = true;
    column->fitToContent = true;
    m.windows.push_back(w);
    u->UnlockWindow = w;
    // In column order; the column places them and gives the labels their texts' heights.
    ui.label("Title", w, {TOP, Vec2(0), Vec2(860, 90)}, "<b>新的个人最好!</b>", 56.0f, INK);
    u->rankText = ui.label("Rank Text", w, {TOP, Vec2(0), Vec2(860, 70)}, "", 40.0f, INK);
    u->nextRankText = ui.label("Next Rank Text", w, {TOP, Vec2(0), Vec2(860, 60)}, "", 32.0f, MUTED);
    u->unlockText = ui.label("Unlock Text", w, {TOP, Vec2(0), Vec2(860, 160)}, "", 36.0f, INK);
    ui.button("Close Button", w, {TOP, Vec2(0), Vec2(260, 100)}, "好的", [u] { u->hide(); });
    w->setActive(false);
}

void buildDeleteDialog(Menus& m) {
    DeleteDialogController* d = m.dialog;
    CentredUi& ui = m.ui;
    GameObject* w = ui.panel("Delete Dialog", m.canvas, {CENTER, Vec2(0, 0), Vec2(620, 340)}, CARD);
    m.windows.push_back(w);
    d->root = w;
    d->dialogRect = w->getComponent<engine::RectLayout>();
    d->canvas = m.canvas->getComponent<engine::Canvas>();
    ui.label("Title", w, {TOP, Vec2(0, -60), Vec2(560, 70)}, "删除这个角色?", 40.0f, INK);
    GameObject* box = ui.panel("Delete Ghost Toggle", w, {CENTER, Vec2(-170, 10), Vec2(56, 56)},
                               Color(0.9f, 0.92f, 0.97f, 1.0f));
    auto* toggle = box->addComponent<engine::Toggle>();
    engine::Image* check = ui.image("Check", box, {CENTER, Vec2(0, 0), Vec2(36, 36)}, BLUE);
    check->raycastTarget = false;
    toggle->graphic = check;
    toggle->setIsOnWithoutNotify(false);
    check->setEnabled(false);
    engine::Text* label = ui.label("Label", w, {CENTER, Vec2(50, 10), Vec2(360, 56)}, "同时删除幽灵", 32.0f, INK);
    label->alignment = engine::Text::Alignment::MiddleLeft;
    d->deleteGhostToggle = toggle;
    engine::Button* confirm =
        ui.button("Confirm Button", w, {BOTTOM, Vec2(-130, 70), Vec2(220, 90)}, "删除", [d] { d->deleteRacer(); });
    confirm->gameObject().getComponent<engine::Image>()->color = DANGER;
    ui.button("Cancel Button", w, {BOTTOM, Vec2(130, 70), Vec2(220, 90)}, "取消", [d] { d->hide(); }, false);
    w->setActive(false);
}

void buildTooltip(Menus& m) {
    GameObject* tipObj = m.world.createObject("Tooltip", m.canvas);
    auto* rect = tipObj->addComponent<engine::RectLayout>();
    rect->placeAt(Vec2(0.0f), Vec2(0.0f), Vec2(200, 60));
    m.tooltip = tipObj->addComponent<TooltipController>();
    TooltipController* t = m.tooltip;
    t->unlockManager = m.unlocks;
    t->tooltipRect = rect;
    t->canvas = m.canvas->getComponent<engine::Canvas>();
    t->backgroundImage = m.ui.image("Background", tipObj, {CENTER, Vec2(0, 0), Vec2(200, 60)}, TIP);
    t->backgroundImage->sprite = "panel";
    t->backgroundImage->raycastTarget = false;
    t->backgroundRect = t->backgroundImage->gameObject().getComponent<engine::RectLayout>();
    t->text = m.ui.label("Text", tipObj, {CENTER, Vec2(0, 0), Vec2(180, 40)}, "", 28.0f, WHITE);
    t->text->alignment = engine::Text::Alignment::MiddleLeft;
    t->backgroundImage->gameObject().setActive(false);
    t->text->gameObject().setActive(false);
}

/// Screens at the bottom of the canvas's draw order; windows and the tooltip over them
/// but under the transition panel, which must cover everything.
void order(Menus& m, const std::vector<GameObject*>& screens) {
    int i = 0;
    for (GameObject* s : screens) s->setSiblingIndex(i++);
    std::vector<GameObject*> over = m.windows;
    over.push_back(&m.tooltip->gameObject());
    for (GameObject* o : over) {
        GameObject* transition = m.canvas->findChild("Transition Screen");
        if (transition) o->setSiblingIndex(transition->siblingIndex());
    }
}

}  // namespace

void MenuScreensBuilder::build(engine::World& world, TrackScene::Handles& h, GameObject* canvas) {
    Menus m(world, h, canvas);
    buildManagers(m);
    m.templates = world.createObject("Menu Templates", canvas);
    m.templates->setActive(false);
    GameObject* racerButton = buildRacerButtonTemplate(m);
    GameObject* entry = buildEntryTemplate(m);
    buildTooltip(m);
    buildStartScreen(m);
    buildSetupScreen(m, racerButton);
    buildLeaderboardScreen(m, entry);
    buildSettingsWindow(m);
    buildUnlockWindow(m);
    buildDeleteDialog(m);
    order(m, {h.gc->StartScreen, h.gc->SetupScreen, h.gc->LeaderboardScreen});
}

}  // namespace game
