#include "game/assets/StadiumMeshes.h"

#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "game/assets/MeshBuilder.h"
#include "game/assets/PatternTextures.h"

namespace game {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int ATLAS_W = 8, ATLAS_H = 4;
constexpr int ROW_SHIRT = 0, ROW_SKIN = 1, ROW_TROUSERS = 2;
constexpr int TROUSERS = 3;
const Color SHIRT_COLOURS[StadiumMeshes::SHIRTS] = {
    Color(0.85f, 0.12f, 0.12f), Color(0.1f, 0.3f, 0.8f),  Color(0.98f, 0.85f, 0.1f), Color(0.95f, 0.95f, 0.95f),
    Color(0.1f, 0.6f, 0.25f),   Color(0.95f, 0.5f, 0.1f), Color(0.55f, 0.2f, 0.7f),  Color(0.15f, 0.7f, 0.85f)};
const Color SKIN_COLOURS[StadiumMeshes::SKINS] = {Color(0.96f, 0.78f, 0.62f), Color(0.78f, 0.55f, 0.38f),
                                                   Color(0.45f, 0.3f, 0.2f)};
const Color TROUSER_COLOURS[TROUSERS] = {Color(0.15f, 0.18f, 0.3f), Color(0.1f, 0.1f, 0.1f), Color(0.6f, 0.55f, 0.42f)};

Vec2 texel(int x, int y) { return Vec2((float(x) + 0.5f) / ATLAS_W, (float(y) + 0.5f) / ATLAS_H); }

uint32_t mix(uint32_t x, uint32_t y) {
    uint32_t h = x * 2654435761u ^ (y + 0x9e3779b9u) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return h;
}

float standTop() {
    return StadiumMeshes::STAND_FRONT_HEIGHT + float(StadiumMeshes::STAND_TIERS - 1) * StadiumMeshes::STAND_TIER_RISE;
}
float standDepth() { return float(StadiumMeshes::STAND_TIERS) * StadiumMeshes::STAND_TIER_DEPTH; }

/// MeshBuilder::box without the top and/or bottom face, for a part whose ends are buried in
/// the parts it joins: a crowd is many figures, and every face costs the rasteriser.
void openBox(MeshBuilder& b, const Vec3& c, const Vec3& size, bool top, bool bottom) {
    const Vec3 h = size * 0.5f;
    b.quad(c + Vec3(h.x, -h.y, -h.z), c + Vec3(h.x, -h.y, h.z), c + Vec3(h.x, h.y, h.z), c + Vec3(h.x, h.y, -h.z),
           Vec3(1, 0, 0));
    b.quad(c + Vec3(-h.x, -h.y, h.z), c + Vec3(-h.x, -h.y, -h.z), c + Vec3(-h.x, h.y, -h.z), c + Vec3(-h.x, h.y, h.z),
           Vec3(-1, 0, 0));
    if (top)
        b.quad(c + Vec3(-h.x, h.y, -h.z), c + Vec3(h.x, h.y, -h.z), c + Vec3(h.x, h.y, h.z), c + Vec3(-h.x, h.y, h.z),
               Vec3(0, 1, 0));
    if (bottom)
        b.quad(c + Vec3(-h.x, -h.y, h.z), c + Vec3(h.x, -h.y, h.z), c + Vec3(h.x, -h.y, -h.z), c + Vec3(-h.x, -h.y, -h.z),
               Vec3(0, -1, 0));
    b.quad(c + Vec3(h.x, -h.y, h.z), c + Vec3(-h.x, -h.y, h.z), c + Vec3(-h.x, h.y, h.z), c + Vec3(h.x, h.y, h.z),
           Vec3(0, 0, 1));
    b.quad(c + Vec3(-h.x, -h.y, -h.z), c + Vec3(h.x, -h.y, -h.z), c + Vec3(h.x, h.y, -h.z), c + Vec3(-h.x, h.y, -h.z),
           Vec3(0, 0, -1));
}

/// An upright triangular prism round `c`: a front face across x at +z as wide as `size.x`,
/// its back an edge at -z, `size.y` tall; capped on top and/or bottom. From the track it
/// shows a block's front and sides in two thirds of a block's faces, and stays closed, so
/// its shadow is whole.
void wedge(MeshBuilder& b, const Vec3& c, const Vec3& size, bool top, bool bottom) {
    const Vec3 h = size * 0.5f;
    const Vec3 right = engine::vecNormalized(Vec3(2.0f * h.z, 0.0f, -h.x));
    const Vec3 left(-right.x, 0.0f, right.z);
    b.quad(c + Vec3(h.x, -h.y, h.z), c + Vec3(-h.x, -h.y, h.z), c + Vec3(-h.x, h.y, h.z), c + Vec3(h.x, h.y, h.z),
           Vec3(0, 0, 1));
    b.quad(c + Vec3(0.0f, -h.y, -h.z), c + Vec3(h.x, -h.y, h.z), c + Vec3(h.x, h.y, h.z), c + Vec3(0.0f, h.y, -h.z),
           right);
    b.quad(c + Vec3(-h.x, -h.y, h.z), c + Vec3(0.0f, -h.y, -h.z), c + Vec3(0.0f, h.y, -h.z), c + Vec3(-h.x, h.y, h.z),
           left);
    if (top) b.triangle(c + Vec3(0.0f, h.y, -h.z), c + Vec3(h.x, h.y, h.z), c + Vec3(-h.x, h.y, h.z), Vec3(0, 1, 0));
    if (bottom)
        b.triangle(c + Vec3(0.0f, -h.y, -h.z), c + Vec3(-h.x, -h.y, h.z), c + Vec3(h.x, -h.y, h.z), Vec3(0, -1, 0));
}

}  // namespace

std::shared_ptr<engine::Mesh> StadiumMeshes::standTiers(float length) {
    MeshBuilder b;
    // One stepped surface: each tier's tread and the riser up to it, the back wall and the
    // two stepped ends, with no bottom (the ground hides it). Nested blocks would look the
    // same but lay every tier over the ones before it, and a software rasteriser pays for
    // each layer's area.
    const float z = length * 0.5f, back = standDepth();
    for (int i = 0; i < STAND_TIERS; ++i) {
        const float x0 = float(i) * STAND_TIER_DEPTH, x1 = i + 1 < STAND_TIERS ? x0 + STAND_TIER_DEPTH : back;
        const float h = STAND_FRONT_HEIGHT + float(i) * STAND_TIER_RISE, below = i > 0 ? h - STAND_TIER_RISE : 0.0f;
        b.quad(Vec3(x0, h, -z), Vec3(x1, h, -z), Vec3(x1, h, z), Vec3(x0, h, z), Vec3(0, 1, 0));
        b.quad(Vec3(x0, below, z), Vec3(x0, below, -z), Vec3(x0, h, -z), Vec3(x0, h, z), Vec3(-1, 0, 0));
        b.quad(Vec3(x1, 0.0f, z), Vec3(x0, 0.0f, z), Vec3(x0, h, z), Vec3(x1, h, z), Vec3(0, 0, 1));
        b.quad(Vec3(x0, 0.0f, -z), Vec3(x1, 0.0f, -z), Vec3(x1, h, -z), Vec3(x0, h, -z), Vec3(0, 0, -1));
    }
    const float top = standTop();
    b.quad(Vec3(back, 0.0f, -z), Vec3(back, 0.0f, z), Vec3(back, top, z), Vec3(back, top, -z), Vec3(1, 0, 0));
    return b.build("Stand Tiers");
}

std::shared_ptr<engine::Mesh> StadiumMeshes::standSeats(float length) {
    MeshBuilder b;
    const float z = length * 0.5f, v = length / 8.0f;
    for (int i = 0; i < STAND_TIERS; ++i) {
        const float x0 = float(i) * STAND_TIER_DEPTH + 0.15f, x1 = x0 + STAND_TIER_DEPTH - 0.3f;
        const float y = STAND_FRONT_HEIGHT + float(i) * STAND_TIER_RISE + 0.02f;
        b.quad(Vec3(x0, y, -z), Vec3(x1, y, -z), Vec3(x1, y, z), Vec3(x0, y, z), Vec3(0, 1, 0), Vec2(0, 0), Vec2(1, 0),
               Vec2(1, v), Vec2(0, v));
    }
    return b.build("Stand Seats");
}

std::shared_ptr<engine::Mesh> StadiumMeshes::standRoof(float length) {
    MeshBuilder b;
    const float back = standDepth(), top = standTop(), roofY = top + 9.0f;
    b.box(Vec3(back + 0.3f, (roofY + 0.6f) * 0.5f, 0.0f), Vec3(0.6f, roofY + 0.6f, length));  // back wall
    // The roof rises a little towards the track.
    b.setTransform(glm::rotate(glm::translate(engine::Mat4(1.0f), Vec3(back - 10.0f, roofY - 0.2f, 0.0f)),
                               -6.0f * engine::DEG2RAD, Vec3(0, 0, 1)));
    b.box(Vec3(0.0f), Vec3(22.0f, 0.4f, length + 2.0f));
    b.setTransform(engine::Mat4(1.0f));
    for (float z = -length * 0.5f; z <= length * 0.5f + 0.01f; z += length / 6.0f)
        b.box(Vec3(back - 1.0f, roofY * 0.5f, z), Vec3(0.5f, roofY, 0.5f));
    return b.build("Stand Roof");
}

Vec3 StadiumMeshes::tierSeat(int tier, float along) {
    return Vec3((float(tier) + 0.5f) * STAND_TIER_DEPTH, STAND_FRONT_HEIGHT + float(tier) * STAND_TIER_RISE, along);
}

std::shared_ptr<engine::Mesh> StadiumMeshes::spectatorBody(int shirt, int skin) {
    // Seen from the track a figure is a few pixels tall: a six-sided head, and no faces
    // where the legs stand on the tier and meet the torso or where the neck is buried.
    MeshBuilder b;
    b.setSolidUv(texel((shirt + skin) % TROUSERS, ROW_TROUSERS));
    for (float x : {-0.16f, 0.16f}) openBox(b, Vec3(x, 0.75f, 0.0f), Vec3(0.24f, 1.5f, 0.28f), false, false);
    b.setSolidUv(texel(shirt % SHIRTS, ROW_SHIRT));
    b.box(Vec3(0.0f, 2.05f, 0.0f), Vec3(0.76f, 1.1f, 0.42f));
    b.setSolidUv(texel(skin % SKINS, ROW_SKIN));
    openBox(b, Vec3(0.0f, 2.67f, 0.0f), Vec3(0.2f, 0.16f, 0.2f), false, false);
    b.sphere(Vec3(0.0f, 2.98f, 0.0f), 0.27f, 6);
    return b.build("Spectator Body");
}

std::shared_ptr<engine::Mesh> StadiumMeshes::spectatorArm(int shirt, int skin) {
    MeshBuilder b;
    b.setSolidUv(texel(shirt % SHIRTS, ROW_SHIRT));
    b.box(Vec3(0.0f, -0.3f, 0.0f), Vec3(0.19f, 0.7f, 0.21f));
    b.setSolidUv(texel(skin % SKINS, ROW_SKIN));
    openBox(b, Vec3(0.0f, -0.8f, 0.0f), Vec3(0.15f, 0.3f, 0.17f), false, true);  // the top is inside the sleeve
    return b.build("Spectator Arm");
}

std::shared_ptr<engine::Mesh> StadiumMeshes::spectatorBodyFar(int shirt, int skin) {
    // A figure far across the stadium is a dozen pixels tall: one wedge for the legs, and
    // a wedge for the head and neck resting on the torso (whose underside never shows).
    // Wedges, not blocks: their back edge is never seen from the track, and every face
    // costs the rasteriser.
    MeshBuilder b;
    b.setSolidUv(texel((shirt + skin) % TROUSERS, ROW_TROUSERS));
    wedge(b, Vec3(0.0f, 0.75f, 0.0f), Vec3(0.56f, 1.5f, 0.28f), false, false);
    b.setSolidUv(texel(shirt % SHIRTS, ROW_SHIRT));
    wedge(b, Vec3(0.0f, 2.05f, 0.0f), Vec3(0.76f, 1.1f, 0.42f), true, false);
    b.setSolidUv(texel(skin % SKINS, ROW_SKIN));
    wedge(b, Vec3(0.0f, 2.9f, 0.0f), Vec3(0.48f, 0.6f, 0.48f), true, false);
    return b.build("Spectator Body (far)");
}

std::shared_ptr<engine::Mesh> StadiumMeshes::spectatorArmFar(int shirt) {
    MeshBuilder b;
    b.setSolidUv(texel(shirt % SHIRTS, ROW_SHIRT));
    wedge(b, Vec3(0.0f, -0.45f, 0.0f), Vec3(0.19f, 1.0f, 0.21f), true, true);
    return b.build("Spectator Arm (far)");
}

std::shared_ptr<engine::Texture> StadiumMeshes::spectatorAtlas() {
    auto t = std::make_shared<engine::Texture>("Spectator Atlas", ATLAS_W, ATLAS_H, engine::COLOR_WHITE);
    for (int i = 0; i < SHIRTS; ++i) t->setPixel(i, ROW_SHIRT, SHIRT_COLOURS[i]);
    for (int i = 0; i < SKINS; ++i) t->setPixel(i, ROW_SKIN, SKIN_COLOURS[i]);
    for (int i = 0; i < TROUSERS; ++i) t->setPixel(i, ROW_TROUSERS, TROUSER_COLOURS[i]);
    return t;
}

std::shared_ptr<engine::Texture> StadiumMeshes::crowdTexture() {
    // u runs across a tier (one seated person deep), v along it: a person every 8 pixels, a
    // tile of eight people per 8 world units; some seats are empty.
    constexpr int W = 8, H = 64, CELL = 8;
    auto t = std::make_shared<engine::Texture>("Crowd", W, H, Color(0.16f, 0.3f, 0.62f));
    for (int cell = 0; cell < H / CELL; ++cell) {
        const uint32_t h = mix(uint32_t(cell), 17u);
        if (h % 7 == 0) continue;
        const Color shirt = SHIRT_COLOURS[(h >> 3) % SHIRTS], skin = SKIN_COLOURS[(h >> 7) % SKINS];
        for (int v = 1; v < CELL - 1; ++v)
            for (int u = 1; u < 5; ++u) t->setPixel(u, cell * CELL + v, shirt);
        for (int v = 2; v < CELL - 2; ++v)
            for (int u = 5; u < 7; ++u) t->setPixel(u, cell * CELL + v, skin);
    }
    return t;
}

std::shared_ptr<engine::Mesh> StadiumMeshes::bigScreenFrame(float width, float height, float bottom) {
    MeshBuilder b;
    b.box(Vec3(0.0f, 0.0f, -0.6f), Vec3(width + 1.6f, height + 1.6f, 1.2f));
    for (float x : {-width * 0.3f, width * 0.3f}) {
        const float legTop = -height * 0.5f;
        b.box(Vec3(x, (legTop - bottom) * 0.5f, -0.8f), Vec3(1.0f, bottom + legTop + 0.5f, 1.0f));
    }
    return b.build("Big Screen Frame");
}

std::shared_ptr<engine::Mesh> StadiumMeshes::screenQuad(float width, float height) {
    MeshBuilder b;
    const float x = width * 0.5f, y = height * 0.5f, z = 0.05f;
    // Seen from the front (looking along -z) the viewer's left is +x.
    b.quad(Vec3(x, -y, z), Vec3(-x, -y, z), Vec3(-x, y, z), Vec3(x, y, z), Vec3(0, 0, 1), Vec2(0, 0), Vec2(1, 0),
           Vec2(1, 1), Vec2(0, 1));
    return b.build("Big Screen Picture");
}

std::shared_ptr<engine::Mesh> StadiumMeshes::floodlightTower(float height) {
    MeshBuilder b;
    b.cylinder(Vec3(0.0f), 0.7f, height, 10);
    b.setTransform(glm::rotate(glm::translate(engine::Mat4(1.0f), Vec3(0.0f, height + 2.0f, 0.6f)),
                               25.0f * engine::DEG2RAD, Vec3(1, 0, 0)));
    b.box(Vec3(0.0f), Vec3(11.0f, 5.0f, 0.8f));
    return b.build("Floodlight Tower");
}

std::shared_ptr<engine::Mesh> StadiumMeshes::floodlightLamps(float height) {
    MeshBuilder b;
    b.setTransform(glm::rotate(glm::translate(engine::Mat4(1.0f), Vec3(0.0f, height + 2.0f, 0.6f)),
                               25.0f * engine::DEG2RAD, Vec3(1, 0, 0)));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col) {
            const float x = -4.4f + 2.2f * float(col), y = -1.6f + 1.6f * float(row), z = 0.42f, s = 0.75f;
            b.quad(Vec3(x - s, y - s * 0.8f, z), Vec3(x + s, y - s * 0.8f, z), Vec3(x + s, y + s * 0.8f, z),
                   Vec3(x - s, y + s * 0.8f, z), Vec3(0, 0, 1));
        }
    return b.build("Floodlight Lamps");
}

std::shared_ptr<engine::Mesh> StadiumMeshes::hurdle() {
    MeshBuilder b;
    b.box(Vec3(0.0f, HURDLE_HEIGHT - 0.07f, 0.0f), Vec3(HURDLE_WIDTH, 0.14f, 0.04f));
    for (float x : {-HURDLE_WIDTH * 0.5f + 0.03f, HURDLE_WIDTH * 0.5f - 0.03f}) {
        b.box(Vec3(x, (HURDLE_HEIGHT - 0.14f) * 0.5f, 0.0f), Vec3(0.05f, HURDLE_HEIGHT - 0.14f, 0.05f));
        b.box(Vec3(x, 0.03f, -0.7f), Vec3(0.06f, 0.06f, 1.4f));
    }
    return b.build("Hurdle");
}

std::shared_ptr<engine::Texture> StadiumMeshes::hurdleTexture() {
    return PatternTextures::make("Hurdle Bands", [](float u, float) {
        return int(u * 5.0f) % 2 ? Color(0.08f, 0.08f, 0.08f) : engine::COLOR_WHITE;
    });
}

std::shared_ptr<engine::Mesh> StadiumMeshes::startingBlock() {
    MeshBuilder b;
    b.box(Vec3(0.0f, -0.11f, 0.0f), Vec3(0.16f, 0.08f, 1.36f));
    // Pedals slanted back towards the runner's heels, the left one further back.
    const Vec3 pedals[2] = {Vec3(0.2f, -0.02f, 0.12f), Vec3(-0.2f, -0.02f, -0.22f)};
    for (const Vec3& p : pedals) {
        b.setTransform(glm::rotate(glm::translate(engine::Mat4(1.0f), p), -50.0f * engine::DEG2RAD, Vec3(1, 0, 0)));
        b.box(Vec3(0.0f), Vec3(0.26f, 0.3f, 0.05f));
        b.setTransform(engine::Mat4(1.0f));
        b.box(p + Vec3(p.x > 0 ? -0.1f : 0.1f, -0.06f, 0.0f), Vec3(0.08f, 0.1f, 0.12f));
    }
    return b.build("Starting Block");
}

std::shared_ptr<engine::Mesh> StadiumMeshes::finishClock() {
    MeshBuilder b;
    b.box(Vec3(0.0f, 1.5f, 0.0f), Vec3(0.3f, 3.0f, 0.3f));
    b.box(Vec3(0.0f, 3.6f, 0.1f), Vec3(3.0f, 1.3f, 0.4f));
    return b.build("Finish Clock");
}

}  // namespace game
