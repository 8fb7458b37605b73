// Charts on screen (the interface renderer) and in files (cairo), from one layout.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RenderTestSupport.h"
#include "engine/chart/ChartFile.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Chart.h"
#include "engine/ui/RectLayout.h"

namespace fs = std::filesystem;

namespace {

// The two line colours lie far apart compared with the tolerances used below, so a sample cannot
// pass for both.
const engine::Color RED(0.9f, 0.1f, 0.1f, 1.0f);
const engine::Color BLUE(0.1f, 0.2f, 0.9f, 1.0f);

/// One panel, 0 to 10 both ways, a red line along y = 2 and a blue one along y = 8.
engine::Chart twoLines() {
    engine::Chart c;
    // The title and the x label mix Chinese and Latin letters, so the check for missing glyphs
    // covers both scripts.
    c.title = "速度 Chart";
    c.columns = 1;
    // Opaque white, which the samples taken between the lines rely on.
    c.background = engine::Color(1, 1, 1, 1);
    engine::ChartPanel p;
    p.title = "Panel";
    p.xLabel = "距离 (m)";
    p.xMax = 10.0f;
    p.yMax = 10.0f;
    p.xStep = p.yStep = 2.0f;
    p.series.push_back(engine::ChartSeries{"Red", RED, {{0.0f, 2.0f}, {10.0f, 2.0f}}});
    p.series.push_back(engine::ChartSeries{"Blue", BLUE, {{0.0f, 8.0f}, {10.0f, 8.0f}}});
    c.panels.push_back(p);
    return c;
}

/// Where data point (x, y) of the chart's panel lands in a picture of w × h (rows from the top).
engine::Vec2 pixelOf(const engine::Chart& c, int w, int h, engine::Vec2 d) {
    // The layout measures y from the bottom and pictures count rows from the top, hence the
    // subtraction: in a picture 500 high, a layout height of 100 is row 400. The plot area is
    // worked out for the same size as the picture, so the result holds for files and screen alike.
    const engine::Vec2 size{float(w), float(h)};
    const engine::Vec2 p = engine::ChartLayout::toBox(c.panels[0], engine::ChartLayout::plotArea(c, 0, size), d);
    return engine::Vec2(p.x, float(h) - p.y);
}

fs::path tempDir(const std::string& name) {
    fs::path d = fs::path(::testing::TempDir()) / ("sprint-chart-" + name);
    // Removes what an earlier run left behind. Without it the numbered files would not start at
    // 001.
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

}  // namespace

TEST(ChartFile, WritesThePngAndSvgOfTheLayout) {
    const engine::Chart c = twoLines();
    const fs::path dir = tempDir("files");
    std::string error;
    // The extension is in capitals on purpose: the format must be recognised whatever the case.
    const std::string png = (dir / "plot.PNG").string();
    ASSERT_TRUE(engine::ChartFile::write(c, png, error, 800, 500)) << error;
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which the pixel lookup
    // below depends on. The buffer belongs to the caller until stbi_image_free.
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 500);
    auto at = [&](engine::Vec2 p) {
        // Four bytes a pixel, row by row: in a picture 800 wide, column 400 of row 300 starts at
        // (300 * 800 + 400) * 4 = 961600.
        const size_t i = (size_t(int(p.y)) * size_t(w) + size_t(int(p.x))) * 4;
        return engine::Color(px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f, 1.0f);
    };
    // Sampled at x = 5, halfway along the line. The tolerance leaves room for blending at the
    // line's edge.
    EXPECT_TRUE(rendertest::near(at(pixelOf(c, w, h, {5.0f, 2.0f})), RED, 0.15f)) << "the red line where the layout puts it";
    EXPECT_TRUE(rendertest::near(at(pixelOf(c, w, h, {5.0f, 8.0f})), BLUE, 0.15f)) << "the blue line";
    EXPECT_TRUE(rendertest::near(at(pixelOf(c, w, h, {5.0f, 5.0f})), engine::Color(1, 1, 1, 1), 0.2f))
        << "nothing between them but the white background (and a faint grid)";
    stbi_image_free(px);

    const std::string svg = (dir / "plot.svg").string();
    ASSERT_TRUE(engine::ChartFile::write(c, svg, error, 800, 500)) << error;
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    // The SVG is not drawn here; the test looks for its root element and for enough text to be
    // more than an empty frame.
    EXPECT_NE(text.str().find("<svg"), std::string::npos);
    EXPECT_GT(text.str().size(), 1000u);

    // An unknown extension must fail before anything is created, with an error that names the
    // accepted formats.
    EXPECT_FALSE(engine::ChartFile::write(c, (dir / "plot.jpg").string(), error));
    EXPECT_NE(error.find(".png or .svg"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "plot.jpg"));
    // write() does not create folders, unlike writeNumbered(), which the next test gives a folder
    // that does not exist yet.
    EXPECT_FALSE(engine::ChartFile::write(c, (dir / "missing" / "plot.png").string(), error)) << "no such folder";
    EXPECT_FALSE(error.empty());
}

TEST(ChartFile, NumberedFilesNeverOverwriteOneAnother) {
    const engine::Chart c = twoLines();
    // Only the parent exists at this point, so the first numbered write has to create "plots"
    // itself.
    const fs::path dir = tempDir("numbered") / "plots";
    std::string error;
    const std::string first = engine::ChartFile::writeNumbered(c, dir.string(), "analysis", error);
    EXPECT_EQ(first, (dir / "analysis-001.png").string()) << error;
    // Masked to the permission bits and compared exactly: the owner has full access, and group and
    // others have none.
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all) << "a folder of the player's own";
    // A file someone left under the next name is kept.
    { std::ofstream(dir / "analysis-002.png") << "keep"; }
    // 001 was written above and 002 is taken, so the second call has to move on to 003.
    const std::string third = engine::ChartFile::writeNumbered(c, dir.string(), "analysis", error);
    EXPECT_EQ(third, (dir / "analysis-003.png").string()) << error;
    // Still the four bytes of "keep", so the file was not touched.
    EXPECT_EQ(fs::file_size(dir / "analysis-002.png"), 4u);
}

TEST(ChartView, TheInterfaceDrawsTheSameLinesAndLabelsInItsRect) {
    // Drawing needs an OpenGL context, which a build machine may lack; the file tests above run
    // without one.
    if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
    engine::World world;
    engine::GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    engine::GameObject* o = world.createObject("Chart", canvas);
    // Stretched over the whole canvas, so that pixelOf can use the picture's size as the chart's
    // size.
    o->addComponent<engine::RectLayout>()->stretch();
    auto* view = o->addComponent<engine::ChartView>();
    view->chart = twoLines();
    constexpr int W = 640, H = 360;
    rendertest::Picture p = rendertest::draw(world, W, H, "chart_view");
    ASSERT_FALSE(p.rgba.empty());
    // The canvas fills the 16:9 picture, so the chart's box is the picture.
    const engine::Vec2 red = pixelOf(view->chart, W, H, {5.0f, 2.0f}), blue = pixelOf(view->chart, W, H, {5.0f, 8.0f});
    EXPECT_TRUE(rendertest::near(p.at(int(red.x), int(red.y)), RED, 0.2f)) << "red line";
    EXPECT_TRUE(rendertest::near(p.at(int(blue.x), int(blue.y)), BLUE, 0.2f)) << "blue line";
    // The row halfway between the lines, which is y = 5 in the data, where neither series passes.
    EXPECT_TRUE(rendertest::near(p.at(int(red.x), int((red.y + blue.y) * 0.5f)), engine::Color(1, 1, 1, 1), 0.2f));
    // The counts are read before the second draw, while they still describe the visible chart.
    EXPECT_GT(rendertest::renderer()->stats().glyphs, 20) << "titles, legend and tick labels";
    EXPECT_EQ(rendertest::renderer()->stats().missingGlyphs, 0);
    // Only the view's own alpha changes; the chart keeps its opaque colours, so the view has to
    // apply its alpha to everything it draws.
    view->color.a = 0.0f;
    rendertest::Picture hidden = rendertest::draw(world, W, H, "chart_view_hidden");
    EXPECT_LT(hidden.contrast(), 0.01f) << "a transparent view draws nothing";
}
