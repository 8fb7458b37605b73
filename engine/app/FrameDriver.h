#pragma once
#include <cstdint>
#include <functional>

namespace engine {

class World;

/// Runs logic frames of exactly 1/60 s of real time. Each frame: apply the input
/// gathered since the last frame; advance game time by timeScale/60 and run the
/// physics steps (0.01 s of game time) that are due, each being every component's
/// fixedUpdate, then the physics systems with their contacts; then update, the due
/// sequences, lateUpdate, the end-of-frame systems and sequences; then deferred
/// destruction. Never reads the wall clock.
class FrameDriver {
public:
    explicit FrameDriver(World& world) : world_(&world) {}

    /// Runs one logic frame.
    void runFrame();
    /// Runs `n` logic frames.
    void runFrames(int n);
    /// Runs frames until `done` holds after a frame, at most `maxFrames`; returns whether it held.
    bool runUntil(const std::function<bool()>& done, int maxFrames);

    /// Called at the start of every frame before input is applied (scripted input sources).
    void setBeforeFrame(std::function<void(uint64_t frame)> f) { beforeFrame_ = std::move(f); }
    /// Called before each physics step's handlers (step-exact scripted input).
    void setBeforeStep(std::function<void(uint64_t step)> f) { beforeStep_ = std::move(f); }
    /// Called after each physics step (tracing, telemetry).
    void setAfterStep(std::function<void(uint64_t step)> f) { afterStep_ = std::move(f); }

    World& world() const { return *world_; }

private:
    World* world_;
    std::function<void(uint64_t)> beforeFrame_;
    std::function<void(uint64_t)> beforeStep_;
    std::function<void(uint64_t)> afterStep_;
};

}  // namespace engine
