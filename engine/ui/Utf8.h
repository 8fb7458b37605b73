#pragma once
#include <string>
#include <string_view>

namespace engine {

/// UTF-8 helpers for the interface: texts are stored as UTF-8 and decoded to code
/// points only where they are measured or counted.
class Utf8 {
public:
    /// The code point used for every byte that does not start a valid sequence.
    static constexpr char32_t REPLACEMENT = 0xFFFD;

    /// Decodes `s`; an invalid, overlong, surrogate or truncated sequence gives one
    /// REPLACEMENT per offending byte and decoding resumes at the next byte.
    static std::u32string decode(std::string_view s);
    /// Appends the encoding of `cp` (REPLACEMENT when `cp` is not a scalar value).
    static void append(std::string& out, char32_t cp);
    /// Number of code points `decode` would give.
    static size_t length(std::string_view s);
    /// The longest prefix of `s` holding at most `maxCodePoints` code points, never
    /// splitting a sequence.
    static std::string_view prefix(std::string_view s, size_t maxCodePoints);
    /// Removes the last code point (a whole sequence); false when `s` was empty.
    static bool popBack(std::string& s);

private:
    /// Length of the valid sequence starting at s[i] and its value; 0 when invalid.
    static size_t sequenceAt(std::string_view s, size_t i, char32_t& cp);
};

}  // namespace engine
