#pragma once
#include <memory>

namespace engine {
class AudioClip;
}

namespace game {

/// The game's sound effects, synthesised by our own code as mono clips. The same samples
/// on every run: the noise is a fixed pattern, not a draw from the game's random source.
class SoundSynth {
public:
    /// Sample rate of every clip, Hz.
    static constexpr int SAMPLE_RATE = 22050;

    /// A sharp crack with a short echo off the stands (1.2 s).
    static std::shared_ptr<engine::AudioClip> startingGun();
    /// Metal clicks of feet settling on the pedals (0.6 s).
    static std::shared_ptr<engine::AudioClip> blockRattle();
    /// A thump and scrape as the blocks are kicked away (0.5 s).
    static std::shared_ptr<engine::AudioClip> blockExit();
    /// One spike landing on the track (0.12 s).
    static std::shared_ptr<engine::AudioClip> footfall();
    /// Rushing air past the ears; loops seamlessly (2 s).
    static std::shared_ptr<engine::AudioClip> wind();
    /// A stadium crowd's roar with claps and whistles; loops seamlessly (6 s).
    static std::shared_ptr<engine::AudioClip> cheering();
};

}  // namespace game
