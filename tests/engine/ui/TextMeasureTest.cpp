/*
 * Checks how text turns into a size: UTF-8 bytes become code points, rich text becomes runs, and a
 * metrics object supplies the advance of a character and the height of a line. The expected sizes
 * follow from HeadlessFontMetrics or from small faces defined here, so they can be recomputed by
 * hand. A label is either handed its metrics directly or takes them from the UiSystem of its
 * world.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/HeadlessFontMetrics.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"

using namespace engine;

TEST(Utf8, DecodesAndReplacesBadBytes) {
    EXPECT_EQ(Utf8::decode("a对\xF0\x9F\x8F\x83"), std::u32string(U"a对\U0001F3C3"));
    struct Case {
        const char* name;
        std::string in;
        std::u32string out;
    };
    // One U+FFFD stands for one rejected byte, not for a whole bad sequence: F4 90 80 80 gives
    // four. Two literals are split after their escape because a following b or a would be read as
    // another hex digit.
    const Case cases[] = {
        {"stray continuation", "a\x80" "b", U"a\uFFFDb"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at end", "x\xE5\xAF", U"x\uFFFD\uFFFD"},
        {"lead byte then ASCII", "\xE5" "a", U"\uFFFDa"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8::decode(c.in), c.out) << c.name;
        // The count has to match decode on broken input too: x E5 AF counts as 3.
        EXPECT_EQ(Utf8::length(c.in), c.out.size()) << c.name;
    }
    std::string enc;
    for (char32_t cp : std::u32string(U"名\U0001F3C3z")) Utf8::append(enc, cp);
    EXPECT_EQ(enc, "名\xF0\x9F\x8F\x83z");
}

TEST(Utf8, PrefixAndPopBackKeepWholeSequences) {
    // The limit counts code points, not bytes: 3 keeps 对手a, which is 7 bytes long.
    EXPECT_EQ(Utf8::prefix("对手ab", 1), "对");
    EXPECT_EQ(Utf8::prefix("对手ab", 3), "对手a");
    EXPECT_EQ(Utf8::prefix("ab", 10), "ab");
    std::string s = "a对\xF0\x9F\x8F\x83";
    ASSERT_TRUE(Utf8::popBack(s));
    EXPECT_EQ(s, "a对");
    ASSERT_TRUE(Utf8::popBack(s));
    EXPECT_EQ(s, "a");
    ASSERT_TRUE(Utf8::popBack(s));
    EXPECT_EQ(s, "");
    EXPECT_FALSE(Utf8::popBack(s));
    std::string broken = "a\xE5\xAF";  // a cut-off sequence goes one byte at a time
    ASSERT_TRUE(Utf8::popBack(broken));
    EXPECT_EQ(broken, "a\xE5");
}

TEST(HeadlessFontMetrics, WideCharactersAreFullWidthAsciiHalf) {
    HeadlessFontMetrics m;
    struct Case {
        char32_t cp;
        float advance;
    };
    // At size 32 a narrow character takes half the size and a wide one all of it, while a tab
    // takes nothing.
    const Case cases[] = {{U'a', 16.0f},  {U'1', 16.0f},   {U' ', 16.0f}, {U'对', 32.0f}, {U'：', 32.0f},
                          {U'。', 32.0f}, {U'é', 16.0f},   {U'\t', 0.0f}, {U'가', 32.0f}, {U'\U00020000', 32.0f}};
    for (const Case& c : cases) EXPECT_EQ(m.advance(c.cp, 32.0f, false), c.advance) << uint32_t(c.cp);
    EXPECT_FLOAT_EQ(m.lineHeight(40.0f), 48.0f);
}

TEST(TextMeasure, MeasuresShownTextLineByLine) {
    HeadlessFontMetrics m;
    Text t;
    t.fontSize = 32.0f;
    struct Case {
        const char* text;
        float width;
        float height;
    };
    // Width is that of the widest line, height the sum of the lines, with 32 × 1.2 = 38.4 for a
    // line at the base size. The size=40 case is therefore max(32, 40) wide and 38.4 + 48 = 86.4
    // high. Angle brackets that form no known tag are measured as written, and an empty string has
    // no line at all.
    const Case cases[] = {
        // 6 wide characters and 11 narrow ones; the tags take no room.
        {"下个排名: <color=blue>对手 - 11.00s</color>", 6 * 32.0f + 11 * 16.0f, 38.4f},
        // The trailing line break starts an empty second line.
        {"<color=purple>解锁: 200m</color>\n", 2 * 32.0f + 6 * 16.0f, 2 * 38.4f},
        // A larger size on a line makes that line wider and taller.
        {"ab\n<size=40>cd</size>", 40.0f, 38.4f + 48.0f},
        {"\n\n", 0.0f, 3 * 38.4f},
        {"<No connection!>", 16 * 16.0f, 38.4f},
        {"", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        t.setText(c.text);
        Vec2 s = t.preferredSize(m);
        EXPECT_FLOAT_EQ(s.x, c.width) << c.text;
        EXPECT_NEAR(s.y, c.height, 1e-3f) << c.text;
    }
    t.setText("a\nb");
    t.lineSpacing = 1.5f;
    EXPECT_NEAR(t.preferredSize(m).y, 2 * 38.4f * 1.5f, 1e-3f);
}

TEST(TextMeasure, LabelsMeasureWithTheWorldsMetrics) {
    // A face where every glyph is 10 px and lines 7 px: proves measuring goes through the interface.
    class Fixed : public FontMetrics {
    public:
        // Bold has its own advance, so the 32 expected below, 10 + 10 + 12, also shows that the b
        // tag reaches the metrics.
        float advance(char32_t, float, bool bold) const override { return bold ? 12.0f : 10.0f; }
        float lineHeight(float) const override { return 7.0f; }
    };
    World world;
    Text* t = world.createObject("Label")->addComponent<Text>();
    t->setText("ab<b>c</b>");
    EXPECT_FLOAT_EQ(t->preferredSize().x, 48.0f) << "headless by default: 3 × 16";
    UiSystem::of(world).setFontMetrics(std::make_shared<Fixed>());
    EXPECT_EQ(t->preferredSize(), Vec2(32.0f, 7.0f));
    // Null brings the headless default back rather than leaving the label without metrics.
    UiSystem::of(world).setFontMetrics(nullptr);
    EXPECT_FLOAT_EQ(t->preferredSize().x, 48.0f);
}

namespace {
// A proportional face: "1" narrow, "0" and other digits wider, "W" wider still, wide characters 40.
struct Proportional : FontMetrics {
    float advance(char32_t cp, float size, bool) const override {
        const float k = size / 32.0f;
        // Has to come before the digit range, which would otherwise give "1" a width of 18.
        if (cp == U'1') return 8.0f * k;
        if (cp >= U'0' && cp <= U'9') return 18.0f * k;
        if (cp == U'W') return 30.0f * k;
        if (cp == U' ' || cp == U'.') return 9.0f * k;
        return HeadlessFontMetrics::isWide(cp) ? 40.0f * k : 16.0f * k;
    }
    float lineHeight(float size) const override { return size * 1.2f; }
};
}  // namespace

TEST(TextMeasure, MonospaceLabelsPutEveryCharacterInACellOfTheirDigitWidth) {
    Proportional m;
    struct Case {
        const char* text;
        float monoWidth;  // cells of 18 ("0"), wide characters two
    };
    const Case cases[] = {{"1.11 s", 6 * 18.0f}, {"8.88 s", 6 * 18.0f}, {"W", 18.0f}, {"玩家", 4 * 18.0f},
                          {"Bo 10.5", 7 * 18.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text t;
        t.setText(c.text);
        t.monospace = true;
        EXPECT_FLOAT_EQ(m.measure(t.runs(), t.fontSize).x, c.monoWidth);
        t.monospace = false;
        // Guards the choice of cases: "8.88 s" is 54 + 9 + 9 + 16 = 88 in the plain face against
        // 108 in cells.
        EXPECT_NE(m.measure(t.runs(), t.fontSize).x, c.monoWidth) << "the face itself is proportional";
    }
    // Rich-text runs keep the cells, at their own size.
    Text rich;
    rich.monospace = true;
    rich.setText("1<size=64>1</size>");
    // At size 64 the factor k is 2, so the second cell is 36 wide.
    EXPECT_FLOAT_EQ(m.measure(rich.runs(), rich.fontSize).x, 18.0f + 36.0f);
}
