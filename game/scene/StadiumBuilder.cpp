/*
 * Assembles the stadium under one root object: track and ground, two facing stands with a cheering
 * crowd, a big screen, floodlights and rows of hurdles that start inactive. The build method sets
 * the root and centre first, because the part builders hang their objects on the one and place
 * them by the other, and each adds its handles to the same Stadium. A world that is not drawn
 * still gets its cheering figures, but no surface patterns and no crowd meshes.
 */
#include "game/scene/StadiumBuilder.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/assets/MeshBuilder.h"
#include "game/assets/PatternTextures.h"
#include "game/assets/SpectatorRig.h"
#include "game/assets/StadiumMeshes.h"
#include "game/assets/TrackMeshes.h"
#include "game/race/RaceManager.h"
#include "game/racer/HurdleController.h"
#include "game/racer/SpectatorController.h"
#include "game/scene/CrowdSight.h"
#include "game/scene/SkinnedBatch.h"
#include "game/model/TrackGeometry.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vec3;

namespace {

// Hurdle distances are given in metres and scaled by this into world units.
constexpr float U = TrackGeometry::UNITS_PER_METRE;

// Makes a new material on each call, so objects that should share one must be handed the same
// pointer. A null texture leaves plain colour.
std::shared_ptr<Material> material(const std::string& name, const Color& c,
                                   std::shared_ptr<engine::Texture> texture = nullptr) {
    auto m = std::make_shared<Material>(name);
    m->setColor(c);
    m->setMainTexture(std::move(texture));
    return m;
}

GameObject* meshObject(engine::World& w, const std::string& name, GameObject* parent,
                       std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<Material> mat) {
    GameObject* o = w.createObject(name, parent);
    auto* r = o->addComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->setMaterial(std::move(mat));
    return o;
}

// Ground-level paint and turf: nothing lies under them to shadow, and leaving them out
// of the shadow pass spares filling the whole shadow map.
GameObject* groundObject(engine::World& w, const std::string& name, GameObject* parent,
                         std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<Material> mat, int layer = 0) {
    GameObject* o = meshObject(w, name, parent, std::move(mesh), std::move(mat));
    auto* r = o->getComponent<engine::MeshRenderer>();
    r->castShadows = false;
    r->layer = layer;
    return o;
}

// A fine ground part in three pieces along the track under an object named `name`, each on
// the fine paint layer and drawn only near the camera.
GameObject* finePaint(engine::World& w, const std::string& name, GameObject* parent, const engine::Mesh& mesh,
                      const std::shared_ptr<Material>& mat) {
    GameObject* o = w.createObject(name, parent);
    // Two cuts, at the centres of the curves, part the bends from the straights so that the draw
    // distance can drop them separately.
    std::vector<engine::Mesh> pieces =
        mesh.splitAlongZ({TrackGeometry::curve2Centre().z, TrackGeometry::curve1Centre().z});
    // Paired with the pieces by index, so the names must keep the order splitAlongZ returns and
    // cover as many pieces as the cuts can give.
    const char* names[] = {"Curve 2", "Straights", "Curve 1"};
    for (size_t k = 0; k < pieces.size(); ++k) {
        GameObject* piece = groundObject(w, names[k], o, std::make_shared<engine::Mesh>(std::move(pieces[k])), mat,
                                         StadiumBuilder::FINE_PAINT_LAYER);
        piece->getComponent<engine::MeshRenderer>()->drawDistance = StadiumBuilder::FINE_PAINT_DISTANCE;
    }
    return o;
}

// Surface patterns are only seen: a world nothing draws gets the same materials without them.
std::shared_ptr<engine::Texture> seen(const engine::World& w, std::shared_ptr<engine::Texture> (*make)()) {
    // Takes a function rather than a finished texture, so an undrawn world never pays for making
    // one.
    return w.isDrawn() ? make() : nullptr;
}

// Mixes the bits of a running number so that neighbours in the crowd do not step through the
// variants in order. It is a fixed function, not a random draw: the same id gets the same look on
// every run, and 1 becomes 0x7febcafb.
uint32_t scramble(uint32_t i) {
    i ^= i >> 16;
    i *= 0x7feb352du;
    i ^= i >> 15;
    return i;
}

}  // namespace

StadiumBuilder::Stadium StadiumBuilder::build(engine::World& world) {
    Stadium s;
    s.root = world.createObject("Stadium");
    // Midway between the two curve centres. Must be set before the calls below, which place the
    // grass, stands, screen camera and floodlights by it.
    s.centre = (TrackGeometry::curve1Centre() + TrackGeometry::curve2Centre()) * 0.5f;
    buildTrack(world, s);
    buildStand(world, s, true);
    buildStand(world, s, false);
    buildBigScreen(world, s);
    buildFloodlights(world, s);

    s.hurdles = world.createObject("Hurdles 100m", s.root);
    // The whole set hangs on this one object, so switching it on or off shows or hides all lanes
    // together.
    s.hurdles->setActive(false);
    auto hurdleMat = material("Hurdle", engine::COLOR_WHITE, seen(world, StadiumMeshes::hurdleTexture));
    // Lanes count from 1, and all rows share one material.
    for (int lane = 1; lane <= TrackGeometry::LANES; ++lane) hurdleRow(world, s.hurdles, lane, hurdleMat);
    return s;
}

void StadiumBuilder::buildTrack(engine::World& world, Stadium& s) {
    GameObject* track = world.createObject("Track Surface", s.root);
    // Falls back to white if the hex text does not parse. The material is kept in the Stadium so
    // that callers can reach it after the build.
    s.trackMaterial = material("Track", Color::fromHex("#b5442f").value_or(engine::COLOR_WHITE),
                               seen(world, [] { return PatternTextures::grain("Track Grain", 0.82f); }));
    groundObject(world, "Running Surface", track, TrackMeshes::surface(), s.trackMaterial);
    auto paint = material("Track Paint", Color(0.96f, 0.96f, 0.96f));
    finePaint(world, "Lane Lines", track, *TrackMeshes::laneLines(), paint);
    groundObject(world, "Markings", track, TrackMeshes::markings(), paint);
    // One cut-out quad a number: the glyphs' cells as painted bars cost several times the triangles.
    auto numberPaint = material("Lane Number Paint", paint->color(), seen(world, TrackMeshes::numberGlyphs));
    numberPaint->setFloat(Material::PROP_MODE, 1.0f);
    groundObject(world, "Lane Numbers", track, TrackMeshes::laneNumbers(), numberPaint);
    // A tenth of a unit high, the kerb would throw a shadow about one shadow-map texel wide.
    finePaint(world, "Kerb", track, *TrackMeshes::kerb(), material("Kerb", Color(0.82f, 0.82f, 0.8f)));
    groundObject(world, "Infield", track, TrackMeshes::infield(),
               material("Infield Grass", Color(0.3f, 0.58f, 0.24f), seen(world, [] { return PatternTextures::stripes("Mown Stripes", 1, 0.86f); })));

    MeshBuilder ground;
    // Half the side of the grass sheet: 1040 units across with 80 texture repeats gives one repeat
    // every 13 units.
    const float half = 520.0f;
    // Sunk slightly below the centre's height so that the sheet does not fight for depth with
    // ground lying at that height.
    const Vec3 c = s.centre + Vec3(0.0f, -0.03f, 0.0f);
    ground.quad(c + Vec3(-half, 0, -half), c + Vec3(half, 0, -half), c + Vec3(half, 0, half), c + Vec3(-half, 0, half),
                Vec3(0, 1, 0), {0, 0}, {80, 0}, {80, 80}, {0, 80});
    groundObject(world, "Grass", track, ground.build("Grass"),
               material("Grass", Color(0.24f, 0.47f, 0.2f), seen(world, [] { return PatternTextures::grain("Grass Grain", 0.75f); })));

    GameObject* clock = meshObject(world, "Finish Clock", track, StadiumMeshes::finishClock(),
                                   material("Finish Clock", Color(0.12f, 0.12f, 0.14f)));
    // Five units outside lane 8's radius, level with the finish line; the rotation below points
    // its forward back across the lanes.
    clock->transform().setPosition(Vec3(TrackGeometry::laneRadius(8) + 5.0f, 0.0f, TrackGeometry::finishZ()));
    clock->transform().setRotation(engine::quatLookRotation(Vec3(-1.0f, 0.0f, 0.0f)));
}

// Places the figures first and merges their meshes last, since SkinnedBatch binds the pieces to
// wherever their bones stand at that moment. Moving or turning the stand must therefore come
// before the merge, or be done through the stand's own transform afterwards.
void StadiumBuilder::buildStand(engine::World& world, Stadium& s, bool east) {
    GameObject* stand = world.createObject(east ? "East Stand" : "West Stand", s.root);
    // Stand space: x away from the track, so the west stand is the east one turned round.
    stand->transform().setPosition(Vec3(east ? STAND_X : -STAND_X, 0.0f, s.centre.z));
    stand->transform().setRotation(engine::quatFromEuler(Vec3(0.0f, east ? 0.0f : 180.0f, 0.0f)));
    meshObject(world, "Tiers", stand, StadiumMeshes::standTiers(STAND_LENGTH), material("Concrete", Color(0.7f, 0.7f, 0.68f)));
    meshObject(world, "Seats", stand, StadiumMeshes::standSeats(STAND_LENGTH),
               material("Crowd", engine::COLOR_WHITE, seen(world, StadiumMeshes::crowdTexture)));
    meshObject(world, "Roof", stand, StadiumMeshes::standRoof(STAND_LENGTH), material("Roof", Color(0.86f, 0.87f, 0.9f)));

    // A few figures per row stand and cheer in front of the seated crowd. Their meshes
    // are only made for a world that is drawn; the figures themselves cheer either way
    // (their draws come from the world's random source).
    const bool drawn = world.isDrawn();
    const int variants = StadiumMeshes::SHIRTS * StadiumMeshes::SKINS;
    std::vector<std::shared_ptr<engine::Mesh>> bodies, arms, farBodies, farArms;
    // Shirts run fastest: v = shirt + skin * SHIRTS, the order the lookups below rely on. In an
    // undrawn world the lists stay empty, so every use of them has to be guarded by `drawn`.
    for (int v = 0; drawn && v < variants; ++v) {
        const int shirt = v % StadiumMeshes::SHIRTS, skin = v / StadiumMeshes::SHIRTS;
        bodies.push_back(StadiumMeshes::spectatorBody(shirt, skin));
        arms.push_back(StadiumMeshes::spectatorArm(shirt, skin));
        farBodies.push_back(StadiumMeshes::spectatorBodyFar(shirt, skin));
        farArms.push_back(StadiumMeshes::spectatorArmFar(shirt));
    }
    const float spacing = STAND_LENGTH / float(FIGURES_PER_ROW);
    // Batched by place along the stand (both rows of a stretch together), so a view that
    // sees part of the stand culls the batches of the rest.
    struct Piece {
        GameObject* bone;
        std::shared_ptr<engine::Mesh> mesh, far;
    };
    // One bucket for each place along the stand, filled by all rows; reading them out in turn
    // later keeps neighbours together in a batch.
    std::vector<std::vector<Piece>> columns(FIGURES_PER_ROW);
    for (int row = 0; row < FIGURE_ROWS; ++row)
        for (int i = 0; i < FIGURES_PER_ROW; ++i) {
            // Distinct for every figure while a row holds at most 100 and a stand at most 10 rows:
            // place 5 of row 1 is 105 in the east and 1105 in the west.
            const uint32_t id = uint32_t((east ? 0 : 1000) + row * 100 + i);
            const int v = int(scramble(id) % uint32_t(variants));
            // Odd rows shift by half a spacing so that figures stand in the gaps of the row
            // before. The first one is half a spacing from the stand's end in row 0 and a whole
            // one in row 1, whose last figure lands exactly on the far end.
            const float along = -STAND_LENGTH * 0.5f + spacing * (float(i) + (row % 2 ? 1.0f : 0.5f));
            GameObject* fan = world.createObject("Spectator", stand);
            // Figure rows take every other tier: row 0 stands on tier 0, row 1 on tier 2.
            fan->transform().setLocalPosition(StadiumMeshes::tierSeat(row * 2, along));
            // A local turn, so the west stand's 180 degrees carries its figures round to face the
            // opposite way from the east ones.
            fan->transform().setLocalRotation(engine::quatFromEuler(Vec3(0.0f, 270.0f, 0.0f)));
            auto* animator = fan->addComponent<engine::Animator>();
            animator->rig = SpectatorRig::shared();
            // Works with the CrowdSight set up below, which watches the batches these figures are
            // drawn by.
            animator->setOnlyWhenDrawn(true);
            auto* cheer = fan->addComponent<SpectatorController>();
            cheer->animator = animator;
            GameObject* body = world.createObject(SpectatorRig::BODY, fan);
            // The body object carries no renderer of its own; it only serves as a bone for the
            // merged mesh.
            if (drawn) columns[size_t(i)].push_back({body, bodies[size_t(v)], farBodies[size_t(v)]});
            for (bool right : {true, false}) {
                // Arms hang on the body, so they go along with its movement and need only their
                // own swing. Both sides use the same arm mesh, set at mirrored shoulders.
                GameObject* arm = world.createObject(right ? SpectatorRig::ARM_RIGHT : SpectatorRig::ARM_LEFT, body);
                arm->transform().setLocalPosition(
                    Vec3(right ? StadiumMeshes::SHOULDER_X : -StadiumMeshes::SHOULDER_X, StadiumMeshes::SHOULDER_Y, 0.0f));
                if (drawn) columns[size_t(i)].push_back({arm, arms[size_t(v)], farArms[size_t(v)]});
            }
            // Recorded in drawn and undrawn worlds alike, the east stand's figures before the
            // west's.
            s.spectators.push_back(cheer);
        }
    // The figures' bodies and arms are bones of a few batched meshes: one draw per batch
    // rather than three per figure. The margin covers a jump with both arms raised.
    if (!drawn) return;
    // Pieces go in column by column, as batches are cut in the order added. A figure brings three
    // bones, its body and two arms, so a batch holds about a third of CROWD_BATCH_BONES figures.
    SkinnedBatch crowd;
    for (const auto& column : columns)
        for (const Piece& p : column) crowd.add(p.bone, p.mesh, p.far);
    auto atlas = material("Spectators", engine::COLOR_WHITE, StadiumMeshes::spectatorAtlas());
    // The figures are closed shapes: their back faces never show.
    atlas->setInt(Material::PROP_CULL, int(engine::CullFace::Back));
    // Figures no camera sees are not posed; one sight for both stands.
    auto* sight = s.root->getComponent<CrowdSight>();
    // The first stand adds it to the root and the second finds it there, so batches from both end
    // up in one watcher.
    if (!sight) sight = s.root->addComponent<CrowdSight>();
    for (GameObject* batch : crowd.build(world, stand, "Spectator Figures", atlas, SpectatorRig::JUMP_HEIGHT + 1.0f,
                                         CROWD_BATCH_BONES, CROWD_FAR_DISTANCE)) {
        auto* r = batch->getComponent<engine::SkinnedMeshRenderer>();
        r->layer = CROWD_LAYER;
        sight->watch(r);
    }
}

void StadiumBuilder::buildBigScreen(engine::World& world, Stadium& s) {
    constexpr float WIDTH = 32.0f, HEIGHT = 18.0f, CENTRE_Y = 24.0f;
    // Beyond curve 1, at the end of the finishing straight, turned to face down it.
    const Vec3 at(56.0f, CENTRE_Y, 112.0f);
    // From the screen towards a point on lane 4's radius, 60 units short of the finish line in z.
    // Both heights are zero, which keeps the screen upright instead of tilting it down.
    const Vec3 faces = Vec3(TrackGeometry::laneRadius(4), 0.0f, TrackGeometry::finishZ() - 60.0f) - Vec3(at.x, 0.0f, at.z);
    GameObject* holder = world.createObject("Big Screen", s.root);
    holder->transform().setPosition(at);
    holder->transform().setRotation(engine::quatLookRotation(engine::vecNormalized(faces)));
    meshObject(world, "Frame", holder, StadiumMeshes::bigScreenFrame(WIDTH, HEIGHT, CENTRE_Y),
               material("Big Screen Frame", Color(0.16f, 0.16f, 0.18f)));
    // Unlit, so stadium lighting does not shade the picture. The material is kept in the Stadium
    // because the picture itself is supplied from elsewhere.
    s.bigScreenMaterial = std::make_shared<Material>("Big Screen", engine::Shader::opaque("Unlit/Texture"));
    // White: the colour multiplies the delayed picture, which shows as it was filmed.
    s.bigScreenMaterial->setColor(engine::COLOR_WHITE);
    s.bigScreen = meshObject(world, "Picture", holder, StadiumMeshes::screenQuad(WIDTH, HEIGHT), s.bigScreenMaterial);
    // Viewpoint for filming the picture: 14 units beyond the east stand's position, 30 high and 25
    // along z from the centre.
    s.bigScreenCameraPosition = Vec3(STAND_X + 14.0f, 30.0f, s.centre.z + 25.0f);
}

void StadiumBuilder::buildFloodlights(engine::World& world, Stadium& s) {
    constexpr float HEIGHT = 42.0f;
    // Meshes and materials are made once here and shared by all four towers.
    auto tower = StadiumMeshes::floodlightTower(HEIGHT);
    auto lamps = StadiumMeshes::floodlightLamps(HEIGHT);
    auto steel = material("Floodlight Steel", Color(0.55f, 0.57f, 0.6f));
    auto lampLight = std::make_shared<Material>("Floodlight Lamps", engine::Shader::opaque("Unlit/Color"));
    lampLight->setColor(Color(1.0f, 0.97f, 0.86f));
    // The towers stand 24 units further out than the stands' positions; mirroring x gives the pair
    // on the west side.
    const float x = STAND_X + 24.0f, zNorth = 30.0f, zSouth = TrackGeometry::curve2Centre().z - 30.0f;
    const Vec3 corners[4] = {Vec3(x, 0, zNorth), Vec3(-x, 0, zNorth), Vec3(x, 0, zSouth), Vec3(-x, 0, zSouth)};
    for (const Vec3& c : corners) {
        GameObject* t = meshObject(world, "Floodlight", s.root, tower, steel);
        t->transform().setPosition(c);
        const Vec3 toCentre = s.centre - c;
        // The height is dropped from the direction so that the tower turns towards the centre
        // without leaning.
        t->transform().setRotation(engine::quatLookRotation(engine::vecNormalized(Vec3(toCentre.x, 0.0f, toCentre.z))));
        // A child of the tower, so the lamps take on its place and turn; they are separate because
        // they use an unlit material.
        meshObject(world, "Lamps", t, lamps, lampLight);
        s.floodlights.push_back(t);
    }
}

GameObject* StadiumBuilder::makeHurdle(engine::World& world, GameObject* parent, std::shared_ptr<Material> mat) {
    // Built on the first call and kept for the life of the program, so all hurdles in all worlds
    // share this mesh and it must not be changed through one of them.
    static const std::shared_ptr<engine::Mesh> mesh = StadiumMeshes::hurdle();
    GameObject* h = meshObject(world, "Hurdle", parent, mesh, std::move(mat));
    h->setTag("Hurdle");
    auto box = [&](const Vec3& centre, const Vec3& size) {
        auto* b = h->addComponent<engine::BoxCollider>();
        b->center = centre;
        b->size = size;
        return b;
    };
    constexpr float H = StadiumMeshes::HURDLE_HEIGHT, W = StadiumMeshes::HURDLE_WIDTH;
    auto* hc = h->addComponent<HurdleController>();
    // The bar is 0.14 high and centred 0.07 below H, so its top lies exactly at the hurdle's
    // height.
    hc->barCollider = box(Vec3(0.0f, H - 0.07f, 0.0f), Vec3(W, 0.14f, 0.04f));
    // Posts run from the ground to H - 0.14, where the bar's underside begins, so the boxes meet
    // without overlapping. Centred 0.03 in from the edge and 0.05 wide, a post ends 0.005 inside
    // the bar's end.
    hc->stickCollider_right = box(Vec3(W * 0.5f - 0.03f, (H - 0.14f) * 0.5f, 0.0f), Vec3(0.05f, H - 0.14f, 0.05f));
    hc->stickCollider_left = box(Vec3(-W * 0.5f + 0.03f, (H - 0.14f) * 0.5f, 0.0f), Vec3(0.05f, H - 0.14f, 0.05f));
    return h;
}

GameObject* StadiumBuilder::hurdleRow(engine::World& world, GameObject* parent, int lane, std::shared_ptr<Material> mat) {
    GameObject* row = world.createObject("Lane " + std::to_string(lane), parent);
    const LanePoint start = TrackGeometry::eventStart(1, lane);
    for (int i = 0; i < HURDLES_PER_LANE; ++i) {
        GameObject* h = makeHurdle(world, row, mat);
        // Measured from the lane's own start along its forward direction: hurdle 0 stands at
        // FIRST_HURDLE_M, hurdle 2 at that plus twice HURDLE_SPACING_M. These are world positions,
        // so the row object's place does not enter into the sum.
        h->transform().setPosition(start.position + start.forward * ((FIRST_HURDLE_M + HURDLE_SPACING_M * float(i)) * U));
        h->transform().setRotation(engine::quatLookRotation(start.forward));
    }
    return row;
}

// Gives the blocks of all four start lists their look. Calling it again is harmless to the object
// count, as an existing renderer is reused and merely gets the shared mesh and a new material.
void StadiumBuilder::dressStartingBlocks(RaceManager& rm) {
    static const std::shared_ptr<engine::Mesh> mesh = StadiumMeshes::startingBlock();
    auto mat = material("Starting Block", Color(0.25f, 0.26f, 0.3f));
    for (auto* list : {&rm.startingBlocks_60m, &rm.startingBlocks_100m, &rm.startingBlocks_200m, &rm.startingBlocks_400m})
        for (GameObject* block : *list) {
            // The lists may hold empty slots.
            if (!block) continue;
            auto* r = block->getComponent<engine::MeshRenderer>();
            if (!r) r = block->addComponent<engine::MeshRenderer>();
            r->mesh = mesh;
            r->setMaterial(mat);
        }
}

}  // namespace game
