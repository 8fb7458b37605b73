#include "game/scene/RunReviewBuilder.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Chart.h"
#include "engine/ui/Text.h"
#include "game/menus/AnalysisScreenController.h"
#include "game/race/GapController.h"
#include "game/race/RaceTelemetry.h"
#include "game/scene/UiFactory.h"
#include "game/shell/GlobalController.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {
const Vec2 CENTER(0.5f, 0.5f), TOP_RIGHT(1.0f, 1.0f), BOTTOM_RIGHT(1.0f, 0.0f);
const Color INK(0.1f, 0.1f, 0.12f, 1.0f);
const Color MUTED(0.35f, 0.35f, 0.4f, 1.0f);
const Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);
}  // namespace

void RunReviewBuilder::buildGapHud(engine::World& world, TrackScene::Handles& h, GameObject* raceUI) {
    UiFactory ui(world);
    // The samplers follow the whole race, also once the overlay has gone: a root object.
    GameObject* review = world.createObject("Run Review");
    h.telemetry = review->addComponent<RaceTelemetry>();
    h.telemetry->raceManager = h.rm;
    h.gap = review->addComponent<GapController>();
    h.gap->raceManager = h.rm;
    h.gap->gc = h.gc;

    // Under the split box, in the same corner, clear of the runner.
    GameObject* box = ui.panel("Gap", raceUI, {TOP_RIGHT, Vec2(-260, -215), Vec2(420, 100)},
                               Color(0.05f, 0.05f, 0.08f, 0.72f));
    h.gap->panel = box;
    h.gap->gapText = ui.label("Text", box, {CENTER, Vec2(0, 14), Vec2(400, 60)}, "", 48.0f, WHITE);
    h.gap->gapText->bold = true;
    h.gap->referenceText = ui.label("Reference", box, {CENTER, Vec2(0, -30), Vec2(400, 34)}, "", 24.0f,
                                    Color(0.85f, 0.85f, 0.9f, 1.0f));
    box->setActive(false);
}

void RunReviewBuilder::buildAnalysisScreen(engine::World& world, TrackScene::Handles& h, GameObject* finish) {
    UiFactory ui(world);
    auto* c = world.createObject("Analysis Screen Controller", finish->parent())
                  ->addComponent<AnalysisScreenController>();
    c->telemetry = h.telemetry;
    c->gc = h.gc;
    h.analysis = c;

    ui.button("Analysis Button", finish, {BOTTOM_RIGHT, Vec2(-1158, 48), Vec2(300, 110)}, "分析", [c] { c->open(); },
              false);

    // A full card over the finish screen: it takes the pointer from what lies behind it
    // and closes with its screen.
    GameObject* screen = ui.fill("Analysis Screen", finish);
    c->screen = screen;
    // A little off white, so the white secondary buttons stand out on it.
    ui.panel("Card", screen, {CENTER, Vec2(0, 0), Vec2(1824, 984)}, Color(0.94f, 0.95f, 0.97f, 1.0f));
    engine::Text* title =
        ui.label("Title", screen, {CENTER, Vec2(-500, 444), Vec2(760, 70)}, "<b>比赛分析</b>", 56.0f, INK);
    title->alignment = engine::Text::Alignment::MiddleLeft;

    GameObject* chart = ui.rect("Chart", screen, {CENTER, Vec2(-300, -44), Vec2(1180, 840)});
    c->chartView = chart->addComponent<engine::ChartView>();

    // The run beside the player's, chosen with the arrows.
    ui.label("Compare Caption", screen, {CENTER, Vec2(620, 470), Vec2(560, 34)}, "对比", 24.0f, MUTED);
    ui.button("Previous Button", screen, {CENTER, Vec2(400, 420), Vec2(90, 76)}, "<", [c] { c->previous(); });
    c->otherText = ui.label("Other", screen, {CENTER, Vec2(620, 420), Vec2(340, 76)}, "", 32.0f, INK);
    ui.button("Next Button", screen, {CENTER, Vec2(840, 420), Vec2(90, 76)}, ">", [c] { c->next(); });

    c->infoText = ui.label("Info", screen, {CENTER, Vec2(620, 300), Vec2(580, 130)}, "", 24.0f, INK);
    c->infoText->alignment = engine::Text::Alignment::UpperLeft;

    // The split table: two table columns of four right-aligned labels each.
    GameObject* table = ui.rect("Splits", screen, {CENTER, Vec2(620, -90), Vec2(580, 590)});
    const char* names[4] = {"Distance", "Player", "Other", "Gap"};
    for (int col = 0; col < 2; ++col)
        for (int k = 0; k < 4; ++k) {
            const float x = -290.0f + 290.0f * float(col) + 72.5f * float(k) + 36.0f;
            engine::Text* t = ui.label(std::string(names[k]) + " " + std::to_string(col + 1), table,
                                       {CENTER, Vec2(x, 0), Vec2(70, 590)}, "", 20.0f, INK);
            t->alignment = engine::Text::Alignment::UpperRight;
            c->splitColumns.push_back(t);
        }

    ui.button("Export Button", screen, {CENTER, Vec2(480, -440), Vec2(260, 90)}, "导出图表", [c] { c->exportPlot(); });
    ui.button("Back Button", screen, {CENTER, Vec2(760, -440), Vec2(260, 90)}, "返回", [c] { c->close(); }, false);
    screen->setActive(false);
}

}  // namespace game
