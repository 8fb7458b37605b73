#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Chart.h"

namespace engine {
class ChartView;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class MenuHost;
class RaceTelemetry;
struct RunComparison;

/// The analysis screen over the finish screen: the player's run against one other
/// racer of the field, finisher, ghost or a bot still running (chosen with the screen's arrows, or the run keys / shoulder
/// buttons), as a plot of speed, cadence, energy and lean against distance, a split
/// table every 10 m with the gap, both reaction times and the 10 m where the most time
/// was lost and won. Its buttons are ordinary buttons; Escape closes it.
class AnalysisScreenController : public engine::ComponentOf<AnalysisScreenController> {
public:
    /// Writes a chart to a file and returns its path, or returns empty with the reason in
    /// `error`. Set by the program (files are its business); unset: no export.
    using Exporter = std::function<std::string(const engine::Chart& chart, std::string& error)>;

    RaceTelemetry* telemetry = nullptr;  ///< scene
    MenuHost* gc = nullptr;              ///< scene: the shell; its notification strip reports exports
    engine::GameObject* screen = nullptr;  ///< scene; hidden until opened
    engine::ChartView* chartView = nullptr;
    engine::Text* otherText = nullptr;     ///< the name of the run beside the player's
    engine::Text* infoText = nullptr;      ///< reaction times, most lost and won
    /// The split table: per table column four labels (distance, player, other, gap).
    std::vector<engine::Text*> splitColumns;
    Exporter exporter;

    /// Frames between redraws while a shown run is still being run.
    static constexpr int REFRESH_FRAMES = 15;
    /// Split rows per column of the table (a 400 m fills two).
    static constexpr int ROWS_PER_COLUMN = 20;

    /// Opens the screen on the race just run; false (and a notice) when there is no run of the player to show.
    bool open();
    /// Hides the screen.
    void close();
    /// The next / previous candidate beside the player's run (wraps).
    void next();
    void previous();
    /// Writes the plot through the exporter and reports the outcome on the notification strip.
    void exportPlot();

    /// Run indexes (into the telemetry) that can stand beside the player's: every other racer.
    const std::vector<int>& candidates() const { return candidates_; }
    /// The run shown beside the player's; -1: none.
    int other() const { return candidates_.empty() ? -1 : candidates_[size_t(choice_)]; }
    /// The chart on screen.
    const engine::Chart& chart() const;
    /// Whether the screen is open.
    bool isOpen() const;

    /// While open: Escape or Backspace closes; the left and right run inputs choose the run beside.
    void update() override;
    void remapReferences(const engine::CloneMap& map) override;

private:
    void refresh();
    void notify(const std::string& message);

    int subject_ = -1;
    std::vector<int> candidates_;
    int choice_ = 0;  ///< index into candidates_
    int framesOpen_ = 0;
};

}  // namespace game
