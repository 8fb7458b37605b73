/*
 * Turns chart data into a flat list of fills, lines and labels, in painting order. layout emits
 * the background, title and legend, then asks plotArea for each panel's rectangle and maps its
 * data into it with toBox. All sizes are written for a box 1000 units high and multiplied by u,
 * the box height over 1000; width only stretches the panels. The functions keep no state between
 * calls, so the same chart and size give the same list.
 */
#include "engine/ui/Chart.h"

#include <algorithm>
#include <cmath>

#include "engine/core/NumberFormat.h"

namespace engine {

namespace {

// Proportions of a box 1000 units high.
constexpr float TITLE_SIZE = 34.0f;
constexpr float LEGEND_SIZE = 24.0f;
constexpr float PANEL_TITLE_SIZE = 26.0f;
constexpr float TICK_SIZE = 20.0f;
constexpr float HEADER = 110.0f;       ///< title and legend rows above the panels
constexpr float MARGIN = 16.0f;
// Space kept free inside a panel's cell around the plot: tick labels to the left and below, the
// panel title above.
constexpr float PLOT_LEFT = 92.0f, PLOT_RIGHT = 24.0f, PLOT_TOP = 48.0f, PLOT_BOTTOM = 74.0f;
constexpr float SERIES_WIDTH = 3.0f, AXIS_WIDTH = 2.0f, GRID_WIDTH = 1.5f;
constexpr float LEGEND_SLOT = 380.0f, LEGEND_SWATCH = 44.0f;
constexpr int MAX_TICKS = 40;  ///< a step too small for its range draws no grid

ChartPrimitive label(std::string text, Vec2 at, float size, Color c, int align) {
    ChartPrimitive p;
    p.kind = ChartPrimitive::Kind::Label;
    p.text = std::move(text);
    p.anchor = at;
    p.size = size;
    p.color = c;
    p.align = align;
    return p;
}

ChartPrimitive line(std::vector<Vec2> pts, float width, Color c) {
    ChartPrimitive p;
    p.kind = ChartPrimitive::Kind::Line;
    p.points = std::move(pts);
    p.width = width;
    p.color = c;
    return p;
}

// The tick values of [lo, hi] on multiples of step; empty when there would be too many.
std::vector<float> ticks(float lo, float hi, float step) {
    std::vector<float> out;
    // Written as negated comparisons so that a NaN step or range also ends here with no ticks.
    if (!(step > 0.0f) || !(hi > lo) || (hi - lo) / step > float(MAX_TICKS)) return out;
    // Counts whole multiples rather than adding step repeatedly, so rounding errors don't pile up.
    // The slack of 1e-4 steps keeps ticks that lie on either end: 0.5 to 2 by 0.5 runs k from 1 to
    // 4 and gives 0.5, 1, 1.5 and 2.
    for (float k = std::ceil(lo / step - 1e-4f); k * step <= hi + step * 1e-4f; k += 1.0f) out.push_back(k * step);
    return out;
}

}  // namespace

std::vector<ChartSeries> Chart::legend() const {
    std::vector<ChartSeries> out;
    for (const ChartPanel& p : panels)
        for (const ChartSeries& s : p.series) {
            if (s.label.empty()) continue;
            // The first series with a label fixes its colour; later ones with the same label are
            // dropped. The entries carry no points.
            bool seen = std::any_of(out.begin(), out.end(), [&](const ChartSeries& o) { return o.label == s.label; });
            if (!seen) out.push_back(ChartSeries{s.label, s.color, {}});
        }
    return out;
}

UiRect ChartLayout::plotArea(const Chart& chart, int index, Vec2 size) {
    const float u = size.y / 1000.0f;
    const int n = int(chart.panels.size());
    // No more columns than panels, so a lone panel takes the full width; at least one, so a column
    // count of 0 or an empty chart can't cause a division by zero below.
    const int cols = std::max(1, std::min(chart.columns, std::max(n, 1)));
    // Rounds up: 5 panels in 2 columns need (5 + 1) / 2 = 3 rows.
    const int rows = std::max(1, (n + cols - 1) / cols);
    const float top = size.y - HEADER * u, bottom = MARGIN * u;
    const float cellW = (size.x - 2.0f * MARGIN * u) / float(cols);
    const float cellH = (top - bottom) / float(rows);
    const int col = index % cols, row = index / cols;
    // Rows count down from the top while y runs up, hence row + 1 for the lower edge. For two
    // panels in two columns and a 1600×1000 box, cells are 784×874; panel 1 starts at (800, 16)
    // and its plot area is 668×752 at (892, 90).
    const UiRect cell{MARGIN * u + cellW * float(col), top - cellH * float(row + 1), cellW, cellH};
    return UiRect{cell.x + PLOT_LEFT * u, cell.y + PLOT_BOTTOM * u, cell.width - (PLOT_LEFT + PLOT_RIGHT) * u,
                  cell.height - (PLOT_TOP + PLOT_BOTTOM) * u};
}

Vec2 ChartLayout::toBox(const ChartPanel& p, const UiRect& a, Vec2 d) {
    // An empty or reversed range puts the point on the lower edge instead of dividing by zero.
    const float fx = p.xMax > p.xMin ? std::clamp((d.x - p.xMin) / (p.xMax - p.xMin), 0.0f, 1.0f) : 0.0f;
    const float fy = p.yMax > p.yMin ? std::clamp((d.y - p.yMin) / (p.yMax - p.yMin), 0.0f, 1.0f) : 0.0f;
    return Vec2(a.x + fx * a.width, a.y + fy * a.height);
}

std::vector<ChartPrimitive> ChartLayout::layout(const Chart& chart, Vec2 size) {
    std::vector<ChartPrimitive> out;
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return out;
    const float u = size.y / 1000.0f;
    // Goes first because later primitives are drawn over earlier ones.
    if (chart.background.a > 0.0f) {
        ChartPrimitive bg;
        bg.kind = ChartPrimitive::Kind::Fill;
        bg.rect = UiRect{0.0f, 0.0f, size.x, size.y};
        bg.color = chart.background;
        out.push_back(bg);
    }
    if (!chart.title.empty())
        out.push_back(label(chart.title, Vec2(MARGIN * 1.5f * u, size.y - 36.0f * u), TITLE_SIZE * u, chart.ink, 0));
    const std::vector<ChartSeries> legend = chart.legend();
    for (size_t i = 0; i < legend.size(); ++i) {
        // Legend entries stand in one row at fixed steps, whatever the length of their labels.
        const float x = MARGIN * 1.5f * u + LEGEND_SLOT * u * float(i), y = size.y - 84.0f * u;
        out.push_back(line({Vec2(x, y), Vec2(x + LEGEND_SWATCH * u, y)}, SERIES_WIDTH * 2.0f * u, legend[i].color));
        out.push_back(label(legend[i].label, Vec2(x + (LEGEND_SWATCH + 12.0f) * u, y), LEGEND_SIZE * u, chart.ink, 0));
    }

    for (size_t i = 0; i < chart.panels.size(); ++i) {
        const ChartPanel& p = chart.panels[i];
        const UiRect a = plotArea(chart, int(i), size);
        // In a box narrow for its height the fixed margins can use up the whole cell; such a panel
        // is left out altogether.
        if (a.width <= 0.0f || a.height <= 0.0f) continue;
        out.push_back(label(p.title, Vec2(a.x, a.yMax() + 24.0f * u), PANEL_TITLE_SIZE * u, chart.ink, 0));
        for (float x : ticks(p.xMin, p.xMax, p.xStep)) {
            // Only x is used from the mapped point, so any y within the range would do.
            const float bx = toBox(p, a, Vec2(x, p.yMin)).x;
            out.push_back(line({Vec2(bx, a.y), Vec2(bx, a.yMax())}, GRID_WIDTH * u, chart.grid));
            out.push_back(label(formatFixed(x, p.xDecimals), Vec2(bx, a.y - 20.0f * u), TICK_SIZE * u, chart.ink, 1));
        }
        for (float y : ticks(p.yMin, p.yMax, p.yStep)) {
            const float by = toBox(p, a, Vec2(p.xMin, y)).y;
            out.push_back(line({Vec2(a.x, by), Vec2(a.xMax(), by)}, GRID_WIDTH * u, chart.grid));
            out.push_back(label(formatFixed(y, p.yDecimals), Vec2(a.x - 10.0f * u, by), TICK_SIZE * u, chart.ink, 2));
        }
        if (!p.xLabel.empty())
            out.push_back(label(p.xLabel, Vec2(a.center().x, a.y - 52.0f * u), TICK_SIZE * u, chart.ink, 1));
        for (const ChartSeries& s : p.series) {
            // A line needs two points; a shorter series still has its legend entry.
            if (s.points.size() < 2) continue;
            std::vector<Vec2> pts;
            pts.reserve(s.points.size());
            // Values beyond the range are clamped, so the line runs along the edge of the plot
            // there.
            for (Vec2 d : s.points) pts.push_back(toBox(p, a, d));
            out.push_back(line(std::move(pts), SERIES_WIDTH * u, s.color));
        }
        // Drawn last, so the axes lie over the grid lines and series that touch them.
        out.push_back(line({Vec2(a.x, a.yMax()), Vec2(a.x, a.y), Vec2(a.xMax(), a.y)}, AXIS_WIDTH * u, chart.ink));
    }
    return out;
}

}  // namespace engine
