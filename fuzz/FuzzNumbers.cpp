// Number reading on any text: accepted numbers are finite and survive a write and a
// second read; the int reader accepts only what the float reader also reads.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/NumberFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    float f = 0.0f;
    if (engine::parseFloat(text, f)) {
        if (!std::isfinite(f)) std::abort();
        float back = 0.0f;
        if (!engine::parseFloat(engine::formatFloatG(f), back) || !std::isfinite(back)) std::abort();
        // Seven digits keep a float to within one part in a million.
        if (std::fabs(back - f) > std::fabs(f) * 1e-6f) std::abort();
        (void)engine::formatFixed(f, 3);
    }
    int i = 0;
    if (engine::parseInt(text, i)) {
        float asFloat = 0.0f;
        if (!engine::parseFloat(text, asFloat) && std::abs(double(i)) < 1e38) std::abort();
        if (engine::parseInt(std::to_string(i), i) == false) std::abort();
    }
    return 0;
}
