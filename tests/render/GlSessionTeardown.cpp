// Ends the off-screen GL session before the process exits, then checks for leaks while
// only our thread runs. Mesa stops its rasteriser and shader-cache threads from its own
// exit handlers; the leak checker's tracer stopping those threads mid-exit crashed, and
// with it every render test under the sanitizers.
#include <dlfcn.h>
#include <link.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/gl/Screenshot.h"

#if defined(__SANITIZE_ADDRESS__)
#define SPRINT_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define SPRINT_HAS_LSAN 1
#endif
#endif

#ifdef SPRINT_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Keeps the loaded GL driver mapped after the display ends, so what it still holds at exit
// is named after it (and suppressed as the driver's) instead of pointing at unmapped pages.
void pinDrivers() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

class GlSessionTeardown : public ::testing::Environment {
public:
    void TearDown() override {
        pinDrivers();
        engine::Screenshot::shutdown();
#ifdef SPRINT_HAS_LSAN
        // The same check as the one at exit (fatal on a leak), made now; the exit one is skipped.
        __lsan_do_leak_check();
#endif
    }
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new GlSessionTeardown);

}  // namespace
