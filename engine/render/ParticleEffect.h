#pragma once
#include "engine/render/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A particle effect's settings and its play state, as the renderer reads them. It runs on
/// game time, so slow motion slows sparks and rain with the rest of the scene. A cycle lasts
/// `duration`; a non-looping effect stops playing once its cycle is over, advanced in the
/// per-frame handler from the world's game clock.
class ParticleEffect : public ComponentOf<ParticleEffect, Renderer> {
public:
    ParticleEffect() = default;
    /// Copies the settings; the copy starts stopped.
    ParticleEffect(const ParticleEffect& other);

    /// Starts a cycle from its beginning (restarting one that plays) and emits the burst.
    /// Does nothing while the effect is not active and enabled.
    void play();
    /// Stops emitting at once.
    void stop();
    /// From play() until stop() or, when not looping, until `duration` has passed.
    bool isPlaying() const { return playing_; }
    /// Game seconds into the current cycle, in [0, duration); 0 while stopped.
    float time() const { return time_; }
    /// Cycles begun since play(), counting the current one; 0 while stopped.
    int cycle() const { return cycle_; }

    /// Ends a finished one-shot cycle and moves time() on, from the game clock.
    void update() override;
    /// Plays when playOnAwake is set.
    void onEnable() override;
    /// A hidden or disabled effect stops.
    void onDisable() override;

    float emissionRate = 10.0f;  ///< particles per second while playing, >= 0
    Color startColor = COLOR_WHITE;
    float startSize = 1.0f;      ///< world units, times `scale`
    float startSpeed = 5.0f;     ///< world units per second, times `scale`
    float lifetime = 1.0f;       ///< seconds each particle lives
    float scale = 1.0f;          ///< size and speed multiplier on top of the transform's scale
    float duration = 1.0f;       ///< seconds per cycle, > 0
    bool looping = false;
    bool playOnAwake = false;    ///< plays each time the component becomes active and enabled
    int burstCount = 0;          ///< particles emitted at once when a cycle starts, >= 0

private:
    void advanceTo(double now);

    bool playing_ = false;
    double startedAt_ = 0.0;  ///< game time of the last play()
    float time_ = 0.0f;       ///< in [0, duration); 0 unless playing
    int cycle_ = 0;           ///< >= 1 while playing
};

}  // namespace engine
