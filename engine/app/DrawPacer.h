#pragma once
#include <cstdint>

namespace engine {

/// Decides which logic frames a window draws: every one while someone uses the window or
/// something live is on screen, and only every IDLE_DRAW_EVERY-th once no event has come
/// for IDLE_AFTER seconds. A still menu then stops costing the software renderer several
/// cores; the next event brings the full rate back at once. Times are seconds on any
/// steady clock the caller reads; the pacer never reads one itself.
class DrawPacer {
public:
    /// Seconds without an event after which a window not showing live action is idle.
    static constexpr double IDLE_AFTER = 2.0;
    /// Logic frames per drawing while idle (10 pictures a second at 60 logic frames).
    static constexpr int64_t IDLE_DRAW_EVERY = 6;

    /// An input or window event arrived at `seconds`.
    void event(double seconds) { lastEvent_ = seconds; }
    /// One logic frame has run.
    void logicFrame() { ++frames_; }
    /// Whether the window is idle at `seconds`; `live`: the picture shows action that must stay smooth.
    bool idle(double seconds, bool live) const { return !live && seconds - lastEvent_ >= IDLE_AFTER; }
    /// Whether to draw now (after at least one logic frame since the last drawing); a yes
    /// counts as a drawing. `last`: the final frame, which is always drawn.
    bool shouldDraw(double seconds, bool live, bool last = false);

private:
    double lastEvent_ = 0.0;
    int64_t frames_ = 0;                     ///< logic frames run so far
    int64_t drawnAt_ = -IDLE_DRAW_EVERY;     ///< logic frame count at the last drawing
};

}  // namespace engine
