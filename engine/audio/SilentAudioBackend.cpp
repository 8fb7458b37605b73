/*
 * Stands in for a mixer by appending one record per call and tracking which sources are sounding.
 * The record list and the sounding set are separate, so clearing the first leaves the second
 * intact. Queries scan the records, with source 0 matching everything.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioClip.h"

namespace engine {

void SilentAudioBackend::play(uint64_t source, std::shared_ptr<const AudioClip> clip, double position, float volume,
                              float pitch, bool loop) {
    (void)pitch;
    Call c;
    c.kind = CallKind::Play;
    c.source = source;
    // Copies the name only, so the record does not keep the clip alive.
    c.clip = clip ? clip->name() : std::string();
    c.position = position;
    c.value = volume;
    c.loop = loop;
    calls_.push_back(std::move(c));
    // A set, so a restarted source is still listed once.
    sounding_.insert(source);
}

void SilentAudioBackend::stop(uint64_t source) {
    Call c;
    c.kind = CallKind::Stop;
    c.source = source;
    calls_.push_back(std::move(c));
    // Erasing an absent id does nothing, though the call is recorded all the same.
    sounding_.erase(source);
}

void SilentAudioBackend::setVolume(uint64_t source, float volume) {
    Call c;
    c.kind = CallKind::Volume;
    c.source = source;
    c.value = volume;
    calls_.push_back(std::move(c));
}

void SilentAudioBackend::setPitch(uint64_t source, float pitch) {
    Call c;
    c.kind = CallKind::Pitch;
    c.source = source;
    c.value = pitch;
    calls_.push_back(std::move(c));
}

void SilentAudioBackend::setLoop(uint64_t source, bool loop) {
    Call c;
    c.kind = CallKind::Loop;
    c.source = source;
    c.loop = loop;
    calls_.push_back(std::move(c));
}

void SilentAudioBackend::setMasterVolume(float volume) {
    Call c;
    c.kind = CallKind::MasterVolume;
    c.value = volume;
    calls_.push_back(std::move(c));
    master_ = volume;
}

// Master volume records carry source 0, so they are counted only when no particular source is
// asked for.
size_t SilentAudioBackend::count(CallKind kind, uint64_t source) const {
    size_t n = 0;
    for (const Call& c : calls_)
        if (c.kind == kind && (source == 0 || c.source == source)) ++n;
    return n;
}

// The pointer refers into the record list: another recorded call or clear() can invalidate it.
const SilentAudioBackend::Call* SilentAudioBackend::last(uint64_t source) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (source == 0 || it->source == source) return &*it;
    return nullptr;
}

}  // namespace engine
