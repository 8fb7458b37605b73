#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/scene/World.h"

namespace engine {

class AudioSource;

/// The world's sound: tracks every playing or waiting AudioSource, moves each on by the
/// frame's real (unscaled) time at the end of every frame, ends those whose clip has run
/// out, and forwards play, stop and volume changes to the back-end. Holds the master volume.
class AudioSystem : public WorldSystem {
public:
    /// What changed on a sounding source.
    enum class Change { Volume, Pitch, Loop };

    /// A system for `world` that talks to `backend` (null: a SilentAudioBackend).
    explicit AudioSystem(World& world, std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;

    /// The audio system of `world`, created and registered on first use.
    static AudioSystem& of(World& world);

    /// The mixer events go to; never null.
    AudioBackend& backend() const { return *backend_; }
    /// Replaces the back-end; every playing source is started on the new one at its position.
    template <class B>
    B& setBackend(std::unique_ptr<B> backend) {
        B& ref = *backend;
        replaceBackend(std::move(backend));
        return ref;
    }

    /// Master volume in [0, 1], applied on top of every source's volume.
    float masterVolume() const { return masterVolume_; }
    /// Sets the master volume clamped to [0, 1] (NaN gives 0) and tells the back-end.
    void setMasterVolume(float volume);
    /// The loudness a source is heard at: its volume × the master volume.
    float effectiveVolume(const AudioSource& source) const;

    /// Sources playing or waiting, in the order they were (re)started.
    const std::vector<AudioSource*>& activeSources() const { return active_; }

    /// Moves every active source on by `realSeconds`: waiting ones count down their delay
    /// and start (keeping the overshoot), playing ones advance by pitch × realSeconds and
    /// end or wrap at the clip's end.
    void advance(double realSeconds);

    /// Advances by the frame's unscaled length.
    void endOfFrame() override;
    /// The object's sources stop and are forgotten.
    void objectDestroyed(GameObject& o) override;

    /// Engine-internal, called by AudioSource.
    void startSource(AudioSource& s, double delay);
    void stopSource(AudioSource& s);
    void sourceChanged(AudioSource& s, Change what);
    void forget(AudioSource& s);

private:
    void replaceBackend(std::unique_ptr<AudioBackend> backend);
    void sound(AudioSource& s);
    void remove(AudioSource& s);

    World* world_;
    std::unique_ptr<AudioBackend> backend_;  ///< never null
    float masterVolume_ = 1.0f;              ///< in [0, 1]
    std::vector<AudioSource*> active_;       ///< exactly the sources whose state is not Stopped
};

}  // namespace engine
