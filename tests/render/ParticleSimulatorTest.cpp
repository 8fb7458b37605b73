// CPU particles: bursts, emission by rate, lifetimes, styles by name, and that drawing
// them never touches the simulation's random source. No OpenGL needed.
#include <gtest/gtest.h>

#include "engine/app/FrameDriver.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/gl/ParticleSimulator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using engine::ParticleEffect;
using engine::ParticleSimulator;

namespace {

// Members are built in declaration order, so world has to stay above driver, which is constructed
// from it. Each test makes its own Fixture, so neither particles nor the clock carry over between
// tests.
struct Fixture {
    engine::World world;
    engine::FrameDriver driver{world};
    ParticleSimulator sim;
    // The object's name matters, because the simulator's styles are looked up by name. Continuous
    // emission is switched off here, so a test opts in by setting burstCount or emissionRate
    // itself.
    ParticleEffect* effect(const std::string& name) {
        auto* e = world.createObject(name)->addComponent<ParticleEffect>();
        e->lifetime = 0.5f;
        e->duration = 1.0f;
        e->emissionRate = 0.0f;
        return e;
    }
    // The simulator is handed the world's absolute time after each frame, so the frame has to run
    // first for the clock to move on. The viewer stays at the origin.
    void step(const std::vector<ParticleEffect*>& effects, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            driver.runFrame();
            sim.update(effects, world.time().time(), engine::Vec3(0.0f));
        }
    }
};

TEST(ParticleSimulator, BurstEmitsAtPlayAndParticlesDieAfterTheirLifetime) {
    Fixture f;
    ParticleEffect* e = f.effect("Sparks");
    e->burstCount = 30;
    f.step({e});
    EXPECT_EQ(f.sim.particleCount(), 0u) << "nothing before play";
    e->play();
    f.step({e});
    EXPECT_EQ(f.sim.particleCount(), 30u);
    f.step({e}, 40);  // 0.67 s: past every lifetime (0.5 s × at most 1.2)
    EXPECT_EQ(f.sim.particleCount(), 0u);
}

TEST(ParticleSimulator, EmissionRateGivesParticlesPerSecondWhilePlaying) {
    Fixture f;
    ParticleEffect* e = f.effect("Sweat");
    e->emissionRate = 120.0f;
    // Ten seconds of life outlast the whole one-second test, so the count equals what was emitted:
    // 120 per second × 30 frames / 60 = 60. Looping keeps the effect's one-second duration from
    // ending the emission.
    e->lifetime = 10.0f;
    e->looping = true;
    e->play();
    f.step({e}, 30);  // half a second
    EXPECT_NEAR(double(f.sim.particleCount()), 60.0, 3.0);
    e->stop();
    const size_t held = f.sim.particleCount();
    f.step({e}, 30);
    EXPECT_EQ(f.sim.particleCount(), held) << "no emission once stopped; the live ones stay";
}

TEST(ParticleSimulator, ForgottenEffectsLoseTheirParticles) {
    Fixture f;
    ParticleEffect* e = f.effect("Finish Particles");
    e->burstCount = 10;
    e->play();
    f.step({e});
    ASSERT_EQ(f.sim.particleCount(), 10u);
    // The effect still exists in the world; it is only left out of the list, and that alone must
    // drop its ten particles.
    f.step({});
    EXPECT_EQ(f.sim.particleCount(), 0u);
}

TEST(ParticleSimulator, StylesFollowTheObjectName) {
    struct Case {
        const char* name;
        bool rain, streak, confetti, falls;
    };
    // The falls column checks only for positive gravity, which is why Rain has false there
    // although its drops do come down.
    const Case cases[] = {{"Rain", true, true, false, false},
                          {"Sweat", false, false, false, true},
                          {"Sparks", false, true, false, true},
                          {"Finish Particles", false, false, true, true},
                          {"Smoke", false, false, false, false}};
    for (const Case& c : cases) {
        const ParticleSimulator::Style s = ParticleSimulator::Style::forName(c.name);
        EXPECT_EQ(s.rain, c.rain) << c.name;
        EXPECT_EQ(s.streak, c.streak) << c.name;
        EXPECT_EQ(s.confetti, c.confetti) << c.name;
        EXPECT_EQ(s.gravity > 0.0f, c.falls) << c.name;
    }
}

TEST(ParticleSimulator, RainFallsAroundTheViewerAndStopsAtTheGround) {
    Fixture f;
    ParticleEffect* e = f.effect("Rain");
    e->emissionRate = 600.0f;
    e->startSpeed = 30.0f;
    e->lifetime = 5.0f;
    e->looping = true;
    e->play();
    // Two seconds at 600 per second emit about 1200 drops, and none reaches its five-second
    // lifetime. A count below 1200 therefore shows that drops are removed for another reason, the
    // ground.
    f.step({e}, 120);
    std::vector<float> v;
    f.sim.appendVertices(engine::Vec3(0, 2, 0), engine::Vec3(1, 0, 0), engine::Vec3(0, 1, 0), v);
    ASSERT_FALSE(v.empty());
    float lowest = 1e9f;
    // A vertex takes ten floats with x first and y second, so the stride has to change along with
    // the vertex layout.
    for (size_t i = 0; i < v.size(); i += 10) {
        EXPECT_LT(std::abs(v[i]), 40.0f) << "x near the viewer";
        lowest = std::min(lowest, v[i + 1]);
    }
    EXPECT_GT(lowest, -1.0f) << "drops end at the ground, whatever their lifetime";
    EXPECT_LT(f.sim.particleCount(), 600u * 2u) << "dropped before their five seconds";
}

TEST(ParticleSimulator, DrawingLeavesTheWorldsRandomSourceAlone) {
    Fixture a, b;
    ParticleEffect* e = a.effect("Sparks");
    e->burstCount = 50;
    e->play();
    b.effect("Sparks");
    // Both worlds hold the same object and run ten frames, but only the first one's effect is
    // simulated. If emitting the 50 particles drew from the world's random source, the next
    // numbers of the two worlds would part.
    a.step({e}, 10);
    b.step({}, 10);
    EXPECT_EQ(a.world.random().range(0, 1000000), b.world.random().range(0, 1000000));
}

}  // namespace
