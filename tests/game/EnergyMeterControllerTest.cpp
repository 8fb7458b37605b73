/*
 * Checks how a racer's energy drives its meter bar and its sweat effect. The bar's colour is first
 * tested as a pure function of energy and time; the other tests build a racer with a sweat child
 * and feed it energy through adjustForEnergyLevel. Such a report stores the energy and acts on the
 * sweat at once, while the bar's width, colour and alpha follow when the world next runs an
 * update. Calling init puts energy, sweat and alpha back to their starting state, and paints a bar
 * that was handed over before it.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleEffect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/race/EnergyMeterController.h"

using game::EnergyMeterController;

TEST(EnergyMeterBar, ColourGoesFromGreenToRedAndBlinksWhenLow) {
    struct Case {
        float energy;
        double time;
        float r, g, a;
    };
    // Red and green share the energy over 120, not over 100: 30 gives green 30/120 = 0.25 and red
    // 0.75. Below the blink limit alpha climbs from 0 to 1 in 1/3 s and falls back in the next 1/3
    // s, so 1/6 s (rising), 1/2 s (falling) and 5/6 s (rising again) all read 0.5.
    const Case cases[] = {
        {99.0f, 0.0, 1.0f - 99.0f / 120.0f, 99.0f / 120.0f, 1.0f},
        {40.0f, 0.0, 1.0f - 40.0f / 120.0f, 40.0f / 120.0f, 1.0f},  // steady bar
        {37.0f, 0.1, 1.0f - 37.0f / 120.0f, 37.0f / 120.0f, 1.0f},  // 37 does not blink yet
        {30.0f, 0.0, 0.75f, 0.25f, 0.0f},                           // blink starts transparent
        {30.0f, 1.0 / 6.0, 0.75f, 0.25f, 0.5f},
        {30.0f, 1.0 / 3.0, 0.75f, 0.25f, 1.0f},                     // peak after 1/3 s
        {30.0f, 0.5, 0.75f, 0.25f, 0.5f},
        {30.0f, 2.0 / 3.0 + 1.0 / 6.0, 0.75f, 0.25f, 0.5f},         // period 2/3 s
        {0.0f, 1.0 / 3.0, 1.0f, 0.0f, 1.0f},
        {-5.0f, 1.0 / 3.0, 1.0f, 0.0f, 1.0f},                       // a is clamped
    };
    for (const Case& c : cases) {
        const engine::Color col = EnergyMeterController::barColor(c.energy, c.time);
        SCOPED_TRACE(testing::Message() << "energy " << c.energy << " time " << c.time);
        EXPECT_NEAR(col.r, c.r, 1e-5f);
        EXPECT_NEAR(col.g, c.g, 1e-5f);
        EXPECT_EQ(col.b, 0.0f);
        EXPECT_NEAR(col.a, c.a, 1e-4f);
    }
}

namespace {

/// A racer with its meter and the sweat effect on a child.
struct SweatFixture : ::testing::Test {
    engine::World world;
    engine::GameObject* racer = world.createObject("Racer");
    engine::ParticleEffect* sweat = world.createObject("Sweat", racer)->addComponent<engine::ParticleEffect>();
    EnergyMeterController* emc = nullptr;
    void SetUp() override {
        // A looping effect does not run out by itself, so isPlaying() turning false means that the
        // controller stopped it.
        sweat->looping = true;
        emc = racer->addComponent<EnergyMeterController>();
        emc->sweatParticles = sweat;
    }
};

}  // namespace

TEST_F(SweatFixture, StartsOnceBelowSixtyThenScalesAndNeverStops) {
    EXPECT_EQ(emc->energy, 100.0f);
    EXPECT_FALSE(emc->sweatFlag);
    emc->adjustForEnergyLevel(60.0f);
    EXPECT_EQ(emc->energy, 60.0f);
    EXPECT_FALSE(emc->sweatFlag) << "60 is not below 60";
    EXPECT_FALSE(sweat->isPlaying());

    emc->adjustForEnergyLevel(59.9f);
    EXPECT_TRUE(emc->sweatFlag);
    EXPECT_TRUE(sweat->isPlaying());
    EXPECT_EQ(sweat->scale, 1.0f) << "the first report only starts the sweat";

    emc->adjustForEnergyLevel(59.0f);
    // The scale is 1 - energy/100, here 1 - 0.59. The report of 59.9 before it would have given
    // 0.401, but it left the scale at 1.
    EXPECT_NEAR(sweat->scale, 0.41f, 1e-6f);
    emc->adjustForEnergyLevel(80.0f);
    EXPECT_TRUE(sweat->isPlaying()) << "sweat once started is not stopped";
    EXPECT_NEAR(sweat->scale, 0.41f, 1e-6f) << "reports of 60 or more change nothing else";
    EXPECT_EQ(emc->energy, 80.0f);
    emc->adjustForEnergyLevel(10.0f);
    EXPECT_NEAR(sweat->scale, 0.9f, 1e-6f);
}

TEST_F(SweatFixture, InitStopsTheSweatAndRefillsTheMeter) {
    emc->adjustForEnergyLevel(50.0f);
    ASSERT_TRUE(sweat->isPlaying());
    // Moved off 1 so that the reset by init can be seen.
    emc->UIAlpha = 0.3f;
    emc->init();
    EXPECT_FALSE(sweat->isPlaying());
    EXPECT_FALSE(emc->sweatFlag);
    EXPECT_EQ(emc->energy, 100.0f);
    EXPECT_EQ(emc->UIAlpha, 1.0f);
    emc->adjustForEnergyLevel(50.0f);
    EXPECT_TRUE(sweat->isPlaying()) << "a new race sweats again";
}

TEST_F(SweatFixture, BarFillsAndColoursEveryFrameBelowFull) {
    engine::Image* bar = world.createObject("Energy Bar")->addComponent<engine::Image>();
    // A grey start proves that the green below comes from init, which needs the image set first.
    bar->color = engine::Color(0.2f, 0.2f, 0.2f, 1.0f);
    emc->setUIImage(bar);
    EXPECT_TRUE(emc->hasUIImage);
    emc->init();
    EXPECT_EQ(bar->color, engine::Color(0.0f, 1.0f, 0.0f, 1.0f)) << "full green at creation";
    EXPECT_EQ(bar->transform().localScale(), engine::Vec3(1.0f));

    world.runUpdate();
    // The colour formula would give red 1 - 100/120, about 0.17, so pure green shows that the
    // update left the bar alone.
    EXPECT_EQ(bar->color, engine::Color(0.0f, 1.0f, 0.0f, 1.0f)) << "at exactly 100 the creation look stays";

    emc->adjustForEnergyLevel(40.0f);
    world.runUpdate();
    // Width is measured against 100 and colour against 120, so 40 gives a width of 0.4 but a green
    // of 0.33.
    EXPECT_NEAR(bar->transform().localScale().x, 0.4f, 1e-6f);
    EXPECT_EQ(bar->transform().localScale().y, 1.0f);
    EXPECT_NEAR(bar->color.r, 1.0f - 40.0f / 120.0f, 1e-6f);
    EXPECT_NEAR(bar->color.g, 40.0f / 120.0f, 1e-6f);
    EXPECT_EQ(bar->color.a, 1.0f);
    EXPECT_EQ(emc->UIAlpha, 1.0f);

    emc->adjustForEnergyLevel(30.0f);
    world.runUpdate();  // game time 0: the blink is at its transparent end
    EXPECT_NEAR(bar->transform().localScale().x, 0.3f, 1e-6f);
    EXPECT_EQ(bar->color.a, 0.0f);
    EXPECT_EQ(emc->UIAlpha, 0.0f);
}
