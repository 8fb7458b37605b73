#include "engine/platform/SdlAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

std::unique_ptr<AudioBackend> SdlAudioBackend::open(std::string* note) {
    bool ok = openMixer();
    std::string how = "audio device";
    if (!ok) {
        // No device (a server without sound): the dummy driver keeps the timing real.
        Log::write(std::string("audio: no device (") + SDL_GetError() + "), using the dummy driver");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ok = openMixer();
        how = "dummy audio driver";
    }
    if (!ok) {
        Log::write(std::string("audio: the mixer does not open (") + SDL_GetError() + "), running silent");
        if (note) *note = "silent";
        return std::make_unique<SilentAudioBackend>();
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    b->rate_ = freq > 0 ? freq : MIX_DEFAULT_FREQUENCY;
    b->format_ = format;
    b->channels_ = std::max(channels, 1);
    b->frameBytes_ = int(SDL_AUDIO_BITSIZE(format) / 8) * b->channels_;
    Mix_AllocateChannels(CHANNELS);
    if (note) *note = how;
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [id, p] : playing_)
        if (p.chunk) Mix_FreeChunk(p.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<std::vector<uint8_t>> SdlAudioBackend::convert(const std::shared_ptr<const AudioClip>& clip,
                                                               float pitch) {
    std::erase_if(converted_, [](const Converted& c) { return c.owner.expired(); });
    for (const Converted& c : converted_)
        if (c.owner.lock() == clip && std::abs(c.pitch - pitch) < 1e-3f) return c.bytes;
    const std::vector<float>& in = clip->samples();
    // Playing at `pitch` is playing the same samples as if recorded at rate / pitch.
    const int srcRate = std::max(1, int(std::lround(double(clip->sampleRate()) * pitch)));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, srcRate, format_, Uint8(channels_), rate_) < 0) return nullptr;
    cvt.len = int(in.size() * sizeof(float));
    std::vector<uint8_t> buf(size_t(cvt.len) * size_t(std::max(cvt.len_mult, 1)));
    std::copy(reinterpret_cast<const uint8_t*>(in.data()), reinterpret_cast<const uint8_t*>(in.data()) + cvt.len,
              buf.begin());
    cvt.buf = buf.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    buf.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(buf));
    converted_.push_back({clip, pitch, bytes});
    return bytes;
}

bool SdlAudioBackend::ours(const Playing& p) const {
    return p.channel >= 0 && p.chunk && Mix_GetChunk(p.channel) == p.chunk;
}

void SdlAudioBackend::halt(Playing& p) {
    if (ours(p)) Mix_HaltChannel(p.channel);
    if (p.chunk) Mix_FreeChunk(p.chunk);
    p = Playing{};
}

void SdlAudioBackend::applyVolume(const Playing& p) const {
    if (ours(p)) Mix_Volume(p.channel, int(std::lround(std::clamp(p.volume * master_, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::play(uint64_t source, std::shared_ptr<const AudioClip> clip, double position, float volume,
                           float pitch, bool loop) {
    Playing& p = playing_[source];
    halt(p);
    p.volume = volume;
    p.loop = loop;
    if (!clip || !clip->hasSamples()) return;  // a placeholder: silent, but tracked
    const float rate = pitch > 0.0f ? pitch : 1.0f;
    p.bytes = convert(clip, rate);
    if (!p.bytes || p.bytes->empty()) return;
    size_t offset = size_t(std::max(position, 0.0) / rate * rate_) * size_t(frameBytes_);
    if (offset >= p.bytes->size()) offset = 0;
    p.chunk = Mix_QuickLoad_RAW(p.bytes->data() + offset, Uint32(p.bytes->size() - offset));
    if (!p.chunk) return;
    p.channel = Mix_PlayChannel(-1, p.chunk, loop ? -1 : 0);
    if (p.channel < 0) {
        Mix_FreeChunk(p.chunk);
        p.chunk = nullptr;
        return;
    }
    applyVolume(p);
    if (pitch <= 0.0f) Mix_Pause(p.channel);
}

void SdlAudioBackend::stop(uint64_t source) {
    auto it = playing_.find(source);
    if (it == playing_.end()) return;
    halt(it->second);
    playing_.erase(it);
}

void SdlAudioBackend::setVolume(uint64_t source, float volume) {
    auto it = playing_.find(source);
    if (it == playing_.end()) return;
    it->second.volume = volume;
    applyVolume(it->second);
}

void SdlAudioBackend::setPitch(uint64_t source, float pitch) {
    auto it = playing_.find(source);
    if (it == playing_.end() || !ours(it->second)) return;
    if (pitch <= 0.0f)
        Mix_Pause(it->second.channel);
    else
        Mix_Resume(it->second.channel);
}

void SdlAudioBackend::setLoop(uint64_t source, bool loop) {
    auto it = playing_.find(source);
    if (it != playing_.end()) it->second.loop = loop;
}

void SdlAudioBackend::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    for (const auto& [id, p] : playing_) applyVolume(p);
}

size_t SdlAudioBackend::soundingCount() const {
    size_t n = 0;
    for (const auto& [id, p] : playing_)
        if (ours(p) && Mix_Playing(p.channel)) ++n;
    return n;
}

}  // namespace engine
