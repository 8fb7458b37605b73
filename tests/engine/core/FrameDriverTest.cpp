/*
 * Pins down what one frame does and in which order: start handlers, the physics steps that are
 * due, updates, late updates, the systems' end of frame, then deferred destruction. Components, a
 * world system and a sequence all write to one shared list of strings, so the order across them
 * can be compared as a whole. The later tests check how the time scale turns 1/60 s frames into
 * steps of 0.01 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/FrameDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

/// Logs every handler call as "<name>.<handler>".
class Recorder : public ComponentOf<Recorder> {
public:
    // May be null: a handler called before the test sets this is dropped by put().
    std::vector<std::string>* log = nullptr;
    std::string label;
    void awake() override { put("awake"); }
    void onEnable() override { put("enable"); }
    void start() override { put("start"); }
    void fixedUpdate() override { put("step"); }
    void update() override { put("update"); }
    void lateUpdate() override { put("late"); }
    void onDisable() override { put("disable"); }
    void onDestroy() override { put("destroy"); }
    void put(const char* what) {
        if (log) log->push_back(label + "." + what);
    }
};

class SystemProbe : public WorldSystem {
public:
    // Has to be set before the system is given to the world, since the handlers use it unchecked.
    std::vector<std::string>* log = nullptr;
    void physicsStep() override { log->push_back("physics"); }
    void endOfFrame() override { log->push_back("systems.end"); }
};

// Resumes twice in a frame, once among the handlers and once at its very end, and never finishes
// by itself.
Sequence frameSeq(std::vector<std::string>* log) {
    for (;;) {
        co_await nextFrame();
        log->push_back("seq.frame");
        co_await endOfFrame();
        log->push_back("seq.eof");
    }
}

}  // namespace

TEST(FrameDriver, HandlersRunInTheFixedOrder) {
    World world;
    FrameDriver driver(world);
    std::vector<std::string> log;
    auto sys = std::make_unique<SystemProbe>();
    sys->log = &log;
    world.addSystem(std::move(sys));
    GameObject* a = world.createObject("A");
    auto* ra = a->addComponent<Recorder>();
    ra->label = "a";
    ra->log = &log;
    GameObject* b = world.createObject("B");
    auto* rb = b->addComponent<Recorder>();
    rb->label = "b";
    rb->log = &log;
    // Started before the first frame, yet its first wait ends in the second: the first expected
    // list has no "seq" entry.
    ra->startSequence(frameSeq(&log));
    log.clear();

    driver.runFrame();  // 1/60 s: one step due (accumulated 0.0167)
    // Start handlers run once, ahead of the first step. Within a step, all components go before
    // the system's physics.
    std::vector<std::string> first = {"a.start", "b.start", "a.step", "b.step", "physics", "a.update", "b.update",
                                      "a.late", "b.late", "systems.end"};
    EXPECT_EQ(log, first);

    log.clear();
    driver.runFrame();  // 0.0333 accumulated - 0.01 used: two steps due
    // 0.0233 s is left to use, so two steps run and 0.0033 s carries over. Each step completes,
    // physics included, before the next begins. The sequence resumes between update and late
    // update, then again after the systems.
    std::vector<std::string> second = {"a.step",   "b.step", "physics", "a.step", "b.step",      "physics",
                                       "a.update", "b.update", "seq.frame", "a.late", "b.late", "systems.end",
                                       "seq.eof"};
    EXPECT_EQ(log, second);

    log.clear();
    world.destroy(a);
    EXPECT_TRUE(log.empty()) << "destruction is deferred to the end of the frame";
    driver.runFrame();
    // Only the last two entries are compared, as the frame's ordinary calls come before them.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "a.disable");
    EXPECT_EQ(log.back(), "a.destroy");
    EXPECT_EQ(world.find("A"), nullptr);
}

TEST(FrameDriver, PhysicsStepsFollowTheTimeScale) {
    struct Case {
        float scale;
        int frames;
        uint64_t steps;
        double gameTime;
    };
    // 60 frames are one second of real time; a step is 0.01 s of game time.
    const Case cases[] = {{1.0f, 60, 100, 1.0}, {0.15f, 60, 15, 0.15}, {2.0f, 60, 200, 2.0},
                          {4.0f, 60, 400, 4.0}, {1.0f, 6, 10, 0.1},    {0.15f, 4, 1, 0.01}};
    // The totals fall exactly on a step boundary: 4 frames at 0.15 are 4/60 * 0.15 = 0.01 s, one
    // step. Rounding in the accumulated time must therefore not lose the last step.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        World world;
        FrameDriver driver(world);
        world.time().setTimeScale(c.scale);
        driver.runFrames(c.frames);
        EXPECT_EQ(world.time().physicsStepCount(), c.steps);
        EXPECT_NEAR(world.time().time(), c.gameTime, 1e-6);
        // Real time ignores the scale.
        EXPECT_NEAR(world.time().realTime(), c.frames / 60.0, 1e-9);
        EXPECT_EQ(world.time().frameCount(), uint64_t(c.frames));
    }
}

TEST(FrameDriver, DeltaTimeIsTheStepInsideSteps) {
    struct Probe : ComponentOf<Probe> {
        float stepDelta = 0, frameDelta = 0;
        void fixedUpdate() override { stepDelta = world().time().deltaTime(); }
        void update() override { frameDelta = world().time().deltaTime(); }
    };
    World world;
    FrameDriver driver(world);
    auto* p = world.createObject("P")->addComponent<Probe>();
    world.time().setTimeScale(2.0f);
    // At scale 2 the frame covers 0.0333 s of game time, enough for three steps. The same
    // deltaTime() call gives 0.01 inside those steps and the whole 0.0333 in update().
    driver.runFrame();
    EXPECT_FLOAT_EQ(p->stepDelta, 0.01f);
    EXPECT_FLOAT_EQ(p->frameDelta, 2.0f / 60.0f);
}
