/*
 * Checks that choosing a stadium theme changes sky, track colour, light, rain and the stored
 * choice together. The fixture wires an environment controller to a light, a rain effect, a track
 * material and a temporary preference store, and its expectShowing compares all of these with the
 * controller's per-theme arrays. Tests reach a theme through init, by stepping with nextTheme and
 * prevTheme, or directly with setTheme, which leaves currentTheme and the ambient light as they
 * were. The last test needs no fixture and compares the sky colours of the theme table itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/prefs/PrefStore.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/camera/EnvironmentController.h"
#include "game/camera/EnvironmentThemes.h"

using engine::Vec3;
using game::EnvironmentController;
using game::EnvironmentThemes;

namespace {

struct Stadium : testing::Test {
    engine::World world;
    // The fixture owns the store and the controller gets the bare pointer, so the store must stay
    // alive while themes are being set.
    std::unique_ptr<engine::PrefStore> prefs = engine::PrefStore::openTemporary();
    engine::GameObject* envObject = world.createObject("Environment");
    EnvironmentController* env = envObject->addComponent<EnvironmentController>();
    engine::Light* light = world.createObject("Main Light")->addComponent<engine::Light>();
    engine::ParticleEffect* rain = world.createObject("Rain")->addComponent<engine::ParticleEffect>();
    std::shared_ptr<engine::Material> track = std::make_shared<engine::Material>("Track");
    // Away from the origin, so a light placed or aimed relative to (0, 0, 0) instead of the
    // stadium would fail the light test.
    const Vec3 centre{-60.0f, 0.0f, 40.0f};

    void SetUp() override {
        ASSERT_NE(prefs, nullptr);
        // No theme is applied during set-up; each test picks its first one once all references are
        // in place.
        EnvironmentThemes::wire(*env, world, envObject, centre);
        EnvironmentThemes::configureRain(*rain);
        env->trackMaterial = track;
        env->light = light;
        env->rainParticles = rain;
        env->prefs = prefs.get();
    }

    // Everything setTheme(theme) is meant to leave behind.
    void expectShowing(int theme) {
        SCOPED_TRACE(testing::Message() << "theme " << theme);
        // The theme number is the index into each per-theme array, so those arrays must keep the
        // same order.
        const size_t i = size_t(theme);
        EXPECT_EQ(engine::RenderSettings::of(world).skyMaterial, env->skyboxMaterials[i]);
        EXPECT_EQ(track->color(), env->trackColors[i]);
        EXPECT_EQ(light->transform().position(), env->lightPositions[i]->transform().position());
        EXPECT_FLOAT_EQ(light->intensity(), env->lightIntensities[i]);
        // The fallback of -1 is no theme number, so a missing entry cannot pass for a stored one.
        EXPECT_EQ(prefs->getInt("Theme", -1), theme);
        EXPECT_EQ(rain->isPlaying(), theme == EnvironmentController::OVERCAST);
    }
};

}  // namespace

TEST_F(Stadium, ThemesCycleBothWaysAndWrap) {
    ASSERT_EQ(env->themeCount(), 5);
    env->init(EnvironmentController::DUSK);
    expectShowing(EnvironmentController::DUSK);
    env->nextTheme();
    EXPECT_EQ(env->currentTheme, EnvironmentController::SUNNY);
    expectShowing(EnvironmentController::SUNNY);
    env->prevTheme();
    EXPECT_EQ(env->currentTheme, EnvironmentController::DUSK);
    expectShowing(EnvironmentController::DUSK);

    env->init(EnvironmentController::SUNNY);
    // Five steps from theme 0 visit each theme once and end on 0 again, which covers the wrap from
    // 4 to 0; the loop after it covers 0 to 4.
    for (int expected : {1, 2, 3, 4, 0}) {
        env->nextTheme();
        EXPECT_EQ(env->currentTheme, expected);
        expectShowing(expected);
    }
    for (int expected : {4, 3, 2, 1, 0}) {
        env->prevTheme();
        EXPECT_EQ(env->currentTheme, expected);
        expectShowing(expected);
    }
}

TEST_F(Stadium, OnlyOvercastRainsAndLeavingItStopsTheRain) {
    env->init(EnvironmentController::OVERCAST);
    EXPECT_TRUE(rain->isPlaying());
    env->setTheme(EnvironmentController::OVERCAST);
    EXPECT_TRUE(rain->isPlaying()) << "choosing it again keeps it raining";
    for (int theme : {EnvironmentController::SUNNY, EnvironmentController::PINK, EnvironmentController::NIGHT,
                      EnvironmentController::DUSK}) {
        // Overcast is set again before each other theme, so there is rain to stop every time.
        env->setTheme(EnvironmentController::OVERCAST);
        env->setTheme(theme);
        EXPECT_FALSE(rain->isPlaying()) << "theme " << theme;
    }
}

TEST_F(Stadium, SetThemeStoresTheThemeButLeavesTheCurrentOneAndTheAmbient) {
    env->init(EnvironmentController::SUNNY);
    const engine::Color ambientBefore = engine::RenderSettings::of(world).ambientColor;
    env->setTheme(EnvironmentController::NIGHT);
    EXPECT_EQ(prefs->getInt("Theme", -1), EnvironmentController::NIGHT);
    EXPECT_EQ(env->currentTheme, EnvironmentController::SUNNY);
    EXPECT_EQ(engine::RenderSettings::of(world).ambientColor, ambientBefore);
    // Ambient light has its own call, so code that wants the whole look of a theme has to make
    // both calls.
    env->setAmbientLight(EnvironmentController::NIGHT);
    EXPECT_EQ(engine::RenderSettings::of(world).ambientColor, env->ambientColors[EnvironmentController::NIGHT]);

    // A stored value that names no theme changes nothing.
    env->setTheme(7);
    // With five themes the valid numbers are 0 to 4. These two lie on either side and must be
    // turned away before they index an array or reach the store.
    env->setTheme(-1);
    EXPECT_EQ(prefs->getInt("Theme", -1), EnvironmentController::NIGHT);
    expectShowing(EnvironmentController::NIGHT);
}

TEST_F(Stadium, EveryThemesLightShinesOntoTheStadium) {
    for (int theme = 0; theme < env->themeCount(); ++theme) {
        SCOPED_TRACE(testing::Message() << "theme " << theme);
        env->setTheme(theme);
        const Vec3 toCentre = centre - light->transform().position();
        EXPECT_NEAR(engine::vecLength(toCentre), EnvironmentThemes::LIGHT_DISTANCE, 0.05f);
        // A dot product of unit vectors above 0.999 allows the light to miss the centre by about
        // 2.5 degrees at most.
        EXPECT_GT(glm::dot(engine::vecNormalized(toCentre), light->direction()), 0.999f);
        EXPECT_LT(light->direction().y, 0.0f) << "the light comes from above the horizon";
    }
}

TEST(EnvironmentLooks, NightIsTheDarkestSkyAndEveryThemeLooksDifferent) {
    const auto& looks = EnvironmentThemes::looks();
    auto brightness = [](const engine::Color& c) { return c.r + c.g + c.b; };
    for (size_t i = 0; i < looks.size(); ++i) {
        if (i != size_t(EnvironmentController::NIGHT)) {
            EXPECT_LT(brightness(looks[EnvironmentController::NIGHT].sky), brightness(looks[i].sky)) << looks[i].name;
        }
        // Starting at i + 1 compares each pair once and keeps a sky from being compared with
        // itself.
        for (size_t j = i + 1; j < looks.size(); ++j) EXPECT_NE(looks[i].sky, looks[j].sky);
    }
}
