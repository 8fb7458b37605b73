/*
 * Checks the conversions between numbers and text: formatFloatG and formatFixed for writing,
 * parseFloat and parseInt for reading. Tables pin down the edge cases, and long runs of seeded
 * random values are compared with printf or read back again. Where the engine differs from printf
 * on purpose, in the sign of zero and in exact ties, the comparison skips the value or adjusts the
 * expected text. The last test repeats a few checks under a locale that writes a decimal comma.
 */
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/NumberFormat.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

constexpr float FLOAT_MAX = std::numeric_limits<float>::max();
constexpr float DENORM_MIN = std::numeric_limits<float>::denorm_min();
constexpr float INF = std::numeric_limits<float>::infinity();

// A finite float from random bits, so every exponent and sub-normals are covered.
float randomFiniteFloat(Random& rng) {
    // Draws again on infinity and NaN, the patterns whose eight exponent bits are all ones. That
    // is one pattern in 256, so the loop soon ends.
    for (;;) {
        const float v = std::bit_cast<float>(rng.next());
        if (std::isfinite(v)) return v;
    }
}

std::string printfG7(float v) {
    char buf[64];
    // Seven significant digits, trailing zeros dropped, and an upper-case exponent for very large
    // or small values.
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v));
    return buf;
}

// True when v's exact value lies exactly half-way between two results at `decimals`.
bool isFixedTie(float v, int decimals) {
    char buf[256];
    // The smallest float is 2^-149, so 149 decimals write any finite float in full. The longest
    // text, a sign, 39 digits, the point and 149 decimals, fits in the buffer.
    std::snprintf(buf, sizeof buf, "%.149f", static_cast<double>(v));
    const std::string exact = buf;
    // Index of the first digit to be dropped. For 0.125 at 2 decimals the point is at index 1, so
    // this is 1 + 1 + 2 = 4, the '5'; only zeros follow it, which makes a tie.
    const size_t next = exact.find('.') + 1 + static_cast<size_t>(decimals);
    return exact[next] == '5' && exact.find_first_not_of('0', next + 1) == std::string::npos;
}

}  // namespace

TEST(NumberFormat, FormatFloatGTable) {
    struct Case {
        float v;
        const char* text;
    };
    const Case cases[] = {
        {0.5f, "0.5"},
        {12.345678f, "12.34568"},
        {FLOAT_MAX, "3.402823E+38"},
        {1e-5f, "1E-05"},
        {100.0f, "100"},
        {-0.25f, "-0.25"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {9999999.0f, "9999999"},
        {99999999.0f, "1E+08"},
        {0.0001f, "0.0001"},  // exponent -4 is still fixed
        {0.00012345678f, "0.0001234568"},
        {5e-5f, "5E-05"},
        {0.04f, "0.04"},
        {-1.0f, "-1"},
        {276.0f, "276"},
        {123456.7f, "123456.7"},
        {9.58f, "9.58"},
        {1e38f, "1E+38"},
        {-1.5e-38f, "-1.5E-38"},
        {DENORM_MIN, "1.401298E-45"},
        {INF, "INF"},
        {-INF, "-INF"},
        {std::numeric_limits<float>::quiet_NaN(), "NAN"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatFloatG(c.v), c.text) << "bits " << std::bit_cast<uint32_t>(c.v);
}

TEST(NumberFormat, FormatFloatGMatchesPrintfOverManyFloats) {
    Random rng(20240611);
    for (int i = 0; i < 200000; ++i) {
        const float v = randomFiniteFloat(rng);
        if (v == 0.0f) continue;  // negative zero deliberately prints "0"
        ASSERT_EQ(formatFloatG(v), printfG7(v)) << "bits " << std::bit_cast<uint32_t>(v);
    }
}

TEST(NumberFormat, FloatRoundTripKeepsSevenDigits) {
    Random rng(7);
    for (int i = 0; i < 200000; ++i) {
        const float x = randomFiniteFloat(rng);
        const std::string text = formatFloatG(x);
        float y = 0.0f;
        ASSERT_TRUE(parseFloat(text, y)) << text;
        // 7 digits leave at most half a unit in the 7th digit (5e-7 relative) plus half a
        // float step when reading back.
        const float tolerance = std::max(6e-7f * std::fabs(x), DENORM_MIN);
        // Close to zero the relative part shrinks away while neighbouring floats stay 2^-149
        // apart, so the tolerance is held at one such step or more.
        ASSERT_LE(std::fabs(y - x), tolerance) << text;
        ASSERT_EQ(formatFloatG(y), text) << "reading back and writing again changes nothing";
    }
    // Random bits are unlikely to hit these ends of the range. FLOAT_MAX is written as
    // 3.402823E+38, a little below its real value, and so stays finite when read back.
    for (float x : {FLOAT_MAX, -FLOAT_MAX, DENORM_MIN, std::numeric_limits<float>::min()}) {
        float y = 0.0f;
        ASSERT_TRUE(parseFloat(formatFloatG(x), y)) << formatFloatG(x);
        EXPECT_EQ(formatFloatG(y), formatFloatG(x));
        EXPECT_TRUE(std::isfinite(y)) << "the largest float must not read back as infinity";
    }
}

TEST(NumberFormat, FormatFixedTable) {
    struct Case {
        float v;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {9.8f, 2, "9.80"},
        {1.5f, 2, "1.50"},
        {12.3456f, 3, "12.346"},
        {0.0f, 2, "0.00"},
        {-0.0f, 2, "0.00"},
        {-0.001f, 2, "0.00"},   // rounds to zero: no sign
        {0.125f, 2, "0.13"},    // exact tie: away from zero
        {-0.125f, 2, "-0.13"},
        {2.5f, 0, "3"},
        {-2.5f, 0, "-3"},
        {0.5f, 0, "1"},
        {0.49f, 0, "0"},
        {2.675f, 2, "2.67"},    // the float is 2.67499995..., below the half
        {9.999f, 2, "10.00"},   // carry into a new digit
        {-99.5f, 0, "-100"},
        {1234.5f, 0, "1235"},
        {DENORM_MIN, 2, "0.00"},
        {FLOAT_MAX, 0, "340282346638528859811704183484516925440"},
        {1.0f, -3, "1"},        // negative decimals clamp to 0
        {INF, 2, "INF"},
        {-INF, 2, "-INF"},
        {std::numeric_limits<float>::quiet_NaN(), 3, "NAN"},
    };
    // Comparing text rather than values makes the sign, the padding zeros and the carried digit
    // count.
    for (const Case& c : cases) EXPECT_EQ(formatFixed(c.v, c.decimals), c.text) << c.v << " F" << c.decimals;
}

TEST(NumberFormat, FormatFixedMatchesPrintfAwayFromTies) {
    Random rng(99);
    for (int i = 0; i < 50000; ++i) {
        const float v = rng.range(-20000.0f, 20000.0f);
        const int decimals = rng.range(0, 5);
        // With 0 decimals 2.5 would be "2" from printf but "3" from formatFixed, so such values
        // cannot be compared.
        if (isFixedTie(v, decimals)) continue;  // printf rounds ties to even
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
        std::string expected = buf;
        // printf keeps the sign of a value that rounds to zero, giving "-0.00" for -0.001 at 2
        // decimals, while formatFixed drops it. A text such as "-0.10" holds another digit and
        // keeps its sign.
        if (expected[0] == '-' && expected.find_first_not_of("-0.") == std::string::npos) expected.erase(0, 1);
        ASSERT_EQ(formatFixed(v, decimals), expected) << v << " F" << decimals;
    }
}

TEST(NumberFormat, ParseFloatAcceptsAndRejects) {
    struct Accepted {
        const char* text;
        float v;
    };
    const Accepted accepted[] = {
        {"1.5", 1.5f},           {"-2", -2.0f},        {"3.402823E+38", 3.402823e38f},
        {"1e-5", 1e-5f},         {"1E-05", 1e-5f},     {"0", 0.0f},
        {"+0.5", 0.5f},          {".5", 0.5f},         {"5.", 5.0f},
        {"12.34568", 12.34568f}, {"1.401298E-45", DENORM_MIN},
    };
    for (const Accepted& a : accepted) {
        // No accepted text stands for this value, so the check below also proves that the result
        // was written.
        float out = -123.0f;
        EXPECT_TRUE(parseFloat(a.text, out)) << a.text;
        EXPECT_EQ(out, a.v) << a.text;
    }
    // Stored and received numbers are finite: every spelling of NaN and infinity is refused.
    const char* rejected[] = {"",     " 1",  "1 ",  "1,5", "1.5x", "--1", "+-1",  "++1",    "+",
                              "-",    "e5",  "1e",  ".",   "0x10", "1e39", "-1e39", "1e-50", "1.5.2", "1:2",
                              "INF",  "-INF", "+inf", "infinity", "Infinity", "-INFINITY", "NAN", "nan",
                              "-nan", "NaN", "nan(0x1)", "+NAN"};
    // Out-of-range numbers are refused just like bad spellings: 1e39 does not become infinity, nor
    // 1e-50 zero.
    for (const char* text : rejected) {
        float out = -123.0f;
        EXPECT_FALSE(parseFloat(text, out)) << '"' << text << '"';
        EXPECT_EQ(out, -123.0f) << "a failed read leaves the target alone: " << text;
    }
}

TEST(NumberFormat, ParseIntAcceptsAndRejects) {
    struct Accepted {
        const char* text;
        int v;
    };
    const Accepted accepted[] = {{"0", 0},   {"-2", -2}, {"+7", 7}, {"276", 276}, {"2147483647", 2147483647},
                                 {"-2147483648", std::numeric_limits<int>::min()}, {"007", 7}};
    for (const Accepted& a : accepted) {
        int out = -123;
        EXPECT_TRUE(parseInt(a.text, out)) << a.text;
        EXPECT_EQ(out, a.v) << a.text;
    }
    // 2147483648 and -2147483649 lie one past either end of int and must be refused, not wrapped
    // or clamped.
    const char* rejected[] = {"",   "1.0", "1e3", "2147483648", "-2147483649", " 1", "1 ",
                              "1,000", "-", "+",  "+-1",        "0x1",         "12a", "NAN"};
    for (const char* text : rejected) {
        int out = -123;
        EXPECT_FALSE(parseInt(text, out)) << '"' << text << '"';
        EXPECT_EQ(out, -123) << text;
    }
    // Casting raw random bits to int gives negative and positive values over the whole range, most
    // of them with many digits.
    Random rng(3);
    for (int i = 0; i < 10000; ++i) {
        const int v = static_cast<int>(rng.next());
        int out = 0;
        ASSERT_TRUE(parseInt(std::to_string(v), out));
        ASSERT_EQ(out, v);
    }
}

TEST(NumberFormat, CommaDecimalLocaleChangesNothing) {
    // A null locale only asks for the current name. The answer is copied into a string because a
    // later setlocale call may overwrite the text it points to.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string saved = current ? current : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    // The locale belongs to the whole process, so it is put back by a destructor, which also runs
    // when a failed ASSERT leaves the test early. Otherwise later tests would run with the comma.
    struct Restore {
        std::string locale;
        ~Restore() { std::setlocale(LC_ALL, locale.c_str()); }
    } restore{saved};

    // Without this probe the checks below could pass under a locale that changes nothing.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the C library must now write a comma";

    EXPECT_EQ(formatFloatG(1.5f), "1.5");
    EXPECT_EQ(formatFloatG(FLOAT_MAX), "3.402823E+38");
    EXPECT_EQ(formatFloatG(12.345678f), "12.34568");
    EXPECT_EQ(formatFixed(9.8f, 2), "9.80");
    float f = 0.0f;
    EXPECT_TRUE(parseFloat("1.5", f));
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(parseFloat("3.402823E+38", f));
    EXPECT_EQ(f, 3.402823e38f);
    // The comma stays refused even though it is now the C library's own decimal sign.
    EXPECT_FALSE(parseFloat("1,5", f));
    int n = 0;
    EXPECT_FALSE(parseInt("1.000", n)) << "no digit grouping";
}
