#include "game/scene/ScreensBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/VirtualButton.h"
#include "game/attributes/ClothingPicker.h"
#include "game/attributes/ColorPicker.h"
#include "game/camera/CameraController.h"  // IWYU pragma: keep (handed on as its RaceCamera base)
#include "game/menus/ButtonHandler.h"
#include "game/race/CountdownController.h"
#include "game/race/RaceHudCues.h"
#include "game/race/RaceManager.h"
#include "game/race/SplitsController.h"
#include "game/race/TipsManager.h"
#include "game/scene/MenuScreensBuilder.h"
#include "game/scene/RunReviewBuilder.h"
#include "game/scene/UiFactory.h"
#include "game/shell/GlobalController.h"
#include "game/menus/DeleteDialogController.h"
#include "game/menus/SelectionListScript.h"
#include "game/menus/SettingsManager.h"
#include "game/menus/UnlockManager.h"
#include "game/shell/NotificationBlipController.h"
#include "game/shell/ScreenCards.h"
#include "game/shell/TaskManager.h"
#include "game/shell/WindowController.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {
const Vec2 TOP_LEFT(0.0f, 1.0f);
const Vec2 CENTER(0.5f, 0.5f), TOP(0.5f, 1.0f), BOTTOM(0.5f, 0.0f), TOP_RIGHT(1.0f, 1.0f), BOTTOM_LEFT(0.0f, 0.0f),
    BOTTOM_RIGHT(1.0f, 0.0f), RIGHT(1.0f, 0.5f);
const Color CARD(1.0f, 1.0f, 1.0f, 0.92f);
const Color INK(0.1f, 0.1f, 0.12f, 1.0f);
const Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);
}  // namespace

void ScreensBuilder::buildRaceOverlay(engine::World& world, TrackScene::Handles& h, GameObject* canvas) {
    UiFactory ui(world);
    GlobalController& gc = *h.gc;
    RaceManager& rm = *h.rm;

    GameObject* raceUI = ui.fill("Race UI", canvas);
    // The clock and the speed on a dark box, so the white and red figures read over a
    // bright sky as well as over the crowd.
    ui.panel("Clock Panel", raceUI, {TOP, Vec2(0, -48), Vec2(460, 200)}, Color(0.05f, 0.05f, 0.08f, 0.72f));
    rm.clockText = ui.label("Clock", raceUI, {TOP, Vec2(0, -56), Vec2(440, 116)}, "0.00 s", 96.0f, WHITE);
    rm.speedText = ui.label("Speed", raceUI, {TOP, Vec2(0, -172), Vec2(440, 66)}, "0 mph", 48.0f, WHITE);
    rm.speedText->bold = true;
    // Fixed cells for the figures: the ticking clock and the speed do not shuffle sideways.
    rm.clockText->monospace = true;
    rm.speedText->monospace = true;
    GameObject* barBack = ui.panel("Energy", raceUI, {BOTTOM, Vec2(0, 90), Vec2(760, 36)}, Color(0, 0, 0, 0.35f));
    rm.energyUIImage = ui.image("Energy Bar", barBack, {CENTER, Vec2(0, 0), Vec2(748, 26)}, Color(0, 1, 0, 1));
    // The bar shrinks from its left end.
    rm.energyUIImage->gameObject().getComponent<engine::RectLayout>()->pivot = Vec2(0.0f, 0.5f);
    rm.energyUIImage->gameObject().getComponent<engine::RectLayout>()->anchoredPosition = Vec2(-374, 0);

    auto* cues = rm.gameObject().addComponent<RaceHudCues>();
    cues->raceManager = &rm;
    cues->energyFrame = barBack->getComponent<engine::Image>();

    // The two run buttons in the lower corners, under the thumbs.
    for (const char* name : {"L", "R"}) {
        bool left = name[0] == 'L';
        const UiPlace at{left ? BOTTOM_LEFT : BOTTOM_RIGHT, Vec2(left ? 230.0f : -230.0f, 230.0f), Vec2(300, 300)};
        engine::Button* b = ui.button(name, raceUI, at, name, nullptr);
        b->gameObject().setTag("Untagged");  // never locked by transitions: the legs must always answer
        if (GameObject* label = b->gameObject().findChild("Text")) {
            auto* t = label->getComponent<engine::Text>();
            t->fontSize = 120.0f;
            t->bold = true;
        }
        b->gameObject().addComponent<engine::VirtualButton>()->buttonName = name;
        (left ? cues->runButtonL : cues->runButtonR) = b->gameObject().getComponent<engine::Image>();
    }

    // The replay's camera control, for touch: between the run buttons, over the energy bar.
    RaceManager* race = h.rm;
    engine::Button* camera = ui.button("Camera Button", raceUI, {BOTTOM, Vec2(0, 200), Vec2(260, 96)}, "切换镜头", [race] {
        if (race->cameraController) race->cameraController->cycleCameraMode(race->viewMode);
    }, false);
    rm.cameraButton = &camera->gameObject();
    rm.cameraButton->setActive(false);

    GameObject* split = ui.panel("Split", raceUI, {TOP_RIGHT, Vec2(-260, -110), Vec2(420, 90)}, CARD);
    h.rm->splitsController->splitUI = split;
    h.rm->splitsController->splitText =
        ui.label("Text", split, {CENTER, Vec2(0, 0), Vec2(400, 80)}, "", 32.0f, INK);
    split->setActive(false);
    RunReviewBuilder::buildGapHud(world, h, raceUI);

    GameObject* countdown = ui.fill("Countdown Screen", canvas);
    GameObject* calls = ui.rect("Countdown Text", countdown, {CENTER, Vec2(0, 0), Vec2(1600, 260)});
    h.countdown->countdownTransform = calls;
    h.countdown->countdownText0 = ui.label("Shadow", calls, {CENTER, Vec2(6, -6), Vec2(1600, 260)}, "", 42.0f,
                                           Color(0, 0, 0, 1));
    h.countdown->countdownText1 = ui.label("Call", calls, {CENTER, Vec2(0, 0), Vec2(1600, 260)}, "", 42.0f, WHITE);
    h.countdown->falseStartText0 = ui.label("False Start Shadow", countdown, {CENTER, Vec2(6, -6), Vec2(1400, 220)},
                                            "<b>抢跑!</b>", 140.0f, Color(0, 0, 0, 0));
    h.countdown->falseStartText1 = ui.label("False Start", countdown, {CENTER, Vec2(0, 0), Vec2(1400, 220)},
                                            "<b>抢跑!</b>", 140.0f, Color(1.0f, 0.25490198f, 0.0f, 0.0f));
    h.countdown->falseStartText0->gameObject().setActive(false);
    h.countdown->falseStartText1->gameObject().setActive(false);

    GameObject* raceScreen = ui.fill("Race Screen", canvas);
    gc.screenFlash = ui.image("Flash", raceScreen, {CENTER, Vec2(0, 0), Vec2(1920, 1080)}, Color(1, 0.8509804f, 0, 0));
    gc.screenFlash->raycastTarget = false;

    gc.RaceUI = raceUI;
    gc.CountdownScreen = countdown;
    gc.RaceScreen = raceScreen;
    raceUI->setActive(false);
    countdown->setActive(false);
    raceScreen->setActive(false);
}

void ScreensBuilder::buildFinishScreen(engine::World& world, TrackScene::Handles& h, GameObject* canvas) {
    UiFactory ui(world);
    GlobalController* gc = h.gc;
    GameObject* finish = ui.fill("Finish Screen", canvas);
    // The sheet on the right two-thirds, the camera's view of the finish beside it; the
    // three controls centred under it.
    ui.panel("Card", finish, {RIGHT, Vec2(-48, 67), Vec2(1160, 850)}, CARD);
    engine::Text* results = ui.label("Results", finish, {RIGHT, Vec2(-88, 62), Vec2(1080, 780)}, "", 32.0f, INK);
    results->alignment = engine::Text::Alignment::UpperLeft;
    results->monospace = true;  // the sheet's columns are padded with spaces
    h.rm->resultsText = results;
    ui.button("Restart Button", finish, {BOTTOM_RIGHT, Vec2(-818, 48), Vec2(300, 110)}, "重新开始",
              [gc] { gc->restartRace(); });
    ui.button("Replay Button", finish, {BOTTOM_RIGHT, Vec2(-478, 48), Vec2(300, 110)}, "回放",
              [gc] { gc->startRaceAsReplay(); }, false);
    ui.button("Setup Button", finish, {BOTTOM_RIGHT, Vec2(-138, 48), Vec2(300, 110)}, "返回",
              [gc] { gc->goSetupScreen(); }, false);
    RunReviewBuilder::buildAnalysisScreen(world, h, finish);
    gc->FinishScreen = finish;
    finish->setActive(false);
}

void ScreensBuilder::buildWindows(engine::World& world, TrackScene::Handles& h, GameObject* canvas) {
    UiFactory ui(world);
    GlobalController* gc = h.gc;

    // Below the race clock, wide enough for the longest tip on one line; the key pictures
    // between the text and the close button.
    GameObject* tips = ui.panel("Tips Window", canvas, {CENTER, Vec2(0, -70), Vec2(1640, 640)}, CARD);
    h.tips->TipsWindow = tips;
    h.tips->headerText = ui.label("Header", tips, {TOP, Vec2(0, -60), Vec2(1540, 90)}, "提示:", 64.0f, INK);
    h.tips->bodyText0 = ui.label("Body 0", tips, {CENTER, Vec2(0, 120), Vec2(1560, 100)},
                                 "交替按下左右两个按钮来跑步。", 32.0f, INK);
    h.tips->bodyText1 = ui.label("Body 1", tips, {CENTER, Vec2(0, 40), Vec2(1560, 60)},
                                 "节奏越稳定, 跑得越快!", 32.0f, INK);
    h.tips->controlsButtonL = ui.panel("Key L", tips, {CENTER, Vec2(-140, -70), Vec2(120, 120)},
                                       Color(0.18f, 0.42f, 1, 1));
    ui.label("Text", h.tips->controlsButtonL, {CENTER, Vec2(0, 0), Vec2(120, 120)}, "L", 56.0f, WHITE);
    h.tips->controlsButtonR = ui.panel("Key R", tips, {CENTER, Vec2(140, -70), Vec2(120, 120)},
                                       Color(0.18f, 0.42f, 1, 1));
    ui.label("Text", h.tips->controlsButtonR, {CENTER, Vec2(0, 0), Vec2(120, 120)}, "R", 56.0f, WHITE);
    TipsManager* tm = h.tips;
    ui.button("Close Button", tips, {BOTTOM, Vec2(0, 50), Vec2(280, 100)}, "知道了", [tm] { tm->hide(); });
    tips->setActive(false);

    // A small strip in the top-left corner, as wide as its message, clear of the titles and
    // controls of the screens its messages come up on: start-up, creator, setup, race, finish.
    GameObject* blip = ui.panel("Notification Blip", canvas, {TOP_LEFT, Vec2(48, -48), Vec2(200, 64)},
                                Color(0.1f, 0.1f, 0.12f, 0.85f));
    auto* strip = blip->addComponent<engine::LayoutGroup>();
    strip->axis = engine::LayoutGroup::Axis::Horizontal;
    strip->padding = {24.0f, 24.0f, 0.0f, 0.0f};
    strip->expandCrossAxis = true;
    strip->fitTextChildren = true;
    strip->fitToContent = true;
    auto* nbc = world.createObject("Notification Blip Controller", canvas)->addComponent<NotificationBlipController>();
    nbc->blip = blip;
    nbc->text = ui.label("Text", blip, {CENTER, Vec2(0, 0), Vec2(160, 64)}, "", 28.0f, WHITE);
    // A message, not a control: presses go to what lies under it.
    blip->getComponent<engine::Image>()->raycastTarget = false;
    nbc->text->raycastTarget = false;
    blip->setActive(false);
    gc->notificationBlipController = nbc;

    GameObject* empty = ui.fill("Empty Screen", canvas);
    gc->EmptyScreen = empty;
    empty->setActive(false);

    // The fade panel covers everything and starts opaque.
    GameObject* transition = ui.fill("Transition Screen", canvas);
    auto* img = transition->addComponent<engine::Image>();
    img->color = Color(0.02f, 0.02f, 0.05f, 1.0f);
    gc->TransitionScreen = transition;
    gc->transitionGroup = transition->addComponent<engine::CanvasGroup>();
}

void ScreensBuilder::buildWelcome(engine::World& world, TrackScene::Handles& h, GameObject* canvas) {
    UiFactory ui(world);
    GlobalController* gc = h.gc;
    auto* welcome = world.createObject("Welcome Manager", canvas)->addComponent<WelcomeManager>();
    auto* help = world.createObject("Help Window Controller", canvas)->addComponent<HelpWindowController>();
    auto* credits = world.createObject("Credits Window Controller", canvas)->addComponent<CreditsWindowController>();
    gc->welcomeManager = welcome;

    GameObject* w = ui.panel("Welcome Window", canvas, {CENTER, Vec2(0, 0), Vec2(1000, 640)}, CARD);
    welcome->window = w;
    ui.label("Title", w, {TOP, Vec2(0, -110), Vec2(900, 110)}, "<b>冲刺!</b>", 96.0f, INK);
    ui.label("Subtitle", w, {TOP, Vec2(0, -210), Vec2(900, 60)}, "交替按下左右按钮, 跑出你的最快时间", 32.0f,
             Color(0.35f, 0.35f, 0.4f, 1.0f));
    // First run: straight into the character creator; later runs: the setup screen.
    ui.button("Start Button", w, {CENTER, Vec2(0, -40), Vec2(420, 130)}, "开始", [gc, welcome] {
        welcome->hide();
        if (gc->hasInitialSetup)
            gc->goSetupScreen();
        else
            gc->goCharacterCreatorScreen();
    });
    ui.button("Help Button", w, {BOTTOM, Vec2(-150, 80), Vec2(240, 90)}, "帮助", [help] { help->show(); }, false);
    ui.button("Credits Button", w, {BOTTOM, Vec2(150, 80), Vec2(240, 90)}, "制作人员", [credits] { credits->show(); },
              false);
    w->setActive(false);

    // Help and credits are opaque and larger than the welcome card they open over.
    GameObject* hw = ui.panel("Help Window", canvas, {CENTER, Vec2(0, 0), Vec2(1100, 700)}, WHITE);
    help->window = hw;
    ui.label("Title", hw, {TOP, Vec2(0, -80), Vec2(1000, 90)}, "<b>怎么跑</b>", 64.0f, INK);
    ui.label("Body", hw, {CENTER, Vec2(0, 30), Vec2(1000, 360)},
             "听到\"各就各位...\"和\"预备\"时不要动, 枪响后起跑。\n"
             "交替按住左(L)右(R)两个按钮, 每条腿摆动一次。\n"
             "节奏太快会没力气, 太慢会减速; 找到你的节奏!\n"
             "键盘: 左右方向键。R 重新开始, Esc 退出比赛, C 切换镜头。",
             30.0f, INK);
    ui.button("Close Button", hw, {BOTTOM, Vec2(0, 70), Vec2(260, 100)}, "关闭", [help] { help->hide(); });
    hw->setActive(false);

    GameObject* cw = ui.panel("Credits Window", canvas, {CENTER, Vec2(0, 0), Vec2(1060, 680)}, WHITE);
    credits->window = cw;
    ui.label("Title", cw, {TOP, Vec2(0, -80), Vec2(800, 90)}, "<b>制作人员</b>", 64.0f, INK);
    ui.label("Body", cw, {CENTER, Vec2(0, 20), Vec2(900, 240)}, "游戏设计与程序: 冲刺工作室\n音乐与音效: 程序生成\n字体: 文泉驿微米黑",
             30.0f, INK);
    ui.button("Close Button", cw, {BOTTOM, Vec2(0, 70), Vec2(260, 100)}, "关闭", [credits] { credits->hide(); });
    cw->setActive(false);
}

void ScreensBuilder::buildCharacterCreator(engine::World& world, TrackScene::Handles& h, GameObject* canvas) {
    UiFactory ui(world);
    GlobalController* gc = h.gc;
    GameObject* screen = ui.fill("Character Creator Screen", canvas);
    // The preview racer stands on the left half; everything to edit it sits on a card on
    // the right half, inside the edge margin. The controls are the screen's own children,
    // positioned by their centres from the screen's centre, stacked down the card.
    constexpr float CARD_X = 476.0f, CARD_TOP = 492.0f, CARD_RIGHT = CARD_X + 436.0f;
    ui.panel("Card", screen, {CENTER, Vec2(CARD_X, 0), Vec2(872, 984)}, CARD);
    ui.label("Title", screen, {CENTER, Vec2(CARD_X, CARD_TOP - 64), Vec2(800, 80)}, "<b>创建角色</b>", 64.0f, INK);
    // The name field; its child "Text" shows (and holds) the typed name, the hint sits above it.
    GameObject* nameObj = ui.panel("Name Input", screen, {CENTER, Vec2(CARD_X, CARD_TOP - 190), Vec2(760, 80)},
                                   Color(0.95f, 0.96f, 1.0f, 1.0f));
    auto* field = nameObj->addComponent<engine::InputField>();
    field->setCharacterLimit(16);
    field->textComponent = ui.label("Text", nameObj, {CENTER, Vec2(0, 0), Vec2(720, 80)}, "", 40.0f, INK);
    engine::Text* hint = ui.label("Placeholder", nameObj, {CENTER, Vec2(0, 61), Vec2(760, 34)}, "名字 (字母、数字和空格)",
                                  28.0f, Color(0.35f, 0.35f, 0.4f, 1.0f));
    hint->alignment = engine::Text::Alignment::MiddleLeft;
    gc->nameInputField = nameObj;
    // One row per layer: the next mesh, and the palette for its colour.
    struct Row {
        const char* article;
        const char* label;
        const char* palette;
    };
    const Row rows[] = {{"dummy", "身体", "skin"},     {"top", "上衣", "clothing"},   {"bottoms", "下装", "clothing"},
                        {"shoes", "鞋", "clothing"},   {"socks", "袜子", "clothing"}, {"headband", "头带", "clothing"},
                        {"sleeve", "袖套", "clothing"}};
    ClothingPicker* clothes = h.clothingPicker;
    ColorPicker* colours = h.colorPicker;
    constexpr float ROW_PITCH = 72.0f, FIRST_ROW = CARD_TOP - 278.0f;
    for (int i = 0; i < 7; ++i) {
        const Row& r = rows[i];
        GameObject* row = ui.rect(std::string("Row ") + r.article, screen,
                                  {CENTER, Vec2(CARD_X, FIRST_ROW - ROW_PITCH * float(i)), Vec2(760, 64)});
        engine::Text* name =
            ui.label("Label", row, {Vec2(0.0f, 0.5f), Vec2(20, 0), Vec2(160, 64)}, r.label, 32.0f, INK);
        name->alignment = engine::Text::Alignment::MiddleLeft;
        std::string article = r.article, palette = r.palette;
        ui.button("Next", row, {CENTER, Vec2(-45, 0), Vec2(250, 60)}, "换一个", [clothes, article] {
            if (clothes) clothes->cycleMesh(article);
        }, false);
        ui.button("Colour", row, {CENTER, Vec2(235, 0), Vec2(250, 60)}, "颜色", [colours, article, palette] {
            if (!colours) return;
            colours->setSelectedArticle(article);
            colours->openColorPicker(palette);
        }, false);
    }
    GameObject* randoms =
        ui.rect("Random", screen, {CENTER, Vec2(CARD_X, FIRST_ROW - ROW_PITCH * 6.0f - 85.0f), Vec2(760, 70)});
    ui.button("Random Outfit", randoms, {CENTER, Vec2(-260, 0), Vec2(240, 70)}, "随机服装", [clothes] {
        if (clothes) clothes->setRandomClothing();
    }, false);
    ui.button("Random Colours", randoms, {CENTER, Vec2(0, 0), Vec2(240, 70)}, "随机颜色", [colours] {
        if (colours) colours->setRandomColors();
    }, false);
    ui.button("Random Body", randoms, {CENTER, Vec2(260, 0), Vec2(240, 70)}, "随机身材", [clothes] {
        if (clothes) clothes->setRandomBodyProportions();
    }, false);
    // Confirm, in the card's lower-right corner: the button handler queues the creation and
    // calls the publisher's hooks, then the creator is left (the task runs at its fade).
    // Beside Confirm: why it refused the name.
    engine::Text* nameMessage =
        ui.label("Name Message", screen, {CENTER, Vec2(CARD_X - 170, -CARD_TOP + 32 + 55), Vec2(460, 40)},
                 "请输入名字 (字母、数字或空格)", 28.0f, Color(0.85f, 0.12f, 0.1f, 1.0f));
    nameMessage->gameObject().setActive(false);
    field->onValueChanged.addListener([nameMessage](const std::string&) { nameMessage->gameObject().setActive(false); });
    ui.button("Confirm Button", screen, {CENTER, Vec2(CARD_RIGHT - 40 - 160, -CARD_TOP + 32 + 55), Vec2(320, 110)},
              "确定", [gc, field, nameMessage] {
                  // A name of nothing but spaces (or of characters a name cannot hold) is refused here.
                  const std::string name = GlobalController::legalizeEnteredName(field->text());
                  if (name.find_first_not_of(' ') == std::string::npos) {
                      nameMessage->gameObject().setActive(true);
                      return;
                  }
                  if (gc->buttonHandler)
                      gc->buttonHandler->createCharacter();
                  else if (gc->taskManager)
                      gc->taskManager->addTask(TaskManager::CREATE_RACER);
                  gc->goScreenAfterCharacterCreation();
              });
    // Hidden at start-up; shown again only when a racer is created on a first run. Under
    // the notification strip's corner.
    ui.button("Back Button", screen, {TOP_LEFT, Vec2(48, -130), Vec2(220, 100)}, "返回", [gc] { gc->goSetupScreen(); },
              false);
    gc->CharacterCreatorScreen = screen;
    screen->setActive(false);
}

void ScreensBuilder::build(engine::World& world, TrackScene::Handles& h) {
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    buildRaceOverlay(world, h, canvas);
    buildFinishScreen(world, h, canvas);
    buildCharacterCreator(world, h, canvas);
    buildWelcome(world, h, canvas);
    MenuScreensBuilder::build(world, h, canvas);
    buildWindows(world, h, canvas);
    registerCards(world, h, canvas);
    buildFocus(world, h);
}

void ScreensBuilder::buildFocus(engine::World& world, TrackScene::Handles& h) {
    GlobalController* gc = h.gc;
    // Its own canvas over the others: the frame is drawn over the card it marks, and
    // never takes the pointer.
    GameObject* canvasObj = world.createObject("Focus Canvas");
    canvasObj->addComponent<engine::Canvas>()->sortOrder = 10;
    auto* nav = canvasObj->addComponent<engine::FocusNavigator>();
    GameObject* frame = world.createObject("Focus Frame", canvasObj);
    nav->frame = frame->addComponent<engine::RectLayout>();
    nav->frame->placeAt(Vec2(0.0f), Vec2(0.0f), Vec2(100, 100));
    const Color FOCUS(1.0f, 0.78f, 0.0f, 1.0f);
    constexpr float EDGE = 6.0f;
    const struct {
        const char* name;
        Vec2 aMin, aMax, size, pivot;
    } edges[] = {{"Top", Vec2(0, 1), Vec2(1, 1), Vec2(0, EDGE), Vec2(0.5f, 1)},
                 {"Bottom", Vec2(0, 0), Vec2(1, 0), Vec2(0, EDGE), Vec2(0.5f, 0)},
                 {"Left", Vec2(0, 0), Vec2(0, 1), Vec2(EDGE, 0), Vec2(0, 0.5f)},
                 {"Right", Vec2(1, 0), Vec2(1, 1), Vec2(EDGE, 0), Vec2(1, 0.5f)}};
    for (const auto& e : edges) {
        GameObject* edge = world.createObject(e.name, frame);
        auto* r = edge->addComponent<engine::RectLayout>();
        r->anchorMin = e.aMin;
        r->anchorMax = e.aMax;
        r->pivot = e.pivot;
        r->anchoredPosition = Vec2(0.0f);
        r->sizeDelta = e.size;
        auto* img = edge->addComponent<engine::Image>();
        img->color = FOCUS;
        img->raycastTarget = false;
    }
    frame->setActive(false);
    // Escape / B: a card's close first, then the screen's way back.
    nav->backNames = {"Close Button", "Cancel Button", "Back Button", "Setup Button"};
    nav->startNames = {"Start Button"};
    nav->shortcuts[engine::KeyCode::R] = "Restart Button";
    // The race keeps its keys for the legs, unless a card (the first-race tip) is up.
    nav->activeWhen = [gc] { return !gc->RaceUIActive || (gc->screenCards && gc->screenCards->anyShown()); };
}

void ScreensBuilder::registerCards(engine::World& world, TrackScene::Handles& h, GameObject* canvas) {
    GlobalController* gc = h.gc;
    auto* cards = world.createObject("Screen Cards", canvas)->addComponent<ScreenCards>();
    gc->screenCards = cards;
    auto on = [](std::vector<std::string> screens) {
        return [screens](const std::string& name) {
            for (const std::string& s : screens)
                if (s == name) return true;
            return false;
        };
    };
    auto windowOf = [canvas](const char* name) { return canvas->findChild(name); };
    TipsManager* tips = h.tips;
    cards->add(tips->TipsWindow, [tips](const std::string& name) { return name == tips->ownerScreen; },
               [tips] { tips->hide(); });
    if (UnlockManager* u = gc->unlockManager)
        cards->add(u->UnlockWindow, on({"Race Screen", "Finish Screen"}), [u] { u->hide(); });
    if (WelcomeManager* w = gc->welcomeManager) cards->add(w->window, on({"Empty Screen"}), [w] { w->hide(); }, false);
    for (const char* name : {"Help Window", "Credits Window"}) cards->add(windowOf(name), on({"Empty Screen"}), {});
    if (SettingsManager* s = gc->settingsManager)
        cards->add(windowOf("Settings Window"), on({"Setup Screen"}), [s] { s->hide(); });
    DeleteDialogController* dialog = gc->playerSelectButtonList ? gc->playerSelectButtonList->ddc : nullptr;
    cards->add(windowOf("Delete Dialog"), on({"Setup Screen"}), [dialog, windowOf] {
        if (dialog)
            dialog->hide();
        else
            windowOf("Delete Dialog")->setActive(false);
    });
}

}  // namespace game
