/*
 * Opens the SDL2_mixer shared library at run time and fills a table of function pointers by symbol
 * name. The first call to get runs load; later calls return the same table, or null with the
 * reason saved then.
 */
#include "engine/platform/MixerLibrary.h"

#include <dlfcn.h>

namespace engine {

namespace {

constexpr const char* LIBRARY = "libSDL2_mixer-2.0.so.0";

// Finds `name` in `handle` into `fn`; false when it is missing.
template <typename Fn>
bool find(void* handle, const char* name, Fn& fn, std::string& why) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn) why = std::string(LIBRARY) + " has no " + name;
    return fn != nullptr;
}

}  // namespace

bool MixerLibrary::load(std::string& why) {
    // RTLD_NOW resolves undefined functions here, so a broken dependency fails the load instead of
    // a later call.
    void* h = dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        why = e ? e : std::string("cannot load ") + LIBRARY;
        return false;
    }
    // The chain stops at the first missing symbol, so why names that one, as in
    // "libSDL2_mixer-2.0.so.0 has no Mix_Pause".
    return find(h, "Mix_OpenAudio", OpenAudio, why) &&
           find(h, "Mix_CloseAudio", CloseAudio, why) &&
           find(h, "Mix_QuerySpec", QuerySpec, why) &&
           find(h, "Mix_AllocateChannels", AllocateChannels, why) &&
           find(h, "Mix_QuickLoad_RAW", QuickLoad_RAW, why) &&
           find(h, "Mix_FreeChunk", FreeChunk, why) &&
           find(h, "Mix_PlayChannel", PlayChannel, why) &&
           find(h, "Mix_HaltChannel", HaltChannel, why) &&
           find(h, "Mix_GetChunk", GetChunk, why) &&
           find(h, "Mix_Volume", Volume, why) &&
           find(h, "Mix_Pause", Pause, why) &&
           find(h, "Mix_Resume", Resume, why) &&
           find(h, "Mix_Playing", Playing, why);
}

const MixerLibrary* MixerLibrary::get(std::string* why) {
    // Function-local statics start once, under the runtime's own lock.
    static std::string failure;
    static const MixerLibrary* const library = [] {
        static MixerLibrary lib;
        // A partly filled table stays hidden: callers see null unless every lookup worked.
        return lib.load(failure) ? &lib : nullptr;
    }();
    if (!library && why) *why = failure;
    return library;
}

}  // namespace engine
