/*
 * Runs coroutine sequences in a real world and checks the frame on which each one resumes. The
 * fixture's probe component starts a sequence, the frame driver runs frames, and the sequence
 * writes entries of the form name@frame to a log that the tests compare in full. Frames count from
 * 0, and a sequence started before the first frame reaches its first wait at frame 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/FrameDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

class Probe : public ComponentOf<Probe> {
public:
    std::vector<std::string>* log = nullptr;
};

struct SequenceFixture : ::testing::Test {
    World world;
    FrameDriver driver{world};
    std::vector<std::string> log;
    Probe* probe = nullptr;
    GameObject* obj = nullptr;
    void SetUp() override {
        obj = world.createObject("Owner");
        probe = obj->addComponent<Probe>();
        probe->log = &log;
    }
    std::string at() const { return std::to_string(world.time().frameCount()); }
};

Sequence waitsGame(SequenceFixture& f, double s) {
    f.log.push_back("start@" + f.at());
    co_await waitSeconds(s);
    f.log.push_back("game@" + f.at());
}

// Logs only its end. With 0.05 s, three frames of 1/60 s fill the wait, so frames 0, 1 and 2 give
// real@2.
Sequence waitsReal(SequenceFixture& f, double s) {
    co_await waitRealSeconds(s);
    f.log.push_back("real@" + f.at());
}

Sequence waitsFrames(SequenceFixture& f) {
    co_await nextFrame();
    f.log.push_back("next@" + f.at());
    co_await endOfFrame();
    f.log.push_back("eof@" + f.at());
}

Sequence waitsUntil(SequenceFixture& f, bool* flag) {
    // The lambda copies the pointer, not the bool, so a later write by the test is seen at the
    // next poll.
    co_await waitUntil([flag] { return *flag; });
    f.log.push_back("until@" + f.at());
}

Sequence child(SequenceFixture& f) {
    f.log.push_back("child-start@" + f.at());
    co_await nextFrame();
    f.log.push_back("child-end@" + f.at());
}

Sequence parent(SequenceFixture& f) {
    co_await child(f);
    f.log.push_back("parent-after@" + f.at());
}

// The tag is taken by value so that it lives in the coroutine's own frame; a reference could
// outlast the caller's temporary string.
Sequence forever(SequenceFixture& f, std::string tag) {
    for (;;) {
        co_await nextFrame();
        f.log.push_back(tag + "@" + f.at());
    }
}

}  // namespace

TEST(Sequence, WaitKinds) {
    struct Case {
        const char* name;
        std::function<Sequence(SequenceFixture&)> make;
        int frames;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases = {
        // 0.1 s of game time is 6 frames of 1/60 s: frame 5 is the first whose time reaches it.
        {"game", [](SequenceFixture& f) { return waitsGame(f, 0.1); }, 10, {"start@0", "game@5"}},
        {"real", [](SequenceFixture& f) { return waitsReal(f, 0.05); }, 10, {"real@2"}},
        {"frames", [](SequenceFixture& f) { return waitsFrames(f); }, 3, {"next@1", "eof@1"}},
        {"nested", [](SequenceFixture& f) { return parent(f); }, 3,
         {"child-start@0", "child-end@1", "parent-after@1"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The gtest base leaves TestBody pure virtual, so an empty one makes the fixture
        // constructible here. SetUp is called by hand because gtest calls it only for tests it
        // runs itself.
        struct Local : SequenceFixture {
            void TestBody() override {}
        } f;
        f.SetUp();
        f.probe->startSequence(c.make(f));
        f.driver.runFrames(c.frames);
        EXPECT_EQ(f.log, c.expected);
    }
}

TEST_F(SequenceFixture, WaitUntilPollsEachFrame) {
    bool flag = false;
    probe->startSequence(waitsUntil(*this, &flag));
    driver.runFrames(3);
    EXPECT_TRUE(log.empty());
    // Frames 0 to 2 polled false, so the first poll to see true is in frame 3.
    flag = true;
    driver.runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"until@3"}));
}

TEST_F(SequenceFixture, GameTimeFollowsTimeScale) {
    world.time().setTimeScale(0.5f);
    probe->startSequence(waitsGame(*this, 0.1));
    driver.runFrames(20);
    // At half speed 0.1 s of game time takes 12 frames.
    EXPECT_EQ(log, (std::vector<std::string>{"start@0", "game@11"}));
}

TEST_F(SequenceFixture, StopByNameAndEndWithOwner) {
    probe->startSequence("a", forever(*this, "a"));
    probe->startSequence("b", forever(*this, "b"));
    driver.runFrame();
    driver.runFrame();
    probe->stopSequence("a");
    EXPECT_FALSE(probe->isSequenceRunning("a"));
    EXPECT_TRUE(probe->isSequenceRunning("b"));
    driver.runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@1", "b@2"}));

    // Deactivating the owner ends its sequences at once, without a frame; after destroy the count
    // is read one frame later.
    obj->setActive(false);
    EXPECT_EQ(world.sequences().runningCount(), 0u);
    obj->setActive(true);
    probe->startSequence("c", forever(*this, "c"));
    world.destroy(obj);
    driver.runFrame();
    EXPECT_EQ(world.sequences().runningCount(), 0u);
}
