#pragma once
#include <memory>

namespace engine {
class AudioClip;
}

namespace game {

/// The two sounds only a racer makes, synthesised by our own code as mono clips: a spike
/// landing and the rush of air at speed. (The gun and the blocks come from SoundEffects.)
/// The same samples on every run: the noise is a fixed pattern, not a draw from the game's
/// random source. Each is made once per process and shared: treat it as immutable.
class RacerSounds {
public:
    /// Sample rate of both clips, Hz.
    static constexpr int SAMPLE_RATE = 22050;

    /// One spike landing on the track (0.12 s).
    static std::shared_ptr<engine::AudioClip> footfall();
    /// Rushing air past the ears; loops seamlessly (2 s).
    static std::shared_ptr<engine::AudioClip> wind();
};

}  // namespace game
