#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class AudioClip;
}

namespace game {

/// The game's fixed sound effects: the starting gun, the blocks and the crowd made by our
/// own synthesis, and the starter's two calls read from the small recordings committed
/// under game/assets/sounds (made by scripts/make-voices.py). Every clip is mono, made or
/// read once per process and shared: treat it as immutable.
class SoundEffects {
public:
    /// Sample rate of the synthesised effects, Hz.
    static constexpr int SAMPLE_RATE = 22050;
    /// Short-term loudness of every effect clip, dBFS. Effects play at five times the
    /// music's volume (14 dB more), so the music is made 14 dB louder (MusicTracks::LOUDNESS_DB)
    /// and both sound at one level whatever the volume setting below the effects' cap.
    static constexpr float LOUDNESS_DB = -20.5f;
    /// File names of the two calls inside soundsDirectory().
    static constexpr const char* VOICE_READY_FILE = "voice_ready.wav";
    static constexpr const char* VOICE_SET_FILE = "voice_set.wav";

    /// The starting gun: a crack, a boom and the stadium's echo (about 1.2 s).
    static std::shared_ptr<engine::AudioClip> gunshot();
    /// Metal blocks rattling as the racers settle (about 0.6 s).
    static std::shared_ptr<engine::AudioClip> blockRattle();
    /// A foot driving off a block: a thud and a short scrape (about 0.45 s).
    static std::shared_ptr<engine::AudioClip> blockExit();
    /// A crowd cheering, swelling and fading (about 6 s).
    static std::shared_ptr<engine::AudioClip> cheering();
    /// "各就各位" from the committed recording; a synthesised stand-in (logged) when the
    /// file cannot be read.
    static std::shared_ptr<engine::AudioClip> voiceReady();
    /// "预备", as voiceReady.
    static std::shared_ptr<engine::AudioClip> voiceSet();

    /// The folder of the recordings: "sounds" in the game's data folder (GameData).
    static std::string soundsDirectory();
    /// Reads a RIFF WAVE file of 8- or 16-bit PCM (channels mixed to mono) as a clip named
    /// `name`; nullptr with a log line naming the file and the reason when it cannot.
    static std::shared_ptr<engine::AudioClip> loadWav(const std::string& path, std::string name);
    /// The same from the file's bytes; nullptr with the reason in `error` when they are not
    /// such a file.
    static std::shared_ptr<engine::AudioClip> parseWav(std::string_view bytes, std::string name,
                                                       std::string& error);
};

}  // namespace game
