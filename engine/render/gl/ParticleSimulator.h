#pragma once
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace engine {

class ParticleEffect;

/// CPU particles for the scene's ParticleEffects, for drawing only: it never touches
/// the world's random source or any simulation state. Effects run on game time, so slow
/// motion slows them. How an effect moves follows its object's name, the convention of
/// our scenes: "Rain" falls in a box around the viewer as streaks; "Sweat" drips with
/// gravity; "Spark" flies fast and falls as short streaks; "Finish" or "Confetti" bursts
/// into tumbling coloured squares; anything else sprays in a 25 degree cone along the
/// object's forward axis.
class ParticleSimulator {
public:
    /// How one effect's particles behave.
    struct Style {
        float coneDegrees = 25.0f;  ///< half-angle of the emission cone around forward
        float gravity = 0.0f;       ///< downward acceleration, world units / s²
        float upBias = 0.0f;        ///< added to the emission direction's y before normalising
        bool rain = false;          ///< spawn in a box around the viewer, straight down
        bool streak = false;        ///< drawn stretched along the velocity
        bool confetti = false;      ///< random bright colours, square, slowed by air
        /// The style an object of this name gets (see the class comment).
        static Style forName(const std::string& objectName);
    };

    /// Most particles one effect keeps alive.
    static constexpr size_t MAX_PER_EFFECT = 4000;

    /// Moves every effect on to game time `now`: emits (bursts at each new cycle, then
    /// emissionRate per second while playing), ages and moves particles, drops the dead
    /// and forgets effects that are no longer in `effects`. `viewer` places rain.
    void update(const std::vector<ParticleEffect*>& effects, double now, const Vec3& viewer);
    /// Appends camera-facing quads of every live particle as triangles: per vertex
    /// position (3), colour (4) and (u, v, square) (3) floats.
    void appendVertices(const Vec3& cameraPos, const Vec3& cameraRight, const Vec3& cameraUp,
                        std::vector<float>& out) const;
    /// Live particles over every effect.
    size_t particleCount() const;

private:
    struct Particle {
        Vec3 pos{0.0f};
        Vec3 vel{0.0f};
        float age = 0.0f;
        float life = 1.0f;
        float size = 1.0f;
        float phase = 0.0f;  ///< confetti spin offset, radians
        Color color;
    };
    struct State {
        Style style;
        std::vector<Particle> particles;
        std::mt19937 rng;
        double lastTime = -1.0;
        float lastCycleTime = 0.0f;
        int lastCycle = 0;
        bool wasPlaying = false;
        float carry = 0.0f;  ///< fractional particles owed to the emission rate, in [0, 1)
        bool seen = false;
    };
    void emit(const ParticleEffect& e, State& s, int count, const Vec3& viewer);
    std::unordered_map<uint64_t, State> states_;  ///< by component id (never reused)
};

}  // namespace engine
