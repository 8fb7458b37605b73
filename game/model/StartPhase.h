#pragma once

namespace engine {
class Time;
}

namespace game {

/// Where the logic frames stand against the physics steps, counted in 1/1200 s: the
/// game time not yet taken by a step, modulo one step. Frame-timed work (timed
/// sequences such as the launch pushes, the race clock) falls between steps by it, so a
/// recorded run is re-run from the phase its start signal had. Game time only ever
/// advances by frames of 1/60 s at the time scales 1, 2 and 4, or 0.15/60 s in a false
/// start's slow motion, so the phase is always a whole number of these units.
class StartPhase {
public:
    /// Distinct phases: one 0.01 s step in units of 1/1200 s.
    static constexpr int PHASES = 12;
    /// Units a frame at normal speed adds (1/60 s = 20 units).
    static constexpr int NORMAL_FRAME = 20 % PHASES;
    /// Units a frame of a false start's slow motion adds (0.15/60 s = 3 units).
    static constexpr int SLOW_FRAME = 3;
    /// The time scale of a false start's slow motion.
    static constexpr float SLOW_MOTION = 0.15f;

    /// The phase the world's clocks are in now, 0 to PHASES - 1.
    static int of(const engine::Time& time);
};

}  // namespace game
