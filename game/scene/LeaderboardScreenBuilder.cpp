/*
 * Builds the leaderboard screen and, separately, the row template it needs, which must exist
 * before the screen is built. Buttons call the LeaderboardManager, and the widgets it has to
 * change later, such as the header, page number, grid and notices, are handed to it as pointers.
 * The builder keeps nothing itself, and the finished screen is left switched off.
 */
#include "game/scene/LeaderboardScreenBuilder.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/menus/LeaderboardEntryButtonController.h"
#include "game/menus/LeaderboardManager.h"
#include "game/scene/MenuBuild.h"
#include "game/shell/GlobalController.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace menu;

GameObject* LeaderboardScreenBuilder::buildEntryTemplate(MenuBuild& m) {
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
    // The button only raises events; the row's controller does the work, for the click as well as
    // for showing and hiding the tooltip.
    b->onClick.addListener(entry, &LeaderboardEntryButtonController::downloadRacer);
    b->pointerEnter.addListener(entry, &LeaderboardEntryButtonController::showTooltip);
    b->pointerLeave.addListener(entry, &LeaderboardEntryButtonController::hideTooltip);
    // The x values are column centres and must match those of the headings in build. The widths
    // keep the columns apart: the placing spans -680 to -560, the username -540 to -120, and the
    // score ends at 670, inside the row's half width of 700.
    const struct {
        const char* name;
        float x, width;
    } columns[] = {{"Text_Placing", -620, 120}, {"Text_Username", -330, 420}, {"Text_Racername", 80, 380},
                   {"Text_Score", 520, 300}};
    for (const auto& c : columns) m.ui.label(c.name, o, {CENTER, Vec2(c.x, 0), Vec2(c.width, 54)}, "", 28.0f, INK);
    return o;
}

void LeaderboardScreenBuilder::build(MenuBuild& m, GameObject* entryTemplate) {
    // The click handlers below capture these pointers by value, because they run after build has
    // returned. Both objects must therefore outlive the screen's buttons.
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
    // The loop index is also the board number passed to init, so the labels, object names and
    // eventButtons must keep the same order. Tabs are 180 wide at steps of 196, leaving gaps of
    // 16; the centres run from 700 to 1680.
    for (int b = 0; b < 6; ++b) {
        const UiPlace at{TOP_LEFT, Vec2(700.0f + 196.0f * float(b), -110), Vec2(180, 90)};
        engine::Button* button = ui.button(names[b], screen, at, boards[b], [lb, b] { lb->init(b); }, false);
        MenuBuild::setFont(button, 32.0f);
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

    // Ten rows of 54 with nine gaps of 4 take 576 of the 580 units of height. The grid is centred
    // and as wide as a row, so row columns fall under their headings.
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
    // The rank button and its number start hidden together; the manager holds both and can show
    // them later.
    lb->yourRankButton->gameObject().setActive(false);
    lb->yourRankNumText->gameObject().setActive(false);
    // The text sits inside a plain rect, and the manager gets that outer object, so switching it
    // hides or shows the whole notice.
    GameObject* empty = ui.rect("Empty Board", screen, {CENTER, Vec2(0, 0), Vec2(900, 80)});
    ui.label("Text", empty, {CENTER, Vec2(0, 0), Vec2(900, 80)}, "还没有成绩", 40.0f, MUTED);
    empty->setActive(false);
    lb->emptyIndicator = empty;

    // The manager switches these notices as whole objects, so it is given the label's object
    // instead of its text. They share the middle of the screen with the empty notice and would
    // overlap if shown together.
    lb->loadingIcon =
        &ui.label("Loading", screen, {CENTER, Vec2(0, 0), Vec2(600, 80)}, "加载中...", 40.0f, MUTED)->gameObject();
    lb->noConnectionIndicator =
        &ui.label("No Connection", screen, {CENTER, Vec2(0, 0), Vec2(900, 80)}, "无法连接到排行榜", 40.0f, DANGER)
             ->gameObject();
    lb->selectEventIndicator =
        &ui.label("Select Event", screen, {CENTER, Vec2(0, 0), Vec2(900, 80)}, "请选择一个项目", 40.0f, MUTED)
             ->gameObject();
    // The request to select an event is left on while the other notices are switched off, so it is
    // what the screen shows when first opened, unless the manager has changed it by then.
    lb->loadingIcon->setActive(false);
    lb->noConnectionIndicator->setActive(false);
    lb->tooltipController = m.tooltip;
    screen->setActive(false);
}

}  // namespace game
