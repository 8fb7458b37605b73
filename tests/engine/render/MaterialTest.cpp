/*
 * Covers materials as sets of properties, keywords, a shader and an optional render queue, and the
 * renderers that hold them. Typed getters such as srcBlend and cull interpret integer properties
 * and fall back to a default when the value is missing or unknown. A material is held by shared
 * pointer, so a change made through one renderer shows in another until instance() gives one of
 * them a separate copy. The last test checks how a mesh's box is carried into world space by its
 * object's transform.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

TEST(Material, RenderQueueFollowsTheShaderUntilSet) {
    struct Case {
        Shader shader;
        int queue;
        bool transparent;
    } cases[] = {
        {Shader(), Shader::RENDER_QUEUE_OPAQUE, false},
        {Shader::opaque("Unlit"), 2000, false},
        {Shader::transparent("Particles"), 3000, true},
        {Shader("RenderOnTop", Shader::RENDER_QUEUE_OVERLAY, true), 4000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shader.name());
        Material m("m", c.shader);
        EXPECT_EQ(m.renderQueue(), c.queue);
        EXPECT_EQ(m.shader().isTransparent(), c.transparent);
        EXPECT_FALSE(m.hasCustomRenderQueue());
    }
    // Built without a shader, a material gets "Standard".
    Material m("skin");
    EXPECT_EQ(m.shaderName(), "Standard");
    m.setRenderQueue(2994);
    EXPECT_EQ(m.renderQueue(), 2994);
    m.setShader(Shader("RenderOnTop", Shader::RENDER_QUEUE_OVERLAY, true));
    EXPECT_EQ(m.renderQueue(), 2994) << "an explicit queue survives a shader change";
    // −1 removes the explicit queue. The result is 4000 and not 2000, because the shader set while
    // the override was active is the one that now shows through.
    m.setRenderQueue(-1);
    EXPECT_EQ(m.renderQueue(), 4000) << "back to the shader's queue";
}

TEST(Material, KeywordsAndPropertiesDefaultOff) {
    Material m("top");
    EXPECT_TRUE(m.keywords().empty());
    EXPECT_FALSE(m.isKeywordEnabled(Material::KEYWORD_ALPHABLEND_ON));
    EXPECT_FLOAT_EQ(m.getFloat(Material::PROP_MODE), 0.0f);
    // The second argument is the fallback, returned because the property was never set.
    EXPECT_EQ(m.getInt("_Missing", 7), 7);
    EXPECT_EQ(m.srcBlend(), BlendFactor::One);
    EXPECT_EQ(m.dstBlend(), BlendFactor::Zero);
    EXPECT_FALSE(m.blends());
    EXPECT_TRUE(m.zWrite());
    EXPECT_EQ(m.color(), COLOR_WHITE);

    // The transparent set-up a clothing layer gets.
    m.setFloat(Material::PROP_MODE, 2.0f);
    // Blend factors are stored as plain integers. srcBlend and dstBlend read them back below as 5
    // = SrcAlpha and 10 = OneMinusSrcAlpha.
    m.setInt(Material::PROP_SRC_BLEND, 5);
    m.setInt(Material::PROP_DST_BLEND, 10);
    m.setInt(Material::PROP_ZWRITE, 1);
    m.disableKeyword(Material::KEYWORD_ALPHATEST_ON);
    m.enableKeyword(Material::KEYWORD_ALPHABLEND_ON);
    // Keywords form a set: enabling one twice leaves a single entry, and disabling one that was
    // not enabled changes nothing.
    m.enableKeyword(Material::KEYWORD_ALPHABLEND_ON);
    m.disableKeyword(Material::KEYWORD_ALPHAPREMULTIPLY_ON);
    m.setRenderQueue(3000 - 2);
    EXPECT_EQ(m.keywords(), std::set<std::string>{"_ALPHABLEND_ON"});
    EXPECT_EQ(m.srcBlend(), BlendFactor::SrcAlpha);
    EXPECT_EQ(m.dstBlend(), BlendFactor::OneMinusSrcAlpha);
    EXPECT_TRUE(m.blends());
    EXPECT_EQ(m.renderQueue(), 2998);
    m.disableKeyword(Material::KEYWORD_ALPHABLEND_ON);
    EXPECT_FALSE(m.isKeywordEnabled(Material::KEYWORD_ALPHABLEND_ON));
    // The integer itself is accepted here; the fallback to One happens when srcBlend interprets
    // it.
    m.setInt(Material::PROP_SRC_BLEND, 99);
    EXPECT_EQ(m.srcBlend(), BlendFactor::One) << "an unknown factor reads as the default";
}

TEST(Material, CullFollowsTheCullPropertyAndIsOffOtherwise) {
    struct Case {
        bool set;
        int value;
        CullFace expected;
    };
    // 0, 1 and 2 map to Off, Front and Back, and the values on either side, −1 and 3, fall back to
    // Off. In the first row the property is never written, so its value is not used.
    const Case cases[] = {
        {false, 0, CullFace::Off}, {true, 0, CullFace::Off},  {true, 1, CullFace::Front},
        {true, 2, CullFace::Back}, {true, 3, CullFace::Off},  {true, -1, CullFace::Off},
    };
    for (const Case& c : cases) {
        Material m("M");
        if (c.set) m.setInt(Material::PROP_CULL, c.value);
        EXPECT_EQ(m.cull(), c.expected) << "set " << c.set << " value " << c.value;
        EXPECT_EQ(m.instance()->cull(), c.expected) << "a copy culls alike";
    }
}

TEST(Material, InstanceIsIndependentOfTheOriginal) {
    auto texture = std::make_shared<Texture>("skin palette", 4, 4);
    Material original("shoes", Shader("Standard"));
    original.setColor(Color(0.62f, 0.5f, 0.25f));
    original.setFloat("_Glossiness", 0.3f);
    original.setInt(Material::PROP_ZWRITE, 1);
    original.enableKeyword("_NORMALMAP");
    original.setMainTexture(texture);

    // Colour, properties and keywords are copied by value, but the texture is the same object, so
    // the pointers compare equal.
    std::shared_ptr<Material> copy = original.instance();
    ASSERT_NE(copy.get(), &original);
    EXPECT_EQ(copy->color(), original.color());
    EXPECT_FLOAT_EQ(copy->getFloat("_Glossiness"), 0.3f);
    EXPECT_TRUE(copy->isKeywordEnabled("_NORMALMAP"));
    EXPECT_EQ(copy->mainTexture(), texture) << "textures are shared assets";

    // Each kind of state is changed on the copy in turn, so storage still shared with the original
    // would show up in the checks that follow.
    copy->setColor(COLOR_BLACK);
    copy->setFloat("_Glossiness", 0.9f);
    copy->setInt(Material::PROP_ZWRITE, 0);
    copy->enableKeyword(Material::KEYWORD_ALPHABLEND_ON);
    copy->disableKeyword("_NORMALMAP");
    copy->setRenderQueue(3000);
    copy->setShader(Shader("RenderOnTop", 4000, true));
    copy->setMainTexture(nullptr);
    copy->setName("shoes copy");

    EXPECT_EQ(original.color(), Color(0.62f, 0.5f, 0.25f));
    EXPECT_FLOAT_EQ(original.getFloat("_Glossiness"), 0.3f);
    EXPECT_EQ(original.getInt(Material::PROP_ZWRITE), 1);
    EXPECT_FALSE(original.isKeywordEnabled(Material::KEYWORD_ALPHABLEND_ON));
    EXPECT_TRUE(original.isKeywordEnabled("_NORMALMAP"));
    // The original never had an explicit queue, so it still reads the 2000 of its own shader even
    // though the copy now has both a custom queue and another shader.
    EXPECT_EQ(original.renderQueue(), 2000);
    EXPECT_EQ(original.shaderName(), "Standard");
    EXPECT_EQ(original.mainTexture(), texture);
    EXPECT_EQ(original.name(), "shoes");

    original.setColor(COLOR_WHITE);
    EXPECT_EQ(copy->color(), COLOR_BLACK) << "nor do changes flow from the original to the copy";
}

TEST(Renderer, MaterialsAreSharedUntilInstanced) {
    World world;
    auto shared = std::make_shared<Material>("marker");
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B");
    auto* ra = a->addComponent<MeshRenderer>();
    auto* rb = b->addComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(ra->material(), nullptr);
    ra->setMaterial(shared);
    rb->setMaterials({shared, std::make_shared<Material>("second")});
    // material() hands out the shared object itself, not a private copy, so this write reaches the
    // first material of the other renderer too.
    ra->material()->setColor(Color(1, 0, 0));
    EXPECT_EQ(rb->material()->color(), Color(1, 0, 0)) << "one material, two renderers";

    // The instance must be put back into the renderer before it is changed; from here on the two
    // renderers no longer share their first material.
    rb->setMaterial(rb->material()->instance());
    rb->material()->setColor(Color(0, 0, 1));
    EXPECT_EQ(ra->material()->color(), Color(1, 0, 0));
    EXPECT_EQ(rb->materials().size(), 2u) << "setMaterial replaces the first only";
    EXPECT_EQ(rb->materials()[1]->name(), "second");
    EXPECT_EQ(a->getComponent<Renderer>(), ra) << "either kind is found as a Renderer";
}

TEST(Renderer, MeshBoundsFollowTheTransform) {
    World world;
    GameObject* o = world.createObject("Block");
    auto* r = o->addComponent<MeshRenderer>();
    Vec3 mn(9.0f), mx(9.0f);
    // Without a mesh there is no box to report, and the call returns false.
    EXPECT_FALSE(r->worldBounds(mn, mx));
    r->mesh = std::make_shared<Mesh>();
    r->mesh->positions = {{-1, 0, -1}, {1, 2, 1}};
    o->transform().setPosition(Vec3(10, 0, 0));
    o->transform().setLocalScale(Vec3(2, 1, 1));
    o->transform().setEulerAngles(Vec3(0, 90, 0));  // x becomes -z, z becomes x
    ASSERT_TRUE(r->worldBounds(mn, mx));
    // Scale applies first, then rotation, then position. Local x of ±1 is scaled to ±2 and turned
    // onto z, giving −2 to 2. Local z of ±1 turns onto x and is moved by 10, giving 9 to 11.
    // Height stays at 0 to 2.
    EXPECT_NEAR(mn.x, 9.0f, 1e-5f);
    EXPECT_NEAR(mx.x, 11.0f, 1e-5f);
    EXPECT_NEAR(mn.z, -2.0f, 1e-5f);
    EXPECT_NEAR(mx.z, 2.0f, 1e-5f);
    EXPECT_NEAR(mx.y, 2.0f, 1e-5f);
}
