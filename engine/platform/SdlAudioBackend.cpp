/*
 * Plays clips through SDL_mixer by converting their samples to the device's format, with the pitch
 * baked in, and handing the raw bytes to a mixer channel. open picks the real device, then the
 * dummy driver, then a silent backend. play starts a short or already converted clip at once; a
 * long one is converted on another thread, and its source waits until poll finds the result and
 * starts it where it would have got to. Sources are tracked by id in playing_, and finished
 * conversions are shared through converted_, so poll has to be called regularly for long clips to
 * sound.
 */
#include "engine/platform/SdlAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/MixerLibrary.h"

namespace engine {

namespace {

// Leaves the audio subsystem as it found it on failure, so that open can try again with another
// driver.
bool openMixer(const MixerLibrary& mix) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (mix.OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

std::unique_ptr<AudioBackend> SdlAudioBackend::open(std::string* note) {
    std::string why;
    const MixerLibrary* mix = MixerLibrary::get(&why);
    if (!mix) {
        Log::write("audio: no mixer (" + why + "), running silent");
        if (note) *note = "silent";
        return std::make_unique<SilentAudioBackend>();
    }
    bool ok = openMixer(*mix);
    std::string how = "audio device";
    if (!ok) {
        // No device (a server without sound): the dummy driver keeps the timing real.
        Log::write(std::string("audio: no device (") + SDL_GetError() + "), using the dummy driver");
        // Has to be set before the second openMixer, because SDL reads the variable when its audio
        // subsystem starts.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ok = openMixer(*mix);
        how = "dummy audio driver";
    }
    if (!ok) {
        Log::write(std::string("audio: the mixer does not open (") + SDL_GetError() + "), running silent");
        if (note) *note = "silent";
        return std::make_unique<SilentAudioBackend>();
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend(*mix));
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may not run at the format asked for, so conversions and byte offsets use what was
    // really opened.
    mix->QuerySpec(&freq, &format, &channels);
    b->rate_ = freq > 0 ? freq : MIX_DEFAULT_FREQUENCY;
    b->format_ = format;
    b->channels_ = std::max(channels, 1);
    // Bytes per sample times channels: 16-bit stereo gives 16 / 8 * 2 = 4.
    b->frameBytes_ = int(SDL_AUDIO_BITSIZE(format) / 8) * b->channels_;
    mix->AllocateChannels(CHANNELS);
    if (note) *note = how;
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Conversions still running use this backend's format: let them finish first.
    for (Background& b : background_) b.bytes.wait();
    // Channels stop before their chunks are freed, and the chunks go before the mixer closes.
    mix_->HaltChannel(-1);
    for (auto& [id, p] : playing_)
        if (p.chunk) mix_->FreeChunk(p.chunk);
    mix_->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Drops entries whose clip is gone, then matches on clip and pitch. Pitches less than 0.001 apart
// share a conversion: 1.0 and 1.0005 do, 1.0 and 1.01 do not.
std::shared_ptr<std::vector<uint8_t>> SdlAudioBackend::cached(const std::shared_ptr<const AudioClip>& clip,
                                                              float pitch) {
    std::erase_if(converted_, [](const Converted& c) { return c.owner.expired(); });
    for (const Converted& c : converted_)
        if (c.owner.lock() == clip && std::abs(c.pitch - pitch) < 1e-3f) return c.bytes;
    return nullptr;
}

// Returns null when SDL cannot convert. A 22050 Hz clip at pitch 2 is declared as 44100 Hz, so a
// 44100 Hz device gets one frame per sample and plays it in half the time.
std::shared_ptr<std::vector<uint8_t>> SdlAudioBackend::convert(const std::shared_ptr<const AudioClip>& clip,
                                                               float pitch) const {
    // Touches nothing of the backend's but its fixed device format: safe on a worker thread.
    const std::vector<float>& in = clip->samples();
    // Playing at `pitch` is playing the same samples as if recorded at rate / pitch.
    const int srcRate = std::max(1, int(std::lround(double(clip->sampleRate()) * pitch)));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, srcRate, format_, Uint8(channels_), rate_) < 0) return nullptr;
    cvt.len = int(in.size() * sizeof(float));
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len *
    // len_mult; the resize below trims it to the real result.
    std::vector<uint8_t> buf(size_t(cvt.len) * size_t(std::max(cvt.len_mult, 1)));
    std::copy(reinterpret_cast<const uint8_t*>(in.data()), reinterpret_cast<const uint8_t*>(in.data()) + cvt.len,
              buf.begin());
    cvt.buf = buf.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    buf.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
    return std::make_shared<std::vector<uint8_t>>(std::move(buf));
}

// A channel can be reused for another source once its sound ends. Comparing the chunk keeps a
// stale channel number from touching that other sound; a finished sound can still match, which is
// why soundingCount also asks Playing.
bool SdlAudioBackend::ours(const Playing& p) const {
    return p.channel >= 0 && p.chunk && mix_->GetChunk(p.channel) == p.chunk;
}

void SdlAudioBackend::halt(Playing& p) {
    if (ours(p)) mix_->HaltChannel(p.channel);
    // The chunk only points into p.bytes, so it is freed before the reset below lets go of the
    // buffer.
    if (p.chunk) mix_->FreeChunk(p.chunk);
    p = Playing{};  // also gives up waiting for a conversion
}

void SdlAudioBackend::applyVolume(const Playing& p) const {
    // The product is clamped, then scaled to the mixer's range: volume 0.5 with master 0.5 gives
    // 0.25 * 128 = 32.
    if (ours(p)) mix_->Volume(p.channel, int(std::lround(std::clamp(p.volume * master_, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::play(uint64_t source, std::shared_ptr<const AudioClip> clip, double position, float volume,
                           float pitch, bool loop) {
    Playing& p = playing_[source];
    // Replaces whatever this source was playing or waiting for. It resets the whole entry, so the
    // new volume and loop must be stored after it.
    halt(p);
    p.volume = volume;
    p.loop = loop;
    if (!clip || !clip->hasSamples()) return;  // a placeholder: silent, but tracked
    // Zero or negative pitch means paused; the samples are then prepared at normal speed.
    const float rate = pitch > 0.0f ? pitch : 1.0f;
    p.bytes = cached(clip, rate);
    if (!p.bytes && clip->length() >= BACKGROUND_FROM_SECONDS) {
        // Music: making and converting minutes of samples would stall the frame.
        const bool running = std::any_of(background_.begin(), background_.end(), [&](const Background& b) {
            return b.owner.lock() == clip && std::abs(b.pitch - rate) < 1e-3f;
        });
        // One conversion serves all sources that want this clip at this pitch. The task holds the
        // clip, keeping its samples alive while it runs.
        if (!running)
            background_.push_back({clip, rate, std::async(std::launch::async, [this, clip, rate] {
                                       return convert(clip, rate);
                                   })});
        p.waitingFor = clip;
        p.position = position;
        p.rate = rate;
        p.paused = pitch <= 0.0f;
        p.askedAt = SDL_GetTicks64();
        return;
    }
    if (!p.bytes) {
        p.bytes = convert(clip, rate);
        if (p.bytes) converted_.push_back({clip, rate, p.bytes});
    }
    start(p, position, pitch);
}

void SdlAudioBackend::start(Playing& p, double position, float pitch) {
    const float rate = pitch > 0.0f ? pitch : 1.0f;
    if (!p.bytes || p.bytes->empty()) return;
    // Converted bytes are already sped up, so the position is divided by the rate: 3 s at rate 1.5
    // is 2 s of output, 88200 frames at 44100 Hz. Truncating to whole frames before multiplying by
    // frameBytes_ keeps the offset from splitting a sample.
    size_t offset = size_t(std::max(position, 0.0) / rate * rate_) * size_t(frameBytes_);
    if (offset >= p.bytes->size()) offset = 0;
    p.chunk = mix_->QuickLoad_RAW(p.bytes->data() + offset, Uint32(p.bytes->size() - offset));
    if (!p.chunk) return;
    p.channel = mix_->PlayChannel(-1, p.chunk, p.loop ? -1 : 0);
    // No channel was free: the source stays tracked but silent.
    if (p.channel < 0) {
        mix_->FreeChunk(p.chunk);
        p.chunk = nullptr;
        return;
    }
    // Needs the channel set above, since applyVolume skips a source that does not own one.
    applyVolume(p);
    if (pitch <= 0.0f) mix_->Pause(p.channel);
}

void SdlAudioBackend::poll() {
    for (auto it = background_.begin(); it != background_.end();) {
        // A zero wait only asks whether the result is there, so the caller never blocks on a
        // conversion.
        if (it->bytes.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        std::shared_ptr<std::vector<uint8_t>> bytes = it->bytes.get();
        const std::shared_ptr<const AudioClip> clip = it->owner.lock();
        const float rate = it->pitch;
        it = background_.erase(it);
        if (!clip || !bytes) continue;
        converted_.push_back({clip, rate, bytes});
        const uint64_t now = SDL_GetTicks64();
        for (auto& [id, p] : playing_) {
            // Several sources may wait for the same clip; those wanting another pitch keep waiting
            // for their own conversion.
            if (p.waitingFor != clip || std::abs(p.rate - rate) >= 1e-3f) continue;
            // Where the source would be by now, had it sounded from the start.
            double position = p.position + (p.paused ? 0.0 : double(now - p.askedAt) / 1000.0 * double(rate));
            // Asked at 10 s, 2 s ago, at rate 1.5, the source is now at 13 s; looping a 12 s clip,
            // it starts at 1 s.
            if (p.loop && clip->length() > 0.0) position = std::fmod(position, clip->length());
            p.waitingFor = nullptr;
            p.bytes = bytes;
            if (!p.loop && position >= clip->length()) continue;  // it would have ended by now
            start(p, position, p.paused ? 0.0f : rate);
        }
    }
}

size_t SdlAudioBackend::waitingCount() const {
    size_t n = 0;
    for (const auto& [id, p] : playing_)
        if (p.waitingFor) ++n;
    return n;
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
    if (it == playing_.end()) return;
    Playing& p = it->second;
    if (p.waitingFor) {
        // Still converting: keep count of the time it would have sounded.
        const uint64_t now = SDL_GetTicks64();
        // Banks the time run so far before the clock restarts, so paused spells add nothing to the
        // position poll works out.
        if (!p.paused) p.position += double(now - p.askedAt) / 1000.0 * double(p.rate);
        p.askedAt = now;
        p.paused = pitch <= 0.0f;
        return;
    }
    if (!ours(p)) return;
    if (pitch <= 0.0f)
        mix_->Pause(it->second.channel);
    else
        mix_->Resume(it->second.channel);
}

void SdlAudioBackend::setLoop(uint64_t source, bool loop) {
    auto it = playing_.find(source);
    if (it != playing_.end()) it->second.loop = loop;
}

void SdlAudioBackend::setMasterVolume(float volume) {
    // The stored value also applies to sounds started later, through start.
    master_ = std::clamp(volume, 0.0f, 1.0f);
    for (const auto& [id, p] : playing_) applyVolume(p);
}

size_t SdlAudioBackend::soundingCount() const {
    size_t n = 0;
    for (const auto& [id, p] : playing_)
        if (ours(p) && mix_->Playing(p.channel)) ++n;
    return n;
}

}  // namespace engine
