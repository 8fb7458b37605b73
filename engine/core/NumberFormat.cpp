#include "engine/core/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {
namespace {

constexpr int MAX_FIXED_DECIMALS = 100;
// 2^-149 (the smallest float) has 149 fractional digits, so this many digits print a
// float's value exactly; rounding is then done on the exact digits.
constexpr int EXACT_FLOAT_DECIMALS = 149;

const char* nonFinite(float v) {
    if (std::isnan(v)) return "NAN";
    return v < 0.0f ? "-INF" : "INF";
}

// Strips one leading "+" so from_chars, which refuses it, sees the rest; "+-1" and a
// lone "+" stay invalid.
bool skipPlus(const char*& first, const char* last) {
    if (first == last) return false;
    if (*first != '+') return true;
    ++first;
    return first != last && *first != '-' && *first != '+';
}

}  // namespace

std::string formatFloatG(float v) {
    if (!std::isfinite(v)) return nonFinite(v);
    if (v == 0.0f) return "0";  // also for -0: stored texts carry no negative zero
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    std::string text(buf, res.ptr);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

std::string formatFixed(float v, int decimals) {
    if (!std::isfinite(v)) return nonFinite(v);
    decimals = std::clamp(decimals, 0, MAX_FIXED_DECIMALS);
    // sign + 39 integer digits + "." + 149 decimals fits easily
    char buf[256];
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed,
                                   EXACT_FLOAT_DECIMALS);
    std::string text(buf, res.ptr);
    const size_t dot = text.find('.');
    const size_t firstDropped = dot + 1 + static_cast<size_t>(decimals);
    const bool roundUp = text[firstDropped] >= '5';  // exact digits: '5' or more is half or above
    text.resize(decimals > 0 ? firstDropped : dot);

    const size_t firstDigit = text[0] == '-' ? 1 : 0;
    if (roundUp) {
        size_t i = text.size();
        bool carry = true;
        while (carry && i > firstDigit) {
            --i;
            if (text[i] == '.') continue;
            if (text[i] == '9') {
                text[i] = '0';
            } else {
                ++text[i];
                carry = false;
            }
        }
        if (carry) text.insert(firstDigit, 1, '1');
    }
    const bool allZero = text.find_first_not_of("-0.") == std::string::npos;
    if (allZero && firstDigit == 1) text.erase(0, 1);
    return text;
}

bool parseFloat(std::string_view text, float& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (!skipPlus(first, last)) return false;
    float value = 0.0f;
    const auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != last) return false;
    // Stored and received numbers are always finite: NaN or an infinity is damage.
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

bool parseInt(std::string_view text, int& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (!skipPlus(first, last)) return false;
    int value = 0;
    const auto res = std::from_chars(first, last, value, 10);
    if (res.ec != std::errc() || res.ptr != last) return false;
    out = value;
    return true;
}

}  // namespace engine
