/*
 * Compares the player's recorded run with one other run and writes the result into a chart, an
 * info text and a table of splits. Opening picks the player's run and collects the candidates;
 * stepping through them only moves an index, and refresh then rebuilds everything shown from the
 * telemetry. While the screen is open, update handles the keys and repeats that rebuild at
 * intervals as long as either shown run is unfinished. Run indexes, not copies of runs, are kept
 * between frames.
 */
#include "game/menus/AnalysisScreenController.h"

#include "engine/core/NumberFormat.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/race/AnalysisChart.h"
#include "game/race/RaceGap.h"
#include "game/race/RaceTelemetry.h"
#include "game/race/RunAnalysis.h"
#include "game/model/TrackGeometry.h"
#include "game/menus/MenuHost.h"
#include "engine/scene/InterfaceRemap.h"

namespace game {

namespace {

// Gives chart() something to return by reference when there is no chart view.
const engine::Chart EMPTY_CHART;

std::string seconds(double s) { return engine::formatFixed(float(s), 2); }

// Takes the sign from the formatted text, not the number, so the colour agrees with what is
// displayed: green for minus, red for plus, none without a sign.
std::string coloured(double gap) {
    const std::string t = RaceGap::format(gap);
    if (t[0] == '-') return "<color=#1f9d3a>" + t + "</color>";
    if (t[0] == '+') return "<color=#d93a2b>" + t + "</color>";
    return t;
}

// A row stores only where it ends, so the caller passes its start: from 20 with a row at 30 m, the
// text begins "20-30 m".
std::string segment(const SplitRow& row, float from) {
    return engine::formatFixed(from, 0) + "-" + engine::formatFixed(row.metres, 0) + " m (" +
           RaceGap::format(row.segmentSeconds) + " s)";
}

}  // namespace

// Starts the choice afresh each time. Without samples for the player it returns before touching
// the screen object.
bool AnalysisScreenController::open() {
    candidates_.clear();
    choice_ = 0;
    subject_ = telemetry ? telemetry->playerIndex() : -1;
    if (!telemetry || subject_ < 0 || telemetry->runs()[size_t(subject_)].speed.empty()) {
        notify("没有可以分析的比赛");
        return false;
    }
    const std::vector<RunSamples>& runs = telemetry->runs();
    // Runs without speed samples are left out, so a candidate's position in this list can differ
    // from its run index.
    for (size_t i = 0; i < runs.size(); ++i)
        if (int(i) != subject_ && !runs[i].speed.empty()) candidates_.push_back(int(i));
    // Starts on the fastest other run; if that is not among the candidates, the choice stays at
    // the first.
    const int fastest = AnalysisChart::fastestOther(runs, subject_);
    for (size_t k = 0; k < candidates_.size(); ++k)
        if (candidates_[k] == fastest) choice_ = int(k);
    // Filled before it is activated, so old contents are not shown.
    refresh();
    framesOpen_ = 0;
    if (screen) screen->setActive(true);
    return true;
}

void AnalysisScreenController::close() {
    if (screen) screen->setActive(false);
}

bool AnalysisScreenController::isOpen() const { return screen && screen->activeInHierarchy(); }

void AnalysisScreenController::next() {
    if (candidates_.empty()) return;
    choice_ = (choice_ + 1) % int(candidates_.size());
    refresh();
}

void AnalysisScreenController::previous() {
    if (candidates_.empty()) return;
    // Adding size - 1 steps back without going negative: with three candidates, 0 becomes (0 + 2)
    // % 3 = 2.
    choice_ = (choice_ + int(candidates_.size()) - 1) % int(candidates_.size());
    refresh();
}

const engine::Chart& AnalysisScreenController::chart() const { return chartView ? chartView->chart : EMPTY_CHART; }

// Recomputes both analyses from the current samples, so it can be repeated while runs grow. Each
// output is optional and skipped when its reference is null.
void AnalysisScreenController::refresh() {
    if (!telemetry || subject_ < 0) return;
    const std::vector<RunSamples>& runs = telemetry->runs();
    const int event = telemetry->raceEvent();
    const float metres = TrackGeometry::eventMetres(event);
    const RunAnalysis a = RunAnalysis::of(runs[size_t(subject_)], metres);
    const int o = other();
    RunAnalysis b;
    if (o >= 0) b = RunAnalysis::of(runs[size_t(o)], metres);
    // A null pointer, not the default-built b, tells the code below that there is nobody to
    // compare with.
    const RunAnalysis* bp = o >= 0 ? &b : nullptr;
    if (chartView) chartView->chart = AnalysisChart::forRace(runs, subject_, o, event);
    if (otherText) otherText->setText(bp ? b.name : "无");

    const RunComparison c = RunComparison::of(a, bp, metres);
    if (infoText) {
        auto reaction = [](const RunAnalysis& r) {
            // A negative reaction time means there is none to show.
            return r.reactionSeconds < 0.0 ? std::string("-") : seconds(r.reactionSeconds) + " s";
        };
        std::string info = "反应时间: " + a.name + " " + reaction(a);
        if (bp) info += "   " + b.name + " " + reaction(b);
        if (bp) {
            info += "\n失去最多: ";
            // The segment starts where the previous row ends, or at 0 m for the first row; a
            // negative row index means no such segment exists.
            info += c.lostRow >= 0 ? segment(c.splits[size_t(c.lostRow)], c.lostRow > 0 ? c.splits[size_t(c.lostRow - 1)].metres : 0.0f)
                                   : "无";
            info += "\n赢得最多: ";
            info += c.wonRow >= 0 ? segment(c.splits[size_t(c.wonRow)], c.wonRow > 0 ? c.splits[size_t(c.wonRow - 1)].metres : 0.0f)
                                  : "无";
        }
        infoText->setText(info);
    }
    // The labels are a flat list in groups of four; an incomplete last group is ignored.
    const size_t columns = splitColumns.size() / 4;
    for (size_t col = 0; col < columns; ++col) {
        std::string cells[4] = {"距离", "你", "对比", "差距"};
        // Each column takes the next ROWS_PER_COLUMN rows: with 20, column 1 shows rows 20 to 39.
        for (size_t r = col * ROWS_PER_COLUMN; r < c.splits.size() && r < (col + 1) * ROWS_PER_COLUMN; ++r) {
            const SplitRow& row = c.splits[r];
            cells[0] += "\n" + engine::formatFixed(row.metres, 0) + "m";
            cells[1] += "\n" + seconds(row.subjectSeconds);
            cells[2] += "\n" + (row.hasOther ? seconds(row.otherSeconds) : std::string("-"));
            cells[3] += "\n" + (row.hasOther ? coloured(row.gapSeconds) : std::string("-"));
        }
        // The first column keeps its headings even without splits; other columns without rows are
        // blanked, which also clears text from an earlier race.
        const bool used = col * ROWS_PER_COLUMN < c.splits.size() || col == 0;
        for (size_t k = 0; k < 4; ++k)
            if (engine::Text* t = splitColumns[col * 4 + k]) {
                t->setText(used ? cells[k] : "");
            }
    }
}

void AnalysisScreenController::exportPlot() {
    if (!isOpen()) return;
    if (!exporter) {
        notify("这里不能导出图表");
        return;
    }
    std::string error;
    const std::string path = exporter(chart(), error);
    // An empty path is the exporter's sign of failure, and only then is the error text used.
    notify(path.empty() ? "导出失败: " + error : "图表已保存: " + path);
}

void AnalysisScreenController::notify(const std::string& message) {
    if (gc) gc->notify(message, 4.0f);
}

void AnalysisScreenController::update() {
    // Keys are ignored while the host disallows input, and the periodic redraw pauses too.
    if (!isOpen() || (gc && !gc->inputAllowed())) return;
    const engine::Input& in = world().input();
    if (in.getKeyDown(engine::KeyCode::ESCAPE) || in.getKeyDown(engine::KeyCode::BACKSPACE)) {
        close();
        return;
    }
    if (in.getButtonDown("L")) previous();
    if (in.getButtonDown("R")) next();
    // Racers still running when the screen opened come in as it stays open.
    if (++framesOpen_ % REFRESH_FRAMES == 0 && telemetry) {
        const int o = other();
        // A negative finishTick marks a run still under way; once both have finished, the redraws
        // stop.
        const bool running = (o >= 0 && telemetry->runs()[size_t(o)].finishTick < 0) ||
                             telemetry->runs()[size_t(subject_)].finishTick < 0;
        if (running) refresh();
    }
}

void AnalysisScreenController::remapReferences(const engine::CloneMap& map) {
    map.remap(telemetry);
    engine::remapInterface(map, gc);
    map.remap(screen);
    map.remap(chartView);
    map.remap(otherText);
    map.remap(infoText);
    for (engine::Text*& t : splitColumns) map.remap(t);
}

}  // namespace game
