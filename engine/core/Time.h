#pragma once
#include <cstdint>

namespace engine {

/// The world's clocks. Written only by the frame driver; read by everything else.
/// Game time follows `timeScale`; real time does not; neither reads the wall clock.
class Time {
public:
    /// Length of one logic frame in real seconds.
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;
    /// Length of one physics step in game seconds.
    static constexpr float FIXED_DELTA = 0.01f;

    /// Game seconds since the world began.
    double time() const { return time_; }
    /// Real seconds since the world began (logic frames × 1/60).
    double realTime() const { return realTime_; }
    /// Scaled length of this frame in seconds; inside a physics step, the step length.
    float deltaTime() const { return inFixedStep_ ? FIXED_DELTA : deltaTime_; }
    /// Unscaled length of this frame in seconds (always 1/60).
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// The physics step length in game seconds (0.01).
    float fixedDeltaTime() const { return FIXED_DELTA; }
    /// Global time scale, >= 0; 1 is normal speed.
    float timeScale() const { return timeScale_; }
    /// Sets the time scale; takes effect from the next frame. Negative values clamp to 0.
    void setTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    /// Logic frames completed before this one.
    uint64_t frameCount() const { return frameCount_; }
    /// Physics steps run so far.
    uint64_t physicsStepCount() const { return physicsSteps_; }
    /// True while the physics-step handlers and the simulation run.
    bool inFixedStep() const { return inFixedStep_; }
    /// Game seconds accumulated towards the next physics step, in [0, 0.01): where the
    /// frames stand against the steps.
    double stepRemainder() const { return accumulator_; }

private:
    friend class FrameDriver;
    double time_ = 0.0;
    double realTime_ = 0.0;
    double accumulator_ = 0.0;  ///< game seconds not yet consumed by physics steps, in [0, 0.01)
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float timeScale_ = 1.0f;
    uint64_t frameCount_ = 0;
    uint64_t physicsSteps_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
