// The 3D pass drawn off-screen: materials, blending, queues, depth, layers, light,
// shadows, fog, sky and render targets, each against a small scene that shows the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using engine::Color;
using engine::Material;
using engine::Vec3;
using rendertest::near;

namespace {

const Color BACK(0.1f, 0.1f, 0.1f);
const Color RED(0.9f, 0.1f, 0.1f);
const Color BLUE(0.1f, 0.2f, 0.9f);

class SceneRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
        world = std::make_unique<engine::World>();
        // Full ambient, no light: flat colours that the checks can compare exactly.
        engine::RenderSettings& rs = engine::RenderSettings::of(*world);
        rs.ambientColor = Color(1.0f, 1.0f, 1.0f);
        rs.ambientIntensity = 1.0f / 0.55f;  // the top of a box sees the full ambient only from above
        camera = rendertest::mainCamera(*world, Vec3(0, 0, -10), Vec3(0, 0, 0), BACK)->getComponent<engine::Camera>();
    }
    std::shared_ptr<Material> unlit(const Color& c) {
        auto m = std::make_shared<Material>("Flat", engine::Shader("Unlit/Color"));
        m->setColor(c);
        return m;
    }
    std::shared_ptr<Material> transparent(const Color& c, int queue = engine::Shader::RENDER_QUEUE_TRANSPARENT) {
        auto m = unlit(c);
        m->setFloat(Material::PROP_MODE, 2.0f);
        m->setInt(Material::PROP_SRC_BLEND, int(engine::BlendFactor::SrcAlpha));
        m->setInt(Material::PROP_DST_BLEND, int(engine::BlendFactor::OneMinusSrcAlpha));
        m->setInt(Material::PROP_ZWRITE, 0);
        m->setRenderQueue(queue);
        return m;
    }
    rendertest::Picture shot(const std::string& name) { return rendertest::draw(*world, 160, 90, name); }
    std::unique_ptr<engine::World> world;
    engine::Camera* camera = nullptr;
};

TEST_F(SceneRender, OpaqueBoxCoversTheCentreAndTheClearColourTheRest) {
    rendertest::box(*world, Vec3(0), Vec3(2), unlit(RED));
    auto p = shot("opaque");
    EXPECT_TRUE(near(p.at(80, 45), RED, 0.02f));
    EXPECT_TRUE(near(p.at(3, 3), BACK, 0.02f));
}

TEST_F(SceneRender, NearerSurfaceWinsWhateverTheDrawOrder) {
    rendertest::box(*world, Vec3(0, 0, -2), Vec3(1), unlit(RED), "Near");  // created first, nearer
    rendertest::box(*world, Vec3(0, 0, 2), Vec3(4), unlit(BLUE), "Far");
    auto p = shot("depth");
    EXPECT_TRUE(near(p.at(80, 45), RED, 0.02f));
    EXPECT_TRUE(near(p.at(80, 35), BLUE, 0.02f)) << "the far box shows around the near one";
}

TEST_F(SceneRender, TransparentSurfaceBlendsOverWhatIsBehind) {
    rendertest::box(*world, Vec3(0, 0, 2), Vec3(6), unlit(RED), "Wall");
    // One pane (surfaces are two-sided, so a closed box would blend twice).
    rendertest::groundPlane(*world, Vec3(0, 0, -2), 1.0f, transparent(Color(0.1f, 0.2f, 0.9f, 0.5f)), "Glass")
        ->transform()
        .setRotation(engine::quatFromEuler(Vec3(-90, 0, 0)));
    auto p = shot("blend");
    const Color mix((0.9f + 0.1f) * 0.5f, (0.1f + 0.2f) * 0.5f, (0.1f + 0.9f) * 0.5f);
    EXPECT_TRUE(near(p.at(80, 45), mix, 0.03f)) << p.at(80, 45).toHex();
}

TEST_F(SceneRender, TransparentQueuesDrawInQueueOrder) {
    // Both half-transparent at the same place: the higher queue is drawn last, so its colour dominates.
    rendertest::box(*world, Vec3(0, 0, 0), Vec3(2), transparent(Color(0.9f, 0.1f, 0.1f, 0.5f), 3001), "Late");
    rendertest::box(*world, Vec3(0, 0, 0), Vec3(2), transparent(Color(0.1f, 0.2f, 0.9f, 0.5f), 3000), "Early");
    auto p = shot("queues");
    const Color c = p.at(80, 45);
    EXPECT_GT(c.r, c.b) << c.toHex();
}

TEST_F(SceneRender, DrawOnTopShaderShowsThroughANearerWall) {
    rendertest::box(*world, Vec3(0, 0, -3), Vec3(6), unlit(RED), "Wall");
    auto onTop = std::make_shared<Material>("Marker", engine::Shader("Unlit/OnTop", 3100, true));
    onTop->setColor(BLUE);
    rendertest::box(*world, Vec3(0, 0, 2), Vec3(1), onTop, "Marker");
    auto p = shot("ontop");
    EXPECT_TRUE(near(p.at(80, 45), BLUE, 0.02f)) << p.at(80, 45).toHex();
}

TEST_F(SceneRender, CutOutDiscardsTexelsBelowTheThreshold) {
    auto tex = std::make_shared<engine::Texture>("Half", 2, 1, Color(1, 1, 1, 1));
    tex->setPixel(0, 0, Color(1, 1, 1, 0));  // left half clear
    auto m = unlit(RED);
    m->setMainTexture(tex);
    m->setFloat(Material::PROP_MODE, 1.0f);
    rendertest::groundPlane(*world, Vec3(0), 3.0f, m)->transform().setRotation(
        engine::quatFromEuler(Vec3(-90, 0, 0)));
    auto p = shot("cutout");
    EXPECT_TRUE(near(p.at(60, 45), BACK, 0.03f) != near(p.at(100, 45), BACK, 0.03f))
        << "one half is cut away, the other drawn";
}

TEST_F(SceneRender, CameraSeesOnlyTheLayersOfItsMask) {
    engine::GameObject* b = rendertest::box(*world, Vec3(0), Vec3(2), unlit(RED));
    b->getComponent<engine::MeshRenderer>()->layer = 5;
    camera->cullingMask = ~(1u << 5);
    EXPECT_TRUE(near(shot("layers").at(80, 45), BACK, 0.02f));
}

// A renderer is drawn only while the nearest of its bounds is within its draw distance: a
// wide, shallow box across the view 19 units off, whose bounding sphere takes in the camera.
TEST_F(SceneRender, DrawDistanceLeavesOutWhatLiesWhollyBeyondIt) {
    engine::GameObject* b = rendertest::box(*world, Vec3(0, 0, 10), Vec3(40, 1, 2), unlit(RED));
    auto* r = b->getComponent<engine::MeshRenderer>();
    struct Case {
        float drawDistance;
        bool drawn;
    };
    for (const Case& c : {Case{0.0f, true}, Case{25.0f, true}, Case{19.5f, true}, Case{18.5f, false}, Case{5.0f, false}}) {
        r->drawDistance = c.drawDistance;
        EXPECT_TRUE(near(shot("drawdistance").at(80, 45), c.drawn ? RED : BACK, 0.02f)) << c.drawDistance;
    }
}

TEST_F(SceneRender, DirectionalLightBrightensFacesThatFaceIt) {
    engine::RenderSettings::of(*world).ambientColor = Color(0.1f, 0.1f, 0.1f);
    engine::RenderSettings::of(*world).ambientIntensity = 1.0f;
    rendertest::box(*world, Vec3(0), Vec3(3), rendertest::flatMaterial(Color(1, 1, 1)));
    engine::GameObject* light = rendertest::sun(*world, Vec3(0, 0, 1), 1.0f);  // onto the face we see
    const Color lit = shot("light_front").at(80, 45);
    light->transform().setRotation(engine::quatLookRotation(Vec3(0, 0, -1)));  // from behind the box
    const Color dark = shot("light_back").at(80, 45);
    EXPECT_GT(lit.r, dark.r + 0.5f) << lit.toHex() << " vs " << dark.toHex();
}

TEST_F(SceneRender, ShadowFallsOnTheGroundOnTheFarSideOfABox) {
    engine::RenderSettings::of(*world).ambientColor = Color(0.2f, 0.2f, 0.2f);
    engine::RenderSettings::of(*world).ambientIntensity = 1.0f;
    camera->transform().setPosition(Vec3(0, 12, -6));
    camera->transform().lookAt(Vec3(0, 0, 0));
    rendertest::groundPlane(*world, Vec3(0), 20.0f, rendertest::flatMaterial(Color(1, 1, 1)));
    rendertest::box(*world, Vec3(-3, 1, 0), Vec3(2), rendertest::flatMaterial(Color(1, 1, 1)));
    rendertest::sun(*world, Vec3(1, -1, 0), 1.0f);  // travels +x: the shadow falls at x in (-2, 0)
    auto p = rendertest::draw(*world, 320, 180, "shadow");
    const Color shaded = rendertest::atWorld(p, *camera, Vec3(-1, 0, 0));
    const Color free = rendertest::atWorld(p, *camera, Vec3(3, 0, 0));
    const Color before = rendertest::atWorld(p, *camera, Vec3(-6, 0, 0));
    EXPECT_GT(free.r, shaded.r + 0.25f) << free.toHex() << " vs " << shaded.toHex();
    EXPECT_GT(before.r, shaded.r + 0.25f) << "the lit side of the box casts nothing";
}

// A light with a shadow interval of 2 has its map drawn every other frame while the camera
// holds (nearly) still: the frame between still shows the shadow, a moved caster's shadow
// follows by the next redraw, and a camera that jumps gets a fresh map at once.
TEST_F(SceneRender, ShadowMapRedrawnAtItsIntervalAndWheneverTheCameraJumps) {
    engine::RenderSettings::of(*world).ambientColor = Color(0.2f, 0.2f, 0.2f);
    engine::RenderSettings::of(*world).ambientIntensity = 1.0f;
    camera->transform().setPosition(Vec3(0, 12, -6));
    camera->transform().lookAt(Vec3(0, 0, 0));
    rendertest::groundPlane(*world, Vec3(0), 20.0f, rendertest::flatMaterial(Color(1, 1, 1)));
    engine::GameObject* box = rendertest::box(*world, Vec3(-3, 1, 0), Vec3(2), rendertest::flatMaterial(Color(1, 1, 1)));
    auto* light = rendertest::sun(*world, Vec3(1, -1, 0), 1.0f)->getComponent<engine::Light>();
    light->setShadowInterval(2);
    auto shadowDrawn = [] { return rendertest::renderer()->stats().shadowTriangles > 0; };
    auto shadedAt = [&](const rendertest::Picture& p, float x) {  // against lit ground at x = -7
        return rendertest::atWorld(p, *camera, Vec3(x, 0, 0)).r + 0.25f <
               rendertest::atWorld(p, *camera, Vec3(-7, 0, 0)).r;
    };
    // Frames alternate between drawing the map and using the last one; both show the shadow.
    std::vector<bool> drawn;
    for (int f = 0; f < 4; ++f) {
        const auto p = rendertest::draw(*world, 320, 180, "shadowinterval");
        drawn.push_back(shadowDrawn());
        EXPECT_TRUE(shadedAt(p, -1.0f)) << "frame " << f;
    }
    EXPECT_EQ(drawn[0] + drawn[1] + drawn[2] + drawn[3], 2);
    EXPECT_NE(drawn[0], drawn[1]);
    EXPECT_NE(drawn[2], drawn[3]);
    // The caster moves; within two frames its shadow is where it now falls.
    box->transform().setPosition(Vec3(1, 1, 0));  // its shadow now falls at x in (2, 4)
    rendertest::Picture p = rendertest::draw(*world, 320, 180, "shadowinterval");
    if (!shadowDrawn()) p = rendertest::draw(*world, 320, 180, "shadowinterval");
    EXPECT_TRUE(shadedAt(p, 3.0f)) << "the shadow moved with the box";
    EXPECT_FALSE(shadedAt(p, -1.0f)) << "none left where the box stood";
    // Right after a redraw the camera jumps: the next frame draws the map again.
    if (!shadowDrawn()) rendertest::draw(*world, 320, 180, "shadowinterval");
    ASSERT_TRUE(shadowDrawn());
    camera->transform().setPosition(Vec3(0, 12, -4));
    camera->transform().lookAt(Vec3(0, 0, 0));
    rendertest::draw(*world, 320, 180, "shadowinterval");
    EXPECT_TRUE(shadowDrawn()) << "a camera two units away gets a fresh map";
    // With the default interval every frame draws the map.
    light->setShadowInterval(1);
    for (int f = 0; f < 3; ++f) {
        rendertest::draw(*world, 320, 180, "shadowinterval");
        EXPECT_TRUE(shadowDrawn()) << f;
    }
}

// The shadow pass leaves out casters whose shadows cannot reach the view, but not one
// that stands behind the camera and throws a long shadow into it.
TEST_F(SceneRender, CasterOutsideTheViewStillShadowsWhatItSees) {
    engine::RenderSettings::of(*world).ambientColor = Color(0.2f, 0.2f, 0.2f);
    engine::RenderSettings::of(*world).ambientIntensity = 1.0f;
    camera->transform().setPosition(Vec3(0, 12, -6));
    camera->transform().lookAt(Vec3(0, 0, 0));
    rendertest::groundPlane(*world, Vec3(0), 30.0f, rendertest::flatMaterial(Color(1, 1, 1)));
    // Both behind the camera; the light travels down and away from them, towards the view,
    // and takes the shadow of the high one onto the ground at z in (-5, -1).
    rendertest::box(*world, Vec3(0, 15, -18), Vec3(2), rendertest::flatMaterial(Color(1, 1, 1)));
    rendertest::box(*world, Vec3(6, 1, -16), Vec3(2), rendertest::flatMaterial(Color(1, 1, 1)));
    rendertest::sun(*world, Vec3(0, -1, 1), 1.0f);
    auto p = rendertest::draw(*world, 320, 180, "longshadow");
    const Color shaded = rendertest::atWorld(p, *camera, Vec3(0, 0, -3));
    const Color free = rendertest::atWorld(p, *camera, Vec3(4, 0, -3));
    EXPECT_GT(free.r, shaded.r + 0.25f) << free.toHex() << " vs " << shaded.toHex();
    EXPECT_EQ(rendertest::renderer()->stats().shadowCulled, 1) << "the low box's shadow ends behind the camera";
}

TEST_F(SceneRender, FogFadesDistantSurfacesToTheFogColour) {
    engine::RenderSettings& rs = engine::RenderSettings::of(*world);
    rs.fog = true;
    rs.fogColor = Color(0.0f, 1.0f, 0.0f);
    rs.fogDensity = 0.05f;
    rendertest::box(*world, Vec3(0, 0, 90), Vec3(40), unlit(RED));
    const Color c = shot("fog").at(80, 45);
    EXPECT_GT(c.g, 0.9f) << c.toHex();
    EXPECT_LT(c.r, 0.1f) << c.toHex();
}

TEST_F(SceneRender, SkyClearShowsTheSkyMaterialsColourAboveTheHorizon) {
    camera->clearMode = engine::Camera::ClearMode::Sky;
    auto sky = std::make_shared<Material>("Sky", engine::Shader("Skybox", engine::Shader::RENDER_QUEUE_BACKGROUND));
    sky->setColor(Color(0.2f, 0.4f, 0.9f));
    engine::RenderSettings::of(*world).skyMaterial = sky;
    engine::RenderSettings::of(*world).skyColor = engine::COLOR_WHITE;
    camera->transform().lookAt(Vec3(0, 10, 0));  // straight up
    const Color c = shot("sky").at(80, 45);
    EXPECT_TRUE(near(c, Color(0.2f, 0.4f, 0.9f), 0.05f)) << c.toHex();
}

TEST_F(SceneRender, CameraWithATargetDrawsIntoItAndKeepsACpuCopy) {
    rendertest::box(*world, Vec3(0), Vec3(2), unlit(RED));
    engine::GameObject* o = world->createObject("Screen Camera");
    o->transform().setPosition(Vec3(0, 0, -10));
    auto* cam = o->addComponent<engine::Camera>();
    cam->clearMode = engine::Camera::ClearMode::SolidColor;
    cam->clearColor = Color(0, 1, 0);
    cam->targetTexture = std::make_shared<engine::RenderTarget>("Big Screen", 64, 36);
    auto p = shot("target");
    EXPECT_TRUE(near(p.at(80, 45), RED, 0.02f)) << "the window still shows the main camera";
    ASSERT_EQ(cam->targetTexture->cpuPixels().size(), size_t(64 * 36 * 4));
    engine::Texture t;
    ASSERT_TRUE(cam->targetTexture->copyTo(t));
    EXPECT_TRUE(near(t.getPixel(32, 18), RED, 0.02f)) << "centre of the target";
    EXPECT_TRUE(near(t.getPixel(1, 1), Color(0, 1, 0), 0.02f)) << "its clear colour";
    const uint64_t rev = cam->targetTexture->revision();
    shot("target2");
    EXPECT_GT(cam->targetTexture->revision(), rev) << "refreshed every frame";
}

TEST_F(SceneRender, TargetWithoutReadBackCopiesItsPicturesOnTheGpu) {
    // The target's camera alone sees a red box on green; the main camera sees a square
    // showing a copy of the target's picture, as the big screen shows delayed frames.
    engine::GameObject* b = rendertest::box(*world, Vec3(0, 50, 0), Vec3(2), unlit(RED));
    b->getComponent<engine::MeshRenderer>()->layer = 5;
    camera->cullingMask = ~(1u << 5);
    engine::GameObject* o = world->createObject("Screen Camera");
    o->transform().setPosition(Vec3(0, 50, -10));
    auto* cam = o->addComponent<engine::Camera>();
    cam->clearMode = engine::Camera::ClearMode::SolidColor;
    cam->clearColor = Color(0, 1, 0);
    cam->depth = -1.0f;
    auto target = std::make_shared<engine::RenderTarget>("Big Screen", 64, 36);
    target->cpuReadback = false;
    cam->targetTexture = target;
    auto copy = std::make_shared<engine::Texture>();
    EXPECT_FALSE(target->copyTo(copy)) << "nothing drawn yet";
    auto screen = std::make_shared<Material>("Screen", engine::Shader("Unlit/Texture"));
    screen->setColor(engine::COLOR_WHITE);
    screen->setMainTexture(copy);
    rendertest::groundPlane(*world, Vec3(0), 3.0f, screen)->transform().setRotation(
        engine::quatFromEuler(Vec3(-90, 0, 0)));

    shot("gpu-target1");
    EXPECT_TRUE(target->hasPicture());
    EXPECT_TRUE(target->cpuPixels().empty()) << "no read-back";
    ASSERT_TRUE(target->copyTo(copy));
    EXPECT_TRUE(copy->gpuOnly());
    EXPECT_EQ(copy->width(), 64);
    EXPECT_TRUE(copy->pixels().empty());
    // The copy is made before the target is drawn again, and the square shows it.
    b->getComponent<engine::MeshRenderer>()->setMaterial(unlit(BLUE));
    auto p = shot("gpu-target2");
    EXPECT_TRUE(near(p.at(80, 45), RED, 0.03f)) << "the copied picture's centre: " << p.at(80, 45).toHex();
    EXPECT_TRUE(near(p.at(60, 38), Color(0, 1, 0), 0.03f)) << "its clear colour: " << p.at(60, 38).toHex();
    EXPECT_TRUE(near(p.at(5, 5), BACK, 0.02f)) << "around the square";
    // A later copy takes the later (blue) picture.
    ASSERT_TRUE(target->copyTo(copy));
    EXPECT_TRUE(near(shot("gpu-target3").at(80, 45), BLUE, 0.03f));
}

TEST_F(SceneRender, SkinnedMeshFollowsItsBones) {
    // Two squares facing the camera, the left one bound to one bone, the right one to
    // another; only the second bone moves, straight up.
    auto mesh = std::make_shared<engine::Mesh>();
    for (int side = 0; side < 2; ++side) {
        const float x = side ? 2.5f : -2.5f;
        const auto first = uint32_t(mesh->positions.size());
        mesh->positions.insert(mesh->positions.end(),
                               {Vec3(x - 1, -1, 0), Vec3(x + 1, -1, 0), Vec3(x + 1, 1, 0), Vec3(x - 1, 1, 0)});
        mesh->normals.insert(mesh->normals.end(), 4, Vec3(0, 0, -1));
        engine::BoneWeight w;
        w.index[0] = side;
        mesh->boneWeights.insert(mesh->boneWeights.end(), 4, w);
        mesh->indices.insert(mesh->indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    mesh->bindPoses = {engine::Mat4(1.0f), engine::Mat4(1.0f)};
    engine::GameObject* holder = world->createObject("Skinned");
    engine::GameObject* still = world->createObject("Still Bone", holder);
    engine::GameObject* moving = world->createObject("Moving Bone", holder);
    auto* smr = holder->addComponent<engine::SkinnedMeshRenderer>();
    smr->sharedMesh = mesh;
    smr->bones = {still, moving};
    smr->setMaterial(unlit(RED));
    const Vec3 left(-2.5f, 0, 0), right(2.5f, 0, 0), raised(2.5f, 3, 0);
    auto before = shot("skinned1");
    EXPECT_TRUE(near(rendertest::atWorld(before, *camera, left), RED, 0.02f));
    EXPECT_TRUE(near(rendertest::atWorld(before, *camera, right), RED, 0.02f));
    EXPECT_TRUE(near(rendertest::atWorld(before, *camera, raised), BACK, 0.02f));
    moving->transform().setLocalPosition(Vec3(0, 3, 0));
    auto after = shot("skinned2");
    EXPECT_TRUE(near(rendertest::atWorld(after, *camera, left), RED, 0.02f)) << "the still bone's square stays";
    EXPECT_TRUE(near(rendertest::atWorld(after, *camera, right), BACK, 0.02f)) << "the moved square left its place";
    EXPECT_TRUE(near(rendertest::atWorld(after, *camera, raised), RED, 0.02f)) << "and stands higher";
    // Bounds out of the view skip the draw.
    smr->boundsCentre = Vec3(0, 40, 0);
    smr->boundsRadius = 1.0f;
    EXPECT_TRUE(near(rendertest::atWorld(shot("skinned3"), *camera, left), BACK, 0.02f)) << "culled by its bounds";
}

// A face is a front face when its corners run counter-clockwise on screen; "_Cull" leaves
// out the side it names, in the camera's pass and in the shadow pass.
TEST_F(SceneRender, CullLeavesOutTheSideItNames) {
    // Seen from the camera (at z = -10 looking along +z, x to the right), the first
    // triangle runs counter-clockwise, the second clockwise.
    const std::vector<Vec3> ccw = {Vec3(-1, -1, 0), Vec3(1, -1, 0), Vec3(0, 1, 0)};
    const std::vector<Vec3> cw = {Vec3(-1, -1, 0), Vec3(0, 1, 0), Vec3(1, -1, 0)};
    engine::GameObject* o = world->createObject("Triangle");
    auto* r = o->addComponent<engine::MeshRenderer>();
    struct Case {
        engine::CullFace cull;
        bool ccwShown, cwShown;
    };
    const Case cases[] = {
        {engine::CullFace::Off, true, true},
        {engine::CullFace::Back, true, false},
        {engine::CullFace::Front, false, true},
    };
    int n = 0;
    for (const Case& c : cases)
        for (const bool counter : {true, false}) {
            auto mesh = std::make_shared<engine::Mesh>();
            mesh->positions = counter ? ccw : cw;
            mesh->normals.assign(3, Vec3(0, 0, -1));
            mesh->indices = {0, 1, 2};
            r->mesh = mesh;
            auto m = unlit(RED);
            m->setInt(Material::PROP_CULL, int(c.cull));
            r->setMaterial(m);
            const bool shown = counter ? c.ccwShown : c.cwShown;
            EXPECT_TRUE(near(shot("cull" + std::to_string(++n)).at(80, 50), shown ? RED : BACK, 0.02f))
                << "cull " << int(c.cull) << (counter ? ", counter-clockwise" : ", clockwise");
        }
}

// A culled side casts no shadow: a roof whose underside faces the light (clockwise from
// above) and culls back faces lets the light through; two-sided, it shades the ground.
TEST_F(SceneRender, CulledFacesCastNoShadow) {
    engine::RenderSettings::of(*world).ambientColor = Color(0.2f, 0.2f, 0.2f);
    engine::RenderSettings::of(*world).ambientIntensity = 1.0f;
    camera->transform().setPosition(Vec3(6, 8, -10));
    camera->transform().lookAt(Vec3(0, 0, 0));
    rendertest::groundPlane(*world, Vec3(0), 20.0f, rendertest::flatMaterial(Color(1, 1, 1)));
    rendertest::sun(*world, Vec3(0, -1, 0), 1.0f);  // straight down
    // A square 3 units up whose corners run clockwise seen from above: the light sees its back.
    auto roof = std::make_shared<engine::Mesh>();
    roof->positions = {Vec3(-2, 3, -2), Vec3(-2, 3, 2), Vec3(2, 3, 2), Vec3(2, 3, -2)};
    roof->normals.assign(4, Vec3(0, -1, 0));
    roof->indices = {0, 1, 2, 0, 2, 3};
    auto* r = world->createObject("Roof")->addComponent<engine::MeshRenderer>();
    r->mesh = roof;
    r->receiveShadows = false;
    auto m = rendertest::flatMaterial(Color(1, 1, 1));
    r->setMaterial(m);
    const Vec3 under(0, 0, 0), aside(4, 0, 0);
    const auto twoSided = rendertest::draw(*world, 320, 180, "cullshadow1");
    const float open = rendertest::atWorld(twoSided, *camera, aside).r;
    ASSERT_LT(rendertest::atWorld(twoSided, *camera, under).r, open * 0.6f) << "two-sided, the roof shades the ground";
    m->setInt(Material::PROP_CULL, int(engine::CullFace::Back));
    const auto culled = rendertest::draw(*world, 320, 180, "cullshadow2");
    EXPECT_GT(rendertest::atWorld(culled, *camera, under).r, open * 0.9f) << "its culled side lets the light through";
}

// A skinned mesh with a lighter shadow form: the camera shows the mesh, the shadow falls
// from the form, and the form follows the bones as the mesh does.
TEST_F(SceneRender, SkinnedShadowMeshCastsInPlaceOfTheShownMeshAndFollowsTheBones) {
    engine::RenderSettings::of(*world).ambientColor = Color(0.2f, 0.2f, 0.2f);
    engine::RenderSettings::of(*world).ambientIntensity = 1.0f;
    camera->transform().setPosition(Vec3(0, 12, -6));
    camera->transform().lookAt(Vec3(0, 0, 0));
    rendertest::groundPlane(*world, Vec3(0), 20.0f, rendertest::flatMaterial(Color(1, 1, 1)))
        ->getComponent<engine::MeshRenderer>()
        ->castShadows = false;
    rendertest::sun(*world, Vec3(1, -1, 0), 1.0f);  // travels +x: a plate 2 up shades the ground 2 further on
    // Level squares two units up on one bone: the shown one over z = -3, the shadow form over z = +3.
    auto plate = [](float z) {
        auto m = std::make_shared<engine::Mesh>();
        m->positions = {Vec3(-4, 2, z - 1), Vec3(-2, 2, z - 1), Vec3(-2, 2, z + 1), Vec3(-4, 2, z + 1)};
        m->normals.assign(4, Vec3(0, 1, 0));
        m->boneWeights.assign(4, engine::BoneWeight{});
        m->indices = {0, 1, 2, 0, 2, 3};
        m->bindPoses = {engine::Mat4(1.0f)};
        return m;
    };
    engine::GameObject* holder = world->createObject("Skinned");
    engine::GameObject* bone = world->createObject("Bone", holder);
    auto* smr = holder->addComponent<engine::SkinnedMeshRenderer>();
    smr->sharedMesh = plate(-3.0f);
    smr->shadowMesh = plate(3.0f);
    smr->bones = {bone};
    smr->setMaterial(unlit(RED));
    auto shaded = [&](const rendertest::Picture& p, const Vec3& w) {
        return rendertest::atWorld(p, *camera, w).r < rendertest::atWorld(p, *camera, Vec3(4, 0, 0)).r * 0.6f;
    };
    const auto p = rendertest::draw(*world, 320, 180, "shadowform1");
    EXPECT_TRUE(near(rendertest::atWorld(p, *camera, Vec3(-3, 2, -3)), RED, 0.05f)) << "the shown mesh is drawn";
    EXPECT_FALSE(near(rendertest::atWorld(p, *camera, Vec3(-3, 2, 3)), RED, 0.3f)) << "the shadow form is not";
    EXPECT_TRUE(shaded(p, Vec3(-1, 0, 3))) << "the shadow form's shadow";
    EXPECT_FALSE(shaded(p, Vec3(-1, 0, -3))) << "the shown mesh throws none";
    EXPECT_EQ(rendertest::renderer()->stats().shadowTriangles, 2u);
    bone->transform().setLocalPosition(Vec3(2, 0, 0));
    const auto moved = rendertest::draw(*world, 320, 180, "shadowform2");
    EXPECT_TRUE(shaded(moved, Vec3(1, 0, 3))) << "the form's shadow moved with the bone";
    EXPECT_FALSE(shaded(moved, Vec3(-1, 0, 3)));
    smr->castShadows = false;
    EXPECT_FALSE(shaded(rendertest::draw(*world, 320, 180, "shadowform3"), Vec3(1, 0, 3))) << "nothing casts";
}

// The renderer keeps which components it draws between frames: every change a game makes
// between two pictures must still show in the second.
TEST_F(SceneRender, ChangesBetweenFramesShowInTheNextPicture) {
    const auto centre = [&](const std::string& name) { return shot(name).at(80, 45); };
    engine::GameObject* holder = world->createObject("Holder");
    engine::GameObject* b = rendertest::box(*world, Vec3(0), Vec3(2), unlit(RED));
    b->setParent(holder);
    auto* r = b->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(near(centre("changes0"), RED, 0.02f));
    struct Step {
        const char* what;
        std::function<void()> change;
        Color expected;
    };
    const Step steps[] = {
        {"the parent hidden", [&] { holder->setActive(false); }, BACK},
        {"the parent shown", [&] { holder->setActive(true); }, RED},
        {"the renderer disabled", [&] { r->setEnabled(false); }, BACK},
        {"the renderer enabled", [&] { r->setEnabled(true); }, RED},
        {"the material replaced", [&] { r->setMaterial(unlit(BLUE)); }, BLUE},
        {"the parent moved away", [&] { holder->transform().setPosition(Vec3(0, 40, 0)); }, BACK},
        {"the parent moved back", [&] { holder->transform().setPosition(Vec3(0)); }, BLUE},
        {"a nearer red box added", [&] { rendertest::box(*world, Vec3(0, 0, -3), Vec3(1), unlit(RED)); }, RED},
        {"every object destroyed",
         [&] {
             for (engine::GameObject* o : world->roots())
                 if (o != &camera->gameObject()) world->destroy(o);
             world->flushDestroyed();
         },
         BACK},
    };
    int n = 0;
    for (const Step& step : steps) {
        step.change();
        EXPECT_TRUE(near(centre("changes" + std::to_string(++n)), step.expected, 0.02f)) << step.what;
    }
}

// A world made after another, even at the same address, is drawn as itself.
TEST_F(SceneRender, ANewWorldIsDrawnAsItself) {
    rendertest::box(*world, Vec3(0), Vec3(2), unlit(RED));
    ASSERT_TRUE(near(shot("world1").at(80, 45), RED, 0.02f));
    for (const Color& c : {BLUE, RED, BLUE}) {
        world.reset();
        world = std::make_unique<engine::World>();
        engine::RenderSettings::of(*world).ambientColor = Color(1.0f, 1.0f, 1.0f);
        camera = rendertest::mainCamera(*world, Vec3(0, 0, -10), Vec3(0, 0, 0), BACK)->getComponent<engine::Camera>();
        rendertest::box(*world, Vec3(0), Vec3(2), unlit(c));
        EXPECT_TRUE(near(shot("world2").at(80, 45), c, 0.02f));
    }
}

TEST_F(SceneRender, ReplacedMeshIsUploadedAgain) {
    engine::GameObject* b = rendertest::box(*world, Vec3(0), Vec3(2), unlit(RED));
    shot("mesh1");
    auto* r = b->getComponent<engine::MeshRenderer>();
    r->mesh = std::make_shared<engine::Mesh>(*r->mesh);
    for (engine::Vec3& v : r->mesh->positions) v *= 0.2f;  // a much smaller box
    EXPECT_TRUE(near(shot("mesh2").at(80, 20), BACK, 0.02f));
}

}  // namespace

namespace {

// A zigzag wall of `quads` one-unit quads along x, centred on the origin, cut into meshes
// of `perMesh` quads each, under a lit material and a sun so that its faces shade apart.
void zigzagWall(engine::World& w, int quads, int perMesh, const std::shared_ptr<Material>& mat) {
    for (int first = 0; first < quads; first += perMesh) {
        auto mesh = std::make_shared<engine::Mesh>();
        for (int k = first; k < std::min(quads, first + perMesh); ++k) {
            const float x0 = float(k - quads / 2), x1 = x0 + 1.0f;
            const float z0 = (k % 2) * 0.6f, z1 = ((k + 1) % 2) * 0.6f;
            const auto base = uint32_t(mesh->positions.size());
            mesh->positions.insert(mesh->positions.end(),
                                   {Vec3(x0, -1, z0), Vec3(x1, -1, z1), Vec3(x1, 1, z1), Vec3(x0, 1, z0)});
            mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        auto* r = w.createObject("Wall part")->addComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->setMaterial(mat);
    }
}

}  // namespace

TEST_F(SceneRender, ALargeMeshLeavesOutTheRunsOutsideTheViewAndLooksAsIfDrawnWhole) {
    // The same 600 triangles as one mesh (drawn in runs that cull on their own) and as six
    // meshes of 100 (each drawn whole): the pictures match pixel for pixel, with fewer of
    // the large mesh's triangles drawn than it has.
    const auto scene = [](engine::World& w, int perMesh) {
        engine::RenderSettings& rs = engine::RenderSettings::of(w);
        rs.ambientColor = Color(0.3f, 0.3f, 0.3f);
        rs.ambientIntensity = 1.0f;
        rendertest::mainCamera(w, Vec3(0, 0, -10), Vec3(0, 0, 0), BACK);
        rendertest::sun(w, Vec3(0.4f, -0.6f, 1.0f));
        rendertest::groundPlane(w, Vec3(0, -1, 0), 20.0f, rendertest::flatMaterial(BLUE));
        zigzagWall(w, 300, perMesh, rendertest::flatMaterial(RED));
    };
    engine::World whole, pieces;
    scene(whole, 300);
    scene(pieces, 50);
    const rendertest::Picture a = rendertest::draw(whole, 160, 90, "parts_whole");
    const size_t drawn = rendertest::renderer()->stats().triangles;
    const rendertest::Picture b = rendertest::draw(pieces, 160, 90, "parts_pieces");
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    EXPECT_TRUE(a.rgba == b.rgba) << "a mesh drawn in runs must look as it does drawn whole";
    EXPECT_GT(a.contrast(), 0.05f) << "the wall's faces shade apart";
    EXPECT_LT(drawn, size_t(600 + 2)) << "runs of the wall outside the view are left out";
    EXPECT_GT(drawn, size_t(2)) << "the runs in view are drawn";
}

TEST_F(SceneRender, AMeshInRunsWithADrawDistanceLeavesOutOnlyTheRunsBeyondIt) {
    // 300 squares facing the camera one unit apart, from 10 to 309 units off: with a draw
    // distance of 40 the runs holding the squares within 40 are drawn, the runs wholly
    // beyond it (a run spans 16 squares) are not, and the nearest square still shows.
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Receding squares";
    constexpr int SQUARES = 300;
    for (int k = 0; k < SQUARES; ++k) {
        const float z = float(k);
        const auto base = uint32_t(mesh->positions.size());
        mesh->positions.insert(mesh->positions.end(),
                               {Vec3(-0.5f, -0.5f, z), Vec3(0.5f, -0.5f, z), Vec3(0.5f, 0.5f, z), Vec3(-0.5f, 0.5f, z)});
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto* r = world->createObject("Squares")->addComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->setMaterial(unlit(RED));
    struct Case {
        float drawDistance;
        size_t atLeast, atMost;
    };
    // Squares within the distance d lie at k <= d - 10; a run reaching into it may carry up
    // to one run (32 triangles) past it, and a further run where the two straddle.
    for (const Case& c : {Case{0.0f, 2 * SQUARES, 2 * SQUARES}, Case{40.0f, 62, 62 + 64}, Case{100.0f, 182, 182 + 64}}) {
        r->drawDistance = c.drawDistance;
        const rendertest::Picture p = shot("run_distance");
        const size_t drawn = rendertest::renderer()->stats().triangles;
        EXPECT_GE(drawn, c.atLeast) << c.drawDistance;
        EXPECT_LE(drawn, c.atMost) << c.drawDistance;
        EXPECT_TRUE(near(p.at(80, 45), RED, 0.02f)) << c.drawDistance;
    }
}
