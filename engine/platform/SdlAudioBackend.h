#pragma once
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class MixerLibrary;

/// The mixer of the running game: SDL2_mixer on the audio device. Clips with samples are
/// converted once (mono float at the clip's rate to the device's format) and shared by
/// every source that plays them; a clip without samples plays silently. Each sounding
/// source has a mixer channel whose volume is its volume × the master volume. The pitch
/// is applied when a sound starts (by resampling); a pitch of 0 pauses the channel. Long
/// clips (music) are made and converted on a worker thread: their source starts sounding
/// at the poll after the conversion is done, as far into the clip as it would have been.
class SdlAudioBackend : public AudioBackend {
public:
    /// Mixer channels, the most sources that sound at once.
    static constexpr int CHANNELS = 32;

    /// A mixer on the audio device; where there is none, on SDL's dummy driver; where
    /// that fails too, a silent back-end. Never null. `note` says which one it is.
    static std::unique_ptr<AudioBackend> open(std::string* note = nullptr);
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;
    /// Halts every channel and closes the mixer.
    ~SdlAudioBackend() override;

    void play(uint64_t source, std::shared_ptr<const AudioClip> clip, double position, float volume, float pitch,
              bool loop) override;
    void stop(uint64_t source) override;
    void setVolume(uint64_t source, float volume) override;
    void setPitch(uint64_t source, float pitch) override;
    void setLoop(uint64_t source, bool loop) override;
    void setMasterVolume(float volume) override;
    /// Starts the sources whose long clip has finished converting.
    void poll() override;

    /// Sources whose channel is still sounding.
    size_t soundingCount() const;
    /// Sources waiting for their clip's conversion.
    size_t waitingCount() const;
    /// Clips at least this long, seconds, are converted in the background.
    static constexpr double BACKGROUND_FROM_SECONDS = 5.0;
    /// The device's sample rate, Hz.
    int deviceRate() const { return rate_; }

private:
    explicit SdlAudioBackend(const MixerLibrary& mix) : mix_(&mix) {}
    struct Converted {
        std::weak_ptr<const AudioClip> owner;
        float pitch = 1.0f;
        std::shared_ptr<std::vector<uint8_t>> bytes;  ///< in the device's format
    };
    struct Playing {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;  ///< points into `bytes`
        std::shared_ptr<std::vector<uint8_t>> bytes;
        float volume = 1.0f;
        bool loop = false;
        // While the clip converts in the background: what to start once it is done.
        std::shared_ptr<const AudioClip> waitingFor;  ///< null: not waiting
        double position = 0.0;                        ///< clip seconds at `askedAt`
        float rate = 1.0f;                            ///< the speed it is converted for, > 0
        bool paused = false;                          ///< a pitch of 0 holds the position
        uint64_t askedAt = 0;                         ///< SDL ticks, ms
    };
    /// A conversion running on a worker thread.
    struct Background {
        std::weak_ptr<const AudioClip> owner;
        float pitch = 1.0f;
        std::future<std::shared_ptr<std::vector<uint8_t>>> bytes;
    };
    std::shared_ptr<std::vector<uint8_t>> cached(const std::shared_ptr<const AudioClip>& clip, float pitch);
    std::shared_ptr<std::vector<uint8_t>> convert(const std::shared_ptr<const AudioClip>& clip, float pitch) const;
    void start(Playing& p, double position, float pitch);
    void halt(Playing& p);
    void applyVolume(const Playing& p) const;
    bool ours(const Playing& p) const;

    const MixerLibrary* mix_;  ///< loaded for the process; never null
    int rate_ = 44100;
    uint16_t format_ = 0;
    int channels_ = 2;
    int frameBytes_ = 4;
    float master_ = 1.0f;
    std::map<uint64_t, Playing> playing_;
    std::vector<Converted> converted_;
    std::vector<Background> background_;
};

}  // namespace engine
