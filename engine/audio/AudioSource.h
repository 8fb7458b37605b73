#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSystem;

/// Plays one clip at a time on its object. Playback runs on real (unscaled) time, as a
/// mixer does: slow motion does not stretch a sound, and a playlist keeps advancing while
/// the game is paused. The world's AudioSystem moves the position on once per frame.
class AudioSource : public ComponentOf<AudioSource> {
public:
    AudioSource() = default;
    /// Copies the settings (clip, volume, pitch, loop, playOnAwake); the copy starts stopped.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    /// The clip played; null plays nothing.
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    /// Replaces the clip; a source that was playing or waiting stops.
    void setClip(std::shared_ptr<AudioClip> clip);

    /// The source's own volume in [0, 1]; the master volume applies on top.
    float volume() const { return volume_; }
    /// Sets the volume clamped to [0, 1] (NaN gives 0), at once if playing.
    void setVolume(float volume);
    /// Playback speed factor, >= 0: the position moves pitch × real seconds per second.
    float pitch() const { return pitch_; }
    /// Sets the pitch; negative or NaN gives 0 (the sound holds still).
    void setPitch(float pitch);
    /// A looping source starts over at the clip's end and stays playing until stopped.
    bool loop() const { return loop_; }
    /// Switching it while playing takes effect on the current pass.
    void setLoop(bool loop);
    /// Plays from the start each time the component becomes active and enabled.
    bool playOnAwake() const { return playOnAwake_; }
    /// Takes effect the next time the component becomes active and enabled.
    void setPlayOnAwake(bool p) { playOnAwake_ = p; }

    /// Plays the clip from its start at once, restarting it when it already plays.
    /// Does nothing without a clip or while the source is not active and enabled.
    void play();
    /// Plays the clip from its start after `seconds` of real time (<= 0: at once). Real
    /// time, like the playback itself, so a delayed sound keeps its place against sounds
    /// already playing whatever the time scale. The source counts as playing while it waits.
    void playDelayed(float seconds);
    /// Stops at once; the position returns to 0.
    void stop();
    /// True from play() or playDelayed() until the clip's end (never for a looping source)
    /// or stop().
    bool isPlaying() const { return state_ != State::Stopped; }
    /// True while a playDelayed() start is still waiting.
    bool isWaiting() const { return state_ == State::Waiting; }
    /// Position in the clip in seconds, in [0, length); 0 while stopped or waiting.
    double time() const { return position_; }

    /// Plays when playOnAwake is set.
    void onEnable() override;
    /// A hidden or disabled source stops.
    void onDisable() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Waiting, Playing };
    void startAfter(double delay);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;   ///< in [0, 1]
    float pitch_ = 1.0f;    ///< >= 0
    bool loop_ = false;
    bool playOnAwake_ = false;  ///< off by default: effects wait for their cue
    State state_ = State::Stopped;
    double delayLeft_ = 0.0;  ///< real seconds until a waiting source starts; 0 otherwise
    double position_ = 0.0;   ///< seconds into the clip; 0 unless Playing
    AudioSystem* system_ = nullptr;  ///< the system tracking this source; set exactly while not Stopped
};

}  // namespace engine
