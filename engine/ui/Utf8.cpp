/*
 * Reads and writes UTF-8 one code point at a time. Decoding, counting, cutting and deleting all
 * rely on sequenceAt to tell where a sequence ends, and each treats a byte that starts no valid
 * sequence as a unit of its own. That shared rule keeps their counts in step even on malformed
 * text.
 */
#include "engine/ui/Utf8.h"

namespace engine {

// `i` must be below s.size(), since the first byte is read unchecked. When 0 is returned `cp` may
// hold a half-built value, so callers test the length before using it.
size_t Utf8::sequenceAt(std::string_view s, size_t i, char32_t& cp) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t n;
    // Smallest value that needs this many bytes: C0 80 yields 0, which is under 0x80, so it is
    // refused as overlong.
    char32_t minimum;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Has to come before the loop, which reads the following bytes without a bounds check.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

std::u32string Utf8::decode(std::string_view s) {
    std::u32string out;
    // No sequence gives more code points than it has bytes, so the loop never has to reallocate.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        size_t n = sequenceAt(s, i, cp);
        if (n == 0) {
            out.push_back(REPLACEMENT);
            ++i;
        } else {
            out.push_back(cp);
            i += n;
        }
    }
    return out;
}

// Example: 0x20AC takes the three-byte branch and is written as E2 82 AC.
void Utf8::append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

size_t Utf8::length(std::string_view s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++count) {
        char32_t cp = 0;
        size_t n = sequenceAt(s, i, cp);
        i += n == 0 ? 1 : n;
    }
    return count;
}

std::string_view Utf8::prefix(std::string_view s, size_t maxCodePoints) {
    size_t i = 0;
    for (size_t count = 0; i < s.size() && count < maxCodePoints; ++count) {
        char32_t cp = 0;
        size_t n = sequenceAt(s, i, cp);
        i += n == 0 ? 1 : n;
    }
    // `i` cannot pass the end, because a truncated sequence counts as single bytes. The result
    // points into the bytes of `s`, which must outlive it.
    return s.substr(0, i);
}

bool Utf8::popBack(std::string& s) {
    if (s.empty()) return false;
    // Walk back over continuation bytes (at most three) to a start byte whose sequence
    // ends exactly at the end; otherwise the last byte stands alone.
    size_t end = s.size();
    for (size_t back = 1; back <= 4 && back <= end; ++back) {
        size_t start = end - back;
        char32_t cp = 0;
        // Comparing with `back` rejects a shorter sequence followed by stray bytes: for 41 80 the
        // start byte 41 gives 1, not 2, so only the 80 is removed.
        if (sequenceAt(s, start, cp) == back) {
            s.resize(start);
            return true;
        }
        if ((static_cast<unsigned char>(s[start]) & 0xC0) != 0x80) break;
    }
    s.pop_back();
    return true;
}

}  // namespace engine
