/*
 * Builds small scenes and measures the pictures drawn from them, so that tests can compare pixels
 * with expected colours. The builder functions put boxes, planes, a camera and a light into a
 * world the caller owns; draw() then renders that world off-screen into a Picture. Tests read the
 * result by pixel, by area or through atWorld(), which needs the camera still placed as it was for
 * the drawing. renderer() must be non-null before a picture's pixels are read.
 */
#include "RenderTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/Screenshot.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace rendertest {

using engine::Color;
using engine::Vec3;

Color Picture::at(int x, int y) const {
    // Four bytes per pixel, row by row: in a picture 160 wide, (80, 45) starts at byte (45 * 160 +
    // 80) * 4 = 29120. Nothing is range-checked, so x and y must lie inside the picture.
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return Color::fromRGBA8(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

Color Picture::mean(float x0, float y0, float x1, float y1) const {
    // Half-open pixel ranges, at least one pixel wide: at width 160, 0.25 to 0.5 covers columns 40
    // to 79, and 0.5 to 0.5 still covers column 80.
    const int ax = int(x0 * float(width)), bx = std::max(ax + 1, int(x1 * float(width)));
    const int ay = int(y0 * float(height)), by = std::max(ay + 1, int(y1 * float(height)));
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = ay; y < by && y < height; ++y)
        for (int x = ax; x < bx && x < width; ++x) {
            const Color c = at(x, y);
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
    // Reached when the rectangle starts at or past the right or bottom edge, or the picture has no
    // size.
    if (n == 0) return Color();
    return Color(float(r / n), float(g / n), float(b / n), 1.0f);
}

float Picture::contrast() const {
    double sum = 0, sq = 0;
    const size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i) {
        // The weights add up to 1, so brightness stays in [0, 1].
        const double l = (0.299 * rgba[i * 4] + 0.587 * rgba[i * 4 + 1] + 0.114 * rgba[i * 4 + 2]) / 255.0;
        sum += l;
        sq += l * l;
    }
    if (n == 0) return 0.0f;
    const double m = sum / double(n);
    // Variance as the mean of squares less the square of the mean: half black, half white gives
    // 0.5 - 0.25 = 0.25, so 0.5. Rounding can take a flat picture just below zero, which would
    // make the root NaN without the max.
    return float(std::sqrt(std::max(0.0, sq / double(n) - m * m)));
}

float Picture::share(const Color& c, float tolerance) const {
    const size_t n = size_t(width) * size_t(height);
    size_t hit = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (near(at(x, y), c, tolerance)) ++hit;
    return n ? float(hit) / float(n) : 0.0f;
}

engine::GlRenderer* renderer() { return engine::Screenshot::offscreenRenderer(); }

Picture draw(engine::World& world, int width, int height, const std::string& name) {
    Picture p;
    p.width = width;
    p.height = height;
    engine::GlRenderer* r = renderer();
    // This picture has its size set but no pixels, so its measures must not be called.
    if (!r) return p;
    r->installFontMetrics(world);
    p.rgba = engine::Screenshot::render(*r, world, width, height);
    if (const char* dir = std::getenv("SPRINT_RENDER_DUMP")) {
        std::filesystem::create_directories(dir);
        engine::Screenshot::writePng(std::string(dir) + "/" + name + ".png", width, height, p.rgba);
    }
    return p;
}

std::shared_ptr<engine::Material> flatMaterial(const Color& c, const std::string& name) {
    auto m = std::make_shared<engine::Material>(name);
    m->setColor(c);
    return m;
}

namespace {

std::shared_ptr<engine::Mesh> cubeMesh() {
    // Built on the first call and shared by every box: a test that wants to edit a box's vertices
    // must give it a copy first.
    static std::shared_ptr<engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vec3& f : n) {
            // u must not be parallel to the normal, or the cross product below would be zero.
            const Vec3 u = std::abs(f.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            const Vec3 v = glm::cross(f, u);
            // Faces share no corners, so each keeps its own flat normal: 24 vertices and 36
            // indices in all.
            const uint32_t base = uint32_t(m->positions.size());
            for (int k = 0; k < 4; ++k) {
                // k walks round the square: (-,-), (+,-), (+,+), (-,+), so both triangles below
                // turn the same way.
                const float a = (k == 1 || k == 2) ? 0.5f : -0.5f, b = (k >= 2) ? 0.5f : -0.5f;
                m->positions.push_back(f * 0.5f + u * a + v * b);
                m->normals.push_back(f);
                m->uvs.emplace_back(a + 0.5f, b + 0.5f);
            }
            m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        return m;
    }();
    return mesh;
}

}  // namespace

engine::GameObject* box(engine::World& world, const Vec3& position, const Vec3& size,
                        std::shared_ptr<engine::Material> material, const std::string& name) {
    engine::GameObject* o = world.createObject(name);
    o->transform().setPosition(position);
    // The cube has edges of length 1, so the scale is the box's size.
    o->transform().setLocalScale(size);
    auto* r = o->addComponent<engine::MeshRenderer>();
    r->mesh = cubeMesh();
    r->setMaterial(std::move(material));
    return o;
}

engine::GameObject* groundPlane(engine::World& world, const Vec3& centre, float half,
                                std::shared_ptr<engine::Material> material, const std::string& name) {
    // A mesh of its own for each plane, as `half` is written into the vertices.
    auto m = std::make_shared<engine::Mesh>();
    m->positions = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    m->normals.assign(4, Vec3(0, 1, 0));
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->indices = {0, 2, 1, 0, 3, 2};
    engine::GameObject* o = world.createObject(name);
    o->transform().setPosition(centre);
    auto* r = o->addComponent<engine::MeshRenderer>();
    r->mesh = m;
    r->setMaterial(std::move(material));
    return o;
}

engine::GameObject* mainCamera(engine::World& world, const Vec3& position, const Vec3& target, const Color& clear) {
    engine::GameObject* o = world.createObject("Main Camera");
    o->setTag(engine::Camera::MAIN_CAMERA_TAG);
    o->transform().setPosition(position);
    // Aims from the current position, so the position has to be set first.
    o->transform().lookAt(target);
    auto* c = o->addComponent<engine::Camera>();
    c->clearMode = engine::Camera::ClearMode::SolidColor;
    c->clearColor = clear;
    return o;
}

engine::GameObject* sun(engine::World& world, const Vec3& direction, float intensity) {
    engine::GameObject* o = world.createObject("Sun");
    o->transform().setRotation(engine::quatLookRotation(direction));
    auto* l = o->addComponent<engine::Light>();
    l->setIntensity(intensity);
    l->setShadows(true);
    return o;
}

Color atWorld(const Picture& p, const engine::Camera& camera, const Vec3& w) {
    const Vec3 s = camera.worldToScreenPoint(w, engine::Vec2(float(p.width), float(p.height)));
    // A point outside the view reads the nearest edge pixel instead of failing, so tests should
    // pick points the camera sees.
    const int x = std::clamp(int(s.x), 0, p.width - 1), y = std::clamp(int(s.y), 0, p.height - 1);
    return p.at(x, y);
}

bool near(const Color& a, const Color& b, float tolerance) {
    // The limit is inclusive; 0.02 allows about five steps of an 8-bit channel.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace rendertest

// fontconfig keeps a few blocks of its match cache unreachable until exit; they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
