#pragma once
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

/// What a mixer is told by the audio system. Sources are named by their component id,
/// which no other source ever reuses. Volumes are a source's own volume in [0, 1]; the
/// back-end multiplies them by the master volume. Calls arrive on the main thread.
class AudioBackend {
public:
    virtual ~AudioBackend();

    /// Starts `source` sounding `clip` from `position` seconds into the clip, replacing
    /// whatever that source sounded before.
    virtual void play(uint64_t source, std::shared_ptr<const AudioClip> clip, double position, float volume,
                      float pitch, bool loop) = 0;
    /// Silences `source`: stopped, finished or destroyed. Harmless when it is not sounding.
    virtual void stop(uint64_t source) = 0;
    /// The source's own volume changed while it sounds, in [0, 1].
    virtual void setVolume(uint64_t source, float volume) = 0;
    /// The playback speed factor (>= 0) changed while it sounds.
    virtual void setPitch(uint64_t source, float pitch) = 0;
    /// Looping was switched while it sounds.
    virtual void setLoop(uint64_t source, bool loop) = 0;
    /// The master volume in [0, 1], applied on top of every source's volume.
    virtual void setMasterVolume(float volume) = 0;
    /// Once a frame: a back-end may finish here what it began in the background.
    virtual void poll() {}
};

}  // namespace engine
