/*
 * Splits scaled game time into fixed physics steps inside each frame. An accumulator carries the
 * unused remainder to the next frame. Updates, sequences and destruction follow the steps.
 */
#include "engine/app/FrameDriver.h"

#include "engine/scene/World.h"

namespace engine {

namespace {
// Consumes accumulated game time in whole steps; the slack absorbs float round-off
// so that 6 frames at scale 1 give exactly 10 steps.
constexpr double STEP_SLACK = 1e-9;
constexpr double STEP_SECONDS = 0.01;
}  // namespace

void FrameDriver::runFrame() {
    World& w = *world_;
    Time& t = w.time();
    if (beforeFrame_) beforeFrame_(t.frameCount_);
    w.input().beginFrame();
    w.runBeginFrameSystems();

    double scaled = double(t.timeScale_) * Time::FRAME_SECONDS;
    t.unscaledDeltaTime_ = float(Time::FRAME_SECONDS);
    t.deltaTime_ = float(scaled);
    t.realTime_ += Time::FRAME_SECONDS;
    t.accumulator_ += scaled;

    w.runStarts();
    // At scale 1 a frame adds about 0.01667 s, so successive frames run 1, 2 and 2 steps, then
    // repeat.
    while (t.accumulator_ + STEP_SLACK >= STEP_SECONDS) {
        t.accumulator_ -= STEP_SECONDS;
        // The slack can admit a step slightly early, leaving a tiny negative remainder.
        if (t.accumulator_ < 0.0) t.accumulator_ = 0.0;
        if (beforeStep_) beforeStep_(t.physicsSteps_);
        t.inFixedStep_ = true;
        w.runFixedUpdate();
        w.runPhysicsSystems();
        t.inFixedStep_ = false;
        ++t.physicsSteps_;
        if (afterStep_) afterStep_(t.physicsSteps_);
    }
    // Advanced after the steps, so during them time_ still holds the frame's starting value.
    t.time_ += scaled;

    w.runUpdate();
    w.sequences().resumeDue();
    w.runLateUpdate();
    w.runEndOfFrameSystems();
    w.sequences().resumeEndOfFrame();
    w.flushDestroyed();
    ++t.frameCount_;
}

void FrameDriver::runFrames(int n) {
    for (int i = 0; i < n; ++i) runFrame();
}

// A maxFrames of zero returns false without calling done.
bool FrameDriver::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        runFrame();
        if (done()) return true;
    }
    return false;
}

}  // namespace engine
