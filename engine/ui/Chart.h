#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

/// One line of a chart panel: points in the panel's data units, drawn in order.
struct ChartSeries {
    std::string label;            ///< shown in the chart's legend; empty: not listed
    Color color = COLOR_WHITE;
    std::vector<Vec2> points;     ///< (x, y) in data units; may be empty
};

/// One plot area with its own axes; every panel of a chart shares nothing but the look.
struct ChartPanel {
    std::string title;            ///< drawn above the plot area
    std::string xLabel;           ///< drawn under the x axis; empty: none
    float xMin = 0.0f, xMax = 1.0f;  ///< data range shown; xMax > xMin
    float yMin = 0.0f, yMax = 1.0f;  ///< data range shown; yMax > yMin
    float xStep = 0.0f, yStep = 0.0f;  ///< grid and tick spacing in data units; 0: none
    int xDecimals = 0, yDecimals = 0;  ///< decimals of the tick labels
    std::vector<ChartSeries> series;
};

/// A chart as plain data: a title, a legend of the series' labels and panels in a grid.
/// Both the interface renderer and file writers draw it through ChartLayout, so the
/// picture is the same on screen and on paper.
struct Chart {
    std::string title;
    int columns = 2;              ///< panels per row, >= 1
    Color background{1.0f, 1.0f, 1.0f, 0.0f};  ///< behind everything; alpha 0: none
    Color ink{0.1f, 0.1f, 0.12f, 1.0f};         ///< titles, labels and axes
    Color grid{0.1f, 0.1f, 0.12f, 0.12f};       ///< grid lines
    std::vector<ChartPanel> panels;

    /// The legend: each distinct label once with its first series' colour, in panel order.
    std::vector<ChartSeries> legend() const;
};

/// What a chart turns into inside a box: flat primitives a renderer draws in order.
/// Coordinates are in the box's units with y up, (0, 0) its lower-left corner.
struct ChartPrimitive {
    enum class Kind { Fill, Line, Label };
    Kind kind = Kind::Line;
    Color color = COLOR_WHITE;
    /// Fill: the rectangle. Unused otherwise.
    UiRect rect;
    /// Line: the polyline's points; `width` its stroke width in box units.
    std::vector<Vec2> points;
    float width = 1.0f;
    /// Label: its text (plain UTF-8), anchor point, font size in box units, and which
    /// point of the text sits on the anchor: align 0 left, 1 centre, 2 right of the
    /// text's width; vertically the anchor is the middle of the line.
    std::string text;
    Vec2 anchor{0.0f};
    float size = 0.0f;
    int align = 0;
};

/// Lays a chart out in a box: sizes follow the box's height (a box 1000 units high gets
/// 30-unit titles), so one chart reads alike at any size.
class ChartLayout {
public:
    /// The primitives of `chart` in a box of `size` units.
    static std::vector<ChartPrimitive> layout(const Chart& chart, Vec2 size);
    /// The plot area of panel `index` in a box of `size` (the area its data range maps to).
    static UiRect plotArea(const Chart& chart, int index, Vec2 size);
    /// Where data point `p` of `panel` lands in `area`; points outside the range are clamped to it.
    static Vec2 toBox(const ChartPanel& panel, const UiRect& area, Vec2 p);
};

/// A chart drawn in its object's rect by the interface renderer; not a pointer target.
class ChartView : public ComponentOf<ChartView, Graphic> {
public:
    /// Transparent to the pointer.
    ChartView() { raycastTarget = false; }
    /// What to draw.
    Chart chart;
};

}  // namespace engine
