#pragma once
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// A mixer that makes no sound and records every call, for headless runs and tests.
class SilentAudioBackend : public AudioBackend {
public:
    /// Which back-end call was made.
    enum class CallKind { Play, Stop, Volume, Pitch, Loop, MasterVolume };

    /// One recorded call; fields that the call does not carry keep their defaults.
    struct Call {
        CallKind kind = CallKind::Play;
        uint64_t source = 0;    ///< 0 for MasterVolume
        std::string clip;       ///< Play only: the clip's name
        double position = 0.0;  ///< Play only: start position in seconds
        float value = 0.0f;     ///< Play, Volume, MasterVolume: volume; Pitch: pitch
        bool loop = false;      ///< Play and Loop
    };

    /// Each call is recorded; play and stop also update sounding().
    void play(uint64_t source, std::shared_ptr<const AudioClip> clip, double position, float volume, float pitch,
              bool loop) override;
    void stop(uint64_t source) override;
    void setVolume(uint64_t source, float volume) override;
    void setPitch(uint64_t source, float pitch) override;
    void setLoop(uint64_t source, bool loop) override;
    void setMasterVolume(float volume) override;

    /// Every call so far, oldest first.
    const std::vector<Call>& calls() const { return calls_; }
    /// Calls of `kind`, for `source` only when it is not 0.
    size_t count(CallKind kind, uint64_t source = 0) const;
    /// The last call for `source` (0: any source), or nullptr when there is none.
    const Call* last(uint64_t source = 0) const;
    /// Sources a real mixer would be sounding now: played and neither stopped since.
    const std::set<uint64_t>& sounding() const { return sounding_; }
    /// The last master volume given (1 before any).
    float masterVolume() const { return master_; }
    /// Forgets the recorded calls; what is sounding stays.
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
    std::set<uint64_t> sounding_;
    float master_ = 1.0f;
};

}  // namespace engine
