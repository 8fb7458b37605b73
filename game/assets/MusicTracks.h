#pragma once
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
}

namespace game {

/// The background music: a few short tracks made by our own synthesis (bass, chords,
/// a lead line and drums). Each track is a whole number of bars long and every note that
/// rings past the end wraps into the start, so a track loops without a seam.
class MusicTracks {
public:
    /// Sample rate of the tracks, Hz.
    static constexpr int SAMPLE_RATE = 22050;
    /// Number of tracks; track 0 is the first-run intro.
    static constexpr int TRACK_COUNT = 3;
    /// Short-term loudness of every track, dBFS: 14 dB over the effects' (SoundEffects::
    /// LOUDNESS_DB), as the music plays at a fifth of their volume.
    static constexpr float LOUDNESS_DB = -6.5f;
    /// Bars per track.
    static constexpr int BARS = 8;

    /// Every track in order, made once per process and shared; treat the clips as immutable.
    /// Their samples are synthesised when first asked for (a track nothing plays costs nothing).
    static const std::vector<std::shared_ptr<engine::AudioClip>>& all();
    /// Track `index` (0 to TRACK_COUNT - 1), made anew (samples on first use); nullptr for any other index.
    static std::shared_ptr<engine::AudioClip> make(int index);
    /// Length of track `index` in seconds: BARS bars of four beats at its tempo; 0 for
    /// any other index.
    static double lengthSeconds(int index);
};

}  // namespace game
