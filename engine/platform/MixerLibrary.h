#pragma once
#include <SDL2/SDL_mixer.h>

#include <string>

namespace engine {

/// SDL_mixer's functions, loaded from the shared library the first time sound opens rather
/// than when the program starts: the library and the decoders it pulls in (a few dozen
/// libraries) cost every start several milliseconds, and a headless run never plays a sound.
/// Loaded once per process and never unloaded; safe to call from any thread.
class MixerLibrary {
public:
    /// The loaded library, or nullptr when it cannot be had (the reason in `why`).
    static const MixerLibrary* get(std::string* why = nullptr);

    decltype(&Mix_OpenAudio) OpenAudio = nullptr;  ///< Mix_OpenAudio
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;  ///< Mix_CloseAudio
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;  ///< Mix_QuerySpec
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;  ///< Mix_AllocateChannels
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;  ///< Mix_QuickLoad_RAW
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;  ///< Mix_FreeChunk
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;  ///< Mix_PlayChannel
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;  ///< Mix_HaltChannel
    decltype(&Mix_GetChunk) GetChunk = nullptr;  ///< Mix_GetChunk
    decltype(&Mix_Volume) Volume = nullptr;  ///< Mix_Volume
    decltype(&Mix_Pause) Pause = nullptr;  ///< Mix_Pause
    decltype(&Mix_Resume) Resume = nullptr;  ///< Mix_Resume
    decltype(&Mix_Playing) Playing = nullptr;  ///< Mix_Playing

private:
    MixerLibrary() = default;
    /// Opens the library and finds every function; false with the reason in `why`.
    bool load(std::string& why);
};

}  // namespace engine
