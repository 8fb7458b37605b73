#include "game/assets/TrackMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/assets/MeshBuilder.h"
#include "game/model/TrackGeometry.h"

namespace game {

using engine::Vec3;

namespace {

constexpr float U = TrackGeometry::UNITS_PER_METRE;
constexpr float INNER = TrackGeometry::INNER_RADIUS_M * U;  // lane 1's inner line
constexpr float LANE = TrackGeometry::LANE_WIDTH_M * U;
constexpr float OUTER = INNER + TrackGeometry::LANES * LANE;  // lane 8's outer line
constexpr int CURVE_SEGMENTS = 96;
constexpr float V_PER_UNIT = 0.25f;
const Vec3 UP(0.0f, 1.0f, 0.0f);

float straightSouthZ() { return TrackGeometry::curve2Centre().z; }

/// The right-hand side of a runner heading along `f` on the ground.
Vec3 rightOf(const Vec3& f) { return Vec3(f.z, 0.0f, -f.x); }

/// A ring band between two radii round the whole track, at height y.
void band(MeshBuilder& b, float r0, float r1, float y) {
    std::vector<float> d;
    std::vector<Vec3> in = TrackMeshes::loop(r0, CURVE_SEGMENTS, &d), out = TrackMeshes::loop(r1, CURVE_SEGMENTS);
    for (Vec3& p : in) p.y = y;
    for (Vec3& p : out) p.y = y;
    for (float& v : d) v *= V_PER_UNIT;
    b.strip(in, out, d, 0.0f, 1.0f, UP);
}

/// A band along the finishing straight's extension, south of curve 2.
void extensionBand(MeshBuilder& b, float x0, float x1, float y) {
    const float z0 = straightSouthZ() - TrackMeshes::EXTENSION, z1 = straightSouthZ();
    b.strip({Vec3(x0, y, z0), Vec3(x0, y, z1)}, {Vec3(x1, y, z0), Vec3(x1, y, z1)},
            {0.0f, TrackMeshes::EXTENSION * V_PER_UNIT}, 0.0f, 1.0f, UP);
}

/// A painted bar centred at `at`, `length` across the heading `f` and `depth` along it.
void bar(MeshBuilder& b, const Vec3& at, const Vec3& f, float length, float depth) {
    const Vec3 r = rightOf(f) * (length * 0.5f), a = f * (depth * 0.5f);
    const Vec3 c(at.x, TrackMeshes::PAINT_HEIGHT, at.z);
    b.quad(c - r - a, c + r - a, c + r + a, c - r + a, UP);
}

// 5 × 7 glyphs, top row first; '#' is paint.
constexpr std::array<std::array<const char*, 7>, 10> GLYPHS = {{
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
    {"####.", "....#", "....#", ".###.", "....#", "....#", "####."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},
    {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},
}};

// A glyph's tile in numberGlyphs: the 5 × 7 cells and a bare margin round them, wide
// enough that the smaller mipmap levels keep neighbouring digits apart.
constexpr int TILE_W = 64, TILE_H = 64;
constexpr int GLYPH_X = (TILE_W - 5 * TrackMeshes::GLYPH_TEXELS) / 2, GLYPH_Y = (TILE_H - 7 * TrackMeshes::GLYPH_TEXELS) / 2;

}  // namespace

std::vector<Vec3> TrackMeshes::loop(float r, int segments, std::vector<float>* distances) {
    std::vector<Vec3> pts;
    const Vec3 c1 = TrackGeometry::curve1Centre(), c2 = TrackGeometry::curve2Centre();
    pts.push_back(Vec3(c2.x + r, 0.0f, c2.z));
    for (int i = 0; i <= segments; ++i) {  // curve 1, east to west through the north
        const float a = engine::PI * float(i) / float(segments);
        pts.push_back(Vec3(c1.x + r * std::cos(a), 0.0f, c1.z + r * std::sin(a)));
    }
    for (int i = 0; i <= segments; ++i) {  // curve 2, west to east through the south
        const float a = engine::PI + engine::PI * float(i) / float(segments);
        pts.push_back(Vec3(c2.x + r * std::cos(a), 0.0f, c2.z + r * std::sin(a)));
    }
    if (distances) {
        distances->assign(1, 0.0f);
        for (size_t i = 1; i < pts.size(); ++i) distances->push_back(distances->back() + engine::vecDistance(pts[i - 1], pts[i]));
    }
    return pts;
}

std::shared_ptr<engine::Mesh> TrackMeshes::surface() {
    MeshBuilder b;
    band(b, INNER - INNER_MARGIN, OUTER + OUTER_MARGIN, 0.0f);
    // The extension sits a hair above the curve it overlaps, so the two never fight.
    extensionBand(b, INNER - INNER_MARGIN, OUTER + OUTER_MARGIN, 0.002f);
    return b.build("Track Surface");
}

std::shared_ptr<engine::Mesh> TrackMeshes::laneLines() {
    MeshBuilder b;
    for (int k = 0; k <= TrackGeometry::LANES; ++k) {
        const float r = INNER + float(k) * LANE;
        band(b, r - LINE_WIDTH * 0.5f, r + LINE_WIDTH * 0.5f, PAINT_HEIGHT);
        extensionBand(b, r - LINE_WIDTH * 0.5f, r + LINE_WIDTH * 0.5f, PAINT_HEIGHT);
    }
    return b.build("Lane Lines");
}

std::shared_ptr<engine::Mesh> TrackMeshes::markings() {
    MeshBuilder b;
    // The finish line is painted wider than the others so every camera sees it.
    const Vec3 north(0.0f, 0.0f, 1.0f);
    bar(b, Vec3((INNER + OUTER) * 0.5f, 0.0f, TrackGeometry::finishZ()), north, OUTER - INNER, LINE_WIDTH * 2.0f);
    for (int e = 0; e < 4; ++e)
        for (int lane = 1; lane <= TrackGeometry::LANES; ++lane) {
            const LanePoint p = TrackGeometry::eventStart(e, lane);
            // The start line lies just ahead of the start point, as the runner's lead foot does.
            bar(b, p.position + p.forward * (LINE_WIDTH * 0.5f), p.forward, LANE, LINE_WIDTH);
        }
    return b.build("Track Markings");
}

std::shared_ptr<engine::Mesh> TrackMeshes::laneNumbers() {
    MeshBuilder b;
    const float behind = NUMBER_HEIGHT * 0.5f + 1.0f;
    for (int lane = 1; lane <= TrackGeometry::LANES; ++lane) {
        for (int e = 0; e < 4; ++e) {
            if (e == 3 && lane == 1) continue;  // lane 1's 400 m start is the finish line
            const LanePoint p = TrackGeometry::eventStart(e, lane);
            digitQuad(b, lane, p.position - p.forward * behind, p.forward, NUMBER_HEIGHT);
        }
        const LanePoint f = TrackGeometry::beforeFinish(lane, -(NUMBER_HEIGHT * 0.5f + 0.6f) / U);
        digitQuad(b, lane, f.position, f.forward, NUMBER_HEIGHT);
    }
    return b.build("Lane Numbers");
}

std::shared_ptr<engine::Mesh> TrackMeshes::kerb() {
    MeshBuilder b;
    const float r0 = INNER - INNER_MARGIN, h = 0.1f;
    std::vector<float> d;
    std::vector<Vec3> in = loop(r0 - 0.2f, CURVE_SEGMENTS, &d), out = loop(r0, CURVE_SEGMENTS);
    for (Vec3& p : in) p.y = h;
    for (Vec3& p : out) p.y = h;
    b.strip(in, out, d, 0.0f, 1.0f, UP);
    // The side faces the lanes all round: away from the infield, which is where a loop one
    // unit wider lies from each point.
    std::vector<Vec3> base = loop(r0, CURVE_SEGMENTS), wider = loop(r0 + 1.0f, CURVE_SEGMENTS), facing;
    for (size_t i = 0; i < base.size(); ++i) facing.push_back(engine::vecNormalized(wider[i] - base[i]));
    b.strip(base, out, d, 0.0f, 1.0f, facing);
    return b.build("Kerb");
}

std::shared_ptr<engine::Mesh> TrackMeshes::infield() {
    // Rows across the infield from the south end to the north, each joining a rim point to
    // its mirror image: a fan from the centre would give every triangle a corner there, and
    // a software rasteriser bins each triangle over the screen box it spans.
    const std::vector<Vec3> rim = loop(INNER - INNER_MARGIN - 0.2f, CURVE_SEGMENTS);
    const size_t s = size_t(CURVE_SEGMENTS), half = s / 2;
    std::vector<std::pair<Vec3, Vec3>> rows;  // (west, east)
    for (size_t j = half + 1; j-- > 0;) rows.emplace_back(rim[s + 2 + j], rim[s + 2 + s - j]);  // curve 2
    for (size_t i = 0; i <= half; ++i) rows.emplace_back(rim[1 + s - i], rim[1 + i]);          // curve 1
    auto m = std::make_shared<engine::Mesh>();
    m->name = "Infield";
    for (const auto& [west, east] : rows)
        for (const Vec3& p : {west, east}) {
            m->positions.push_back(p);
            m->normals.push_back(UP);
            m->uvs.push_back(engine::Vec2(p.x, p.z) / 20.0f);  // in plan, so the mown stripes run straight
        }
    auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 w = glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
        if (std::abs(w.y) < 1e-6f) return;  // a pole's sliver
        // All wound one way: the edges' cross product points down.
        if (w.y > 0.0f) std::swap(b, c);
        m->indices.insert(m->indices.end(), {a, b, c});
    };
    for (uint32_t k = 0; k + 1 < uint32_t(rows.size()); ++k) {
        const uint32_t w0 = 2 * k, e0 = w0 + 1, w1 = w0 + 2, e1 = w0 + 3;
        tri(w0, e0, e1);
        tri(w0, e1, w1);
    }
    return m;
}

std::shared_ptr<engine::Texture> TrackMeshes::numberGlyphs() {
    // White throughout, so the smaller levels fade the paint's edge in alpha only.
    auto t = std::make_shared<engine::Texture>("Lane Number Glyphs", TILE_W * 10, TILE_H, engine::Color(1, 1, 1, 0));
    for (int d = 0; d < 10; ++d)
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (GLYPHS[size_t(d)][size_t(row)][col] != '#') continue;
                // Rows run up the picture with v, so the glyph's top row is its highest.
                const int x0 = d * TILE_W + GLYPH_X + col * GLYPH_TEXELS, y0 = GLYPH_Y + (6 - row) * GLYPH_TEXELS;
                for (int y = y0; y < y0 + GLYPH_TEXELS; ++y)
                    for (int x = x0; x < x0 + GLYPH_TEXELS; ++x) t->setPixel(x, y, engine::COLOR_WHITE);
            }
    return t;
}

void TrackMeshes::digitQuad(MeshBuilder& b, int d, const Vec3& at, const Vec3& forward, float height) {
    if (d < 0 || d > 9) return;
    const float px = height / 7.0f;
    const Vec3 f = engine::vecNormalized(Vec3(forward.x, 0.0f, forward.z)), r = rightOf(f) * (2.5f * px),
               a = f * (3.5f * px);
    const Vec3 c(at.x, PAINT_HEIGHT, at.z);
    const float w = float(TILE_W * 10), u0 = float(d * TILE_W + GLYPH_X) / w, u1 = u0 + float(5 * GLYPH_TEXELS) / w;
    const float v0 = float(GLYPH_Y) / float(TILE_H), v1 = v0 + float(7 * GLYPH_TEXELS) / float(TILE_H);
    b.quad(c - r - a, c + r - a, c + r + a, c - r + a, UP, {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1});
}

void TrackMeshes::digit(MeshBuilder& b, int d, const Vec3& at, const Vec3& forward, float height) {
    if (d < 0 || d > 9) return;
    const float px = height / 7.0f;
    const Vec3 f = engine::vecNormalized(Vec3(forward.x, 0.0f, forward.z)), r = rightOf(f);
    const auto& glyph = GLYPHS[size_t(d)];
    const auto paint = [&](int row, int col) { return col >= 0 && col < 5 && glyph[size_t(row)][col] == '#'; };
    // One bar for each run of paint along a row, carried down the rows below that hold the
    // very same run: the same paint in fewer triangles.
    std::array<std::array<bool, 5>, 7> done{};
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5;) {
            if (!paint(row, col) || done[size_t(row)][size_t(col)]) {
                ++col;
                continue;
            }
            int end = col;
            while (paint(row, end)) ++end;
            auto sameRun = [&](int below) {
                for (int k = col; k < end; ++k)
                    if (!paint(below, k)) return false;
                return !paint(below, col - 1) && !paint(below, end);
            };
            int last = row;
            while (last + 1 < 7 && sameRun(last + 1)) ++last;
            for (int y = row; y <= last; ++y)
                for (int k = col; k < end; ++k) done[size_t(y)][size_t(k)] = true;
            const float across = (float(col) + float(end - 1)) * 0.5f, down = (float(row) + float(last)) * 0.5f;
            const Vec3 c = at + r * (across - 2.0f) * px + f * (3.0f - down) * px;
            bar(b, c, f, float(end - col) * px, float(last - row + 1) * px);
            col = end;
        }
}

}  // namespace game
