#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/app/FrameDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

using Names = std::vector<std::string>;

/// Writes its name to a shared log of each physics step, and may act once on a chosen
/// step (before logging), as a game component changing the scene would.
class Logger : public ComponentOf<Logger> {
public:
    std::string name;
    std::map<uint64_t, Names>* log = nullptr;
    uint64_t actAtStep = ~uint64_t(0);
    std::function<void()> act;
    void fixedUpdate() override {
        const uint64_t step = world().time().physicsStepCount();
        if (act && step == actAtStep) act();
        (*log)[step].push_back(name);
    }
};

/// Handles only the frame phase; the step phase stays at the default.
class FrameOnly : public ComponentOf<FrameOnly> {
public:
    int* frames = nullptr;
    void update() override { ++*frames; }
};

struct Field {
    World world{3};
    FrameDriver driver{world};
    std::map<uint64_t, Names> log;
    Logger* a = nullptr;
    Logger* b = nullptr;
    Logger* c = nullptr;
    Logger* add(const char* name) {
        auto* l = world.createObject(name)->addComponent<Logger>();
        l->name = name;
        l->log = &log;
        return l;
    }
    Field() {
        a = add("a");
        b = add("b");
        c = add("c");
    }
    /// How many times `name` was logged over all steps.
    long count(const std::string& name) const {
        long n = 0;
        for (const auto& [step, names] : log) n += std::count(names.begin(), names.end(), name);
        return n;
    }
};

}  // namespace

// What a handler changes in the scene is seen by the handlers after it in the same step,
// however many steps the phase has run unchanged before.
TEST(HandlerPhases, ChangesMadeByAHandlerApplyToTheRestOfTheSameStep) {
    struct Case {
        const char* what;
        std::function<void(Field&)> arrange;  // before the first frame
        std::function<void(Field&)> act;      // by a, at step 20
        Names atStep20, atStep21;
    };
    const std::vector<Case> cases = {
        {"nothing changes", [](Field&) {}, [](Field&) {}, {"a", "b", "c"}, {"a", "b", "c"}},
        {"a hides b", [](Field&) {}, [](Field& f) { f.b->gameObject().setActive(false); }, {"a", "c"}, {"a", "c"}},
        {"a disables c", [](Field&) {}, [](Field& f) { f.c->setEnabled(false); }, {"a", "b"}, {"a", "b"}},
        {"a destroys b", [](Field&) {}, [](Field& f) { f.world.destroy(&f.b->gameObject()); }, {"a", "c"}, {"a", "c"}},
        {"a shows b again",
         [](Field& f) { f.b->gameObject().setActive(false); },
         [](Field& f) { f.b->gameObject().setActive(true); },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"a adds d (it starts at the next step)",
         [](Field&) {},
         [](Field& f) {
             auto* d = f.c->gameObject().addComponent<Logger>();
             d->name = "d";
             d->log = &f.log;
         },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        {"a moves c under b", [](Field&) {}, [](Field& f) { f.c->gameObject().setParent(&f.b->gameObject(), false); },
         {"a", "b", "c"}, {"a", "b", "c"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Field f;
        // All three start while shown, so showing b again later needs no start.
        f.driver.runFrames(1);
        k.arrange(f);
        const uint64_t at = f.world.time().physicsStepCount() + 20;
        f.a->actAtStep = at;
        f.a->act = [&f, &k] { k.act(f); };
        f.driver.runFrames(30);
        EXPECT_EQ(f.log[at - 1].front(), "a");
        EXPECT_EQ(f.log[at], k.atStep20);
        EXPECT_EQ(f.log[at + 1], k.atStep21);
    }
}

// A component that leaves the step handler at its default is still called every frame
// in the phase it does handle, and one shown later handles both again.
TEST(HandlerPhases, EachPhaseCallsWhatHandlesIt) {
    Field f;
    int frames = 0;
    f.world.createObject("frames")->addComponent<FrameOnly>()->frames = &frames;
    GameObject* framesObject = f.world.find("frames");
    f.driver.runFrames(5);
    auto run = [&f, &frames](int n) {
        f.log.clear();
        frames = 0;
        f.driver.runFrames(n);
    };
    run(10);
    EXPECT_EQ(frames, 10);
    EXPECT_GT(f.count("a"), 10);
    EXPECT_EQ(f.count("a"), f.count("b"));
    framesObject->setActive(false);
    f.b->gameObject().setActive(false);
    run(10);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(f.count("b"), 0);
    EXPECT_GT(f.count("a"), 10);
    framesObject->setActive(true);
    f.b->gameObject().setActive(true);
    run(10);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(f.count("b"), f.count("a"));
}

namespace {
/// Counts its steps; only worth stepping while the world is drawn.
class Looks : public ComponentOf<Looks> {
public:
    int steps = 0;
    Looks() { setStepsOnlyWhileDrawn(true); }
    void fixedUpdate() override { ++steps; }
};
}  // namespace

// Something only seen is left out of the steps while nothing draws, and stepped again as
// soon as the world is drawn; a copy keeps the same wish.
TEST(HandlerPhases, WhatIsOnlySeenIsNotSteppedWhileNothingDraws) {
    Field f;
    auto* looks = f.world.createObject("looks")->addComponent<Looks>();
    f.world.setDrawn(false);
    f.driver.runFrames(3);
    const int settled = looks->steps;
    f.driver.runFrames(20);
    EXPECT_EQ(looks->steps, settled);
    EXPECT_GT(f.count("a"), 20) << "the rest still steps";
    f.world.setDrawn(true);
    f.log.clear();
    f.driver.runFrames(20);
    EXPECT_EQ(long(looks->steps - settled), f.count("a"));
    auto* copy = f.world.instantiate(looks->gameObject())->getComponent<Looks>();
    EXPECT_TRUE(copy->stepsOnlyWhileDrawn());
}
