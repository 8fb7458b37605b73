// The service's package reader on any text: it refuses or accepts without crashing, and
// an accepted package has a known event and a finite, positive time.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/PackageValidator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    server::ValidPackage p;
    std::string error;
    if (server::PackageValidator::validate(text, p, error)) {
        if (!std::isfinite(p.time) || p.time <= 0.0f) std::abort();
        if (p.raceEvent < 0 || p.raceEvent > 3) std::abort();
    } else if (error.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
