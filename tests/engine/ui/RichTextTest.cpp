/*
 * Feeds marked-up strings to RichText and Text and checks the styled runs and plain text that come
 * back. The helpers flatten a list of runs into one string, so a single comparison covers the
 * text, colour, size, weight, slant, order and number of runs. The parser tests start from a
 * shared base style, which shows through wherever no tag overrides it. The last test keeps one
 * Text object and changes it step by step, so its checks depend on the order of the assignments
 * before them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Each channel is clamped to 0..1 before scaling, so it always fits two hex digits, and rounded
// rather than truncated: 0.5 becomes 127.5, then 128, printed as 80.
std::string hex8(const Color& c) {
    auto b = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", b(c.r), b(c.g), b(c.b), b(c.a));
    return buf;
}

/// One run as "text|#rrggbbaa|size" with "|b" / "|i" when set: readable in a failure.
std::string describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) {
        char size[16];
        // %g drops trailing zeros, so 32.0f prints as 32 while 42.5f stays 42.5. The expected
        // strings rely on this form.
        std::snprintf(size, sizeof size, "%g", double(r.size));
        out += "[" + r.text + "|" + hex8(r.color) + "|" + size + (r.bold ? "|b" : "") + (r.italic ? "|i" : "") + "]";
    }
    return out;
}

// Opaque black at size 32 is what untagged text shows as #000000ff|32 in the expected strings.
// Changing either value here means changing those strings too.
TextRun baseStyle() {
    TextRun base;
    base.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    base.size = 32.0f;
    return base;
}

}  // namespace

TEST(RichText, ParsesEveryTagForm) {
    struct Case {
        const char* in;
        const char* runs;
    };
    // A closing tag pairs with the nearest open tag of its kind: in <b>a<b>b</b> the second <b>
    // takes the closer, so the first stays as text and only the last b is bold. An unpaired tag
    // doesn't split a run either, which is why a<b>b inside red is expected as one red run.
    const Case cases[] = {
        {"", ""},
        {"plain words", "[plain words|#000000ff|32]"},
        // Colour names the game writes, with their usual values.
        {"<color=blue>x</color>", "[x|#0000ffff|32]"},
        {"<color=purple>x</color>", "[x|#800080ff|32]"},
        {"<color=red>x</color>", "[x|#ff0000ff|32]"},
        {"<color=green>x</color>", "[x|#008000ff|32]"},
        {"<color=magenta>x</color>", "[x|#ff00ffff|32]"},
        {"<color=olive>x</color>", "[x|#808000ff|32]"},
        {"<color=yellow>x</color>", "[x|#ffff00ff|32]"},
        {"<color=orange>x</color>", "[x|#ffa500ff|32]"},
        {"<color=darkblue>x</color>", "[x|#0000a0ff|32]"},
        {"<color=lightblue>x</color>", "[x|#add8e6ff|32]"},
        {"<COLOR=Red>x</Color>", "[x|#ff0000ff|32]"},
        {"<color=\"teal\">x</color>", "[x|#008080ff|32]"},
        // Hexadecimal, six and eight digits, either case.
        {"<color=#5962ff>x</color>", "[x|#5962ffff|32]"},
        {"<color=#FFA8A8>x</color>", "[x|#ffa8a8ff|32]"},
        {"<color=#00ff0080>x</color>", "[x|#00ff0080|32]"},
        {"<b>x</b>", "[x|#000000ff|32|b]"},
        {"<i>x</i>", "[x|#000000ff|32|i]"},
        {"<size=40>x</size>", "[x|#000000ff|40]"},
        {"<size=42.5>x</size>", "[x|#000000ff|42.5]"},
        // Nesting: inner tags win, outer ones come back after them.
        {"<color=red>a<color=blue>b</color>c</color>", "[a|#ff0000ff|32][b|#0000ffff|32][c|#ff0000ff|32]"},
        {"<b><color=blue>1</color>  <size=40>x</size></b>", "[1|#0000ffff|32|b][  |#000000ff|32|b][x|#000000ff|40|b]"},
        {"<size=20><b><color=#000561>Tip:</color></b></size> go",
         "[Tip:|#000561ff|20|b][ go|#000000ff|32]"},
        // Kinds pair on their own, so overlapping spans still style.
        {"<b>a<color=red>b</b>c</color>", "[a|#000000ff|32|b][b|#ff0000ff|32|b][c|#ff0000ff|32]"},
        // Unpaired tags are text.
        {"<b>bold", "[<b>bold|#000000ff|32]"},
        {"a</b>", "[a</b>|#000000ff|32]"},
        {"<color=red>a<b>b</color>", "[a<b>b|#ff0000ff|32]"},
        {"<b>a<b>b</b>", "[<b>a|#000000ff|32][b|#000000ff|32|b]"},
        // Unknown and malformed tags are text.
        {"<No connection!>", "[<No connection!>|#000000ff|32]"},
        {"<color=>x</color>", "[<color=>x</color>|#000000ff|32]"},
        {"<color=notacolour>x</color>", "[<color=notacolour>x</color>|#000000ff|32]"},
        {"<color=#12345>x</color>", "[<color=#12345>x</color>|#000000ff|32]"},
        {"<color=#gg0000>x</color>", "[<color=#gg0000>x</color>|#000000ff|32]"},
        {"<color=#ff000000ff>x</color>", "[<color=#ff000000ff>x</color>|#000000ff|32]"},
        {"<size=abc>x</size>", "[<size=abc>x</size>|#000000ff|32]"},
        {"<size=-4>x</size>", "[<size=-4>x</size>|#000000ff|32]"},
        {"<size=0>x</size>", "[<size=0>x</size>|#000000ff|32]"},
        {"<size=1e3>x</size>", "[<size=1e3>x</size>|#000000ff|32]"},
        {"< b>x</b>", "[< b>x</b>|#000000ff|32]"},
        {"<b=1>x</b>", "[<b=1>x</b>|#000000ff|32]"},
        {"a < b <b>c</b>", "[a < b |#000000ff|32][c|#000000ff|32|b]"},
        {"<b", "[<b|#000000ff|32]"},
        // The game's texts: Chinese with Latin digits, line breaks kept in the runs.
        {"下个排名: <color=blue>对手 - 11.00s</color>", "[下个排名: |#000000ff|32][对手 - 11.00s|#0000ffff|32]"},
        {"<color=purple>解锁: 200m</color>\n", "[解锁: 200m|#800080ff|32][\n|#000000ff|32]"},
        {"100m 短跑决赛\n==\n<color=magenta>世界纪录:</color> <No connection!>",
         "[100m 短跑决赛\n==\n|#000000ff|32][世界纪录:|#ff00ffff|32][ <No connection!>|#000000ff|32]"},
        {"\n <b><color=blue>1</color>  <color=blue>Ann</color>   9.58  </b>",
         "[\n |#000000ff|32][1|#0000ffff|32|b][  |#000000ff|32|b][Ann|#0000ffff|32|b][   9.58  |#000000ff|32|b]"},
    };
    // Empty input must give no runs at all, since even one empty run would print its brackets and
    // differ from the empty string.
    for (const Case& c : cases) EXPECT_EQ(describe(RichText::parse(c.in, baseStyle())), c.runs) << "input: " << c.in;
}

TEST(RichText, TagColourAlphaMultipliesIntoTheLabelAlpha) {
    TextRun base = baseStyle();
    base.color.a = 0.5f;
    // The first tag carries its own alpha, hex 80 or 128 of 255, so b should end at 0.5 × 128 /
    // 255, about 0.251. A named colour is opaque, so c keeps the label's 0.5.
    auto runs = RichText::parse("a<color=#ff000080>b</color><color=red>c</color>", base);
    // An assertion that stops the test here, because the lines below index three runs.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_FLOAT_EQ(runs[0].color.a, 0.5f);
    EXPECT_NEAR(runs[1].color.a, 0.5f * 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(runs[2].color.a, 0.5f) << "a hidden label hides its coloured words too";
    EXPECT_FLOAT_EQ(runs[2].color.r, 1.0f);
}

TEST(RichText, PlainTextDropsOnlyPairedTags) {
    EXPECT_EQ(RichText::plainText("<color=purple>解锁: 200m</color>\n"), "解锁: 200m\n");
    EXPECT_EQ(RichText::plainText("排名 <color=green>平均 (24.00s)</color>  200m"), "排名 平均 (24.00s)  200m");
    // The final <b> has no closer and <unknown> is no tag, so both survive, while the paired <b>
    // around x goes.
    EXPECT_EQ(RichText::plainText("<b>x</b> <unknown> <b>y"), "x <unknown> <b>y");
    EXPECT_FALSE(RichText::parseColor("gray")) << "only the names of the set";
    EXPECT_TRUE(RichText::parseColor("#0a0B0c"));
}

TEST(TextLabel, RunsFollowTextAndStyleChanges) {
    Text t;
    t.setText("<color=blue>9.05</color> s");
    t.fontSize = 40.0f;
    // No colour has been set yet, so the untagged part shows the label's default, opaque black.
    EXPECT_EQ(describe(t.runs()), "[9.05|#0000ffff|40][ s|#000000ff|40]");
    EXPECT_EQ(t.plainText(), "9.05 s");

    // Runs are cached; every style field that shapes them must invalidate the cache.
    t.color = Color(1.0f, 1.0f, 1.0f, 0.0f);
    t.bold = true;
    // The blue tag replaces the label's red, green and blue but not its zero alpha, giving
    // #0000ff00. Bold comes from the label, so it reaches both runs.
    EXPECT_EQ(describe(t.runs()), "[9.05|#0000ff00|40|b][ s|#ffffff00|40|b]");
    t.fontSize = 60.0f;
    // Size is the only change since the last read, so a stale cache would still return 40.
    EXPECT_EQ(t.runs()[0].size, 60.0f);
    // With markup off, the tags are ordinary characters: one run in the label's own style, and
    // plainText() returns them as well.
    t.richText = false;
    EXPECT_EQ(describe(t.runs()), "[<color=blue>9.05</color> s|#ffffff00|60|b]");
    EXPECT_EQ(t.plainText(), "<color=blue>9.05</color> s");
    EXPECT_EQ(t.text(), "<color=blue>9.05</color> s") << "text() keeps the markup";
    t.setText("");
    EXPECT_TRUE(t.runs().empty());
}
