// Every text the interface can show has a glyph for each of its characters: the texts
// of the built scene's labels and the interface texts listed beside this test.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/gl/FontLibrary.h"
#include "engine/render/gl/FreeTypeFontMetrics.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "game/scene/TrackScene.h"

namespace {

// Lines that are empty or start with '#' are dropped. A file that can't be opened gives an empty
// list, not an error, so callers have to check the size.
std::vector<std::string> listedTexts() {
    std::vector<std::string> out;
    std::ifstream in(std::string(SPRINT_RENDER_TEST_DIR) + "/InterfaceTexts.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The list keeps one text per line, so a line break inside a text is written as a
        // backslash and an 'n'. Each pass swaps one such pair for a real newline, so the four
        // characters A\nB become three, and the loop ends when no pair is left.
        for (size_t i; (i = line.find("\\n")) != std::string::npos;) line.replace(i, 2, "\n");
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> sceneTexts() {
    // Declared before the world so that it is destroyed after it: the scene is built with a raw
    // pointer to these preferences.
    auto prefs = engine::PrefStore::openTemporary();
    engine::World world;
    game::TrackScene::build(world, prefs.get());
    std::vector<std::string> out;
    for (engine::GameObject* root : world.roots())
        for (engine::Text* t : root->getComponentsInChildren<engine::Text>(true)) out.push_back(t->text());
    return out;
}

// The characters of `text` as shown (markup removed) that no face has.
std::u32string missing(engine::FontLibrary& fonts, const std::string& text) {
    std::u32string out;
    // Codes below 0x20, such as the newlines put in by listedTexts, are layout and need no glyph.
    // A character missing twice is added twice, which is harmless as callers only ask whether the
    // result is empty.
    for (char32_t cp : engine::Utf8::decode(engine::RichText::plainText(text)))
        if (cp >= 0x20 && !fonts.hasGlyph(cp)) out += cp;
    return out;
}

class TextCoverage : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp and keeps the test body from running, so no test uses fonts
        // while it is still null.
        if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
        fonts = &rendertest::renderer()->fontMetrics()->fonts();
    }
    engine::FontLibrary* fonts = nullptr;
};

TEST_F(TextCoverage, ListedInterfaceTextsHaveEveryGlyph) {
    const std::vector<std::string> texts = listedTexts();
    // Without this check an unread list would pass, as the loop below would have nothing to test.
    ASSERT_GT(texts.size(), 40u) << "the list beside the test was read";
    for (const std::string& t : texts) EXPECT_TRUE(missing(*fonts, t).empty()) << t;
}

TEST_F(TextCoverage, SceneLabelsHaveEveryGlyph) {
    const std::vector<std::string> texts = sceneTexts();
    ASSERT_FALSE(texts.empty());
    for (const std::string& t : texts) EXPECT_TRUE(missing(*fonts, t).empty()) << t;
}

TEST_F(TextCoverage, EveryListedTextDrawsWithoutAnEmptyBox) {
    // Drawn, not only looked up: the renderer counts characters it had to box.
    engine::World world;
    engine::GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    engine::GameObject* o = world.createObject("Label", canvas);
    o->addComponent<engine::RectLayout>()->stretch();
    auto* label = o->addComponent<engine::Text>();
    label->fontSize = 28.0f;
    label->color = engine::COLOR_WHITE;
    std::vector<std::string> texts = listedTexts();
    for (const std::string& t : sceneTexts()) texts.push_back(t);
    int glyphs = 0;
    // One label is reused for every text, and the counts are read straight after each draw so that
    // a failure names the text that caused it.
    for (const std::string& t : texts) {
        label->setText(t);
        rendertest::draw(world, 480, 270, "coverage");
        EXPECT_EQ(rendertest::renderer()->stats().missingGlyphs, 0) << t;
        glyphs += rendertest::renderer()->stats().glyphs;
    }
    // Zero missing glyphs would also be reported if nothing were drawn; this total shows that text
    // really reached the renderer.
    EXPECT_GT(glyphs, 500);
}

TEST_F(TextCoverage, LatinFallbackFaceIsUsedForCharactersTheDefaultLacks) {
    // The default face has no Armenian; fontconfig finds a face that does.
    const engine::FontLibrary::Glyph cjk = fonts->glyphFor(U'跑');
    const engine::FontLibrary::Glyph armenian = fonts->glyphFor(U'\u0531');
    EXPECT_EQ(cjk.face, 0) << "the default face holds Chinese";
    // Stops the test here on failure, because the face number is used to look up a path next.
    ASSERT_GT(armenian.face, 0) << "a fallback face has it";
    EXPECT_EQ(fonts->facePath(armenian.face).find("wqy"), std::string::npos) << fonts->facePath(armenian.face);
}

TEST_F(TextCoverage, MetricsAreWiderForChineseAndForBold) {
    engine::FreeTypeFontMetrics& m = *rendertest::renderer()->fontMetrics();
    // At size 40 the tolerance accepts advances from 36 to 44, while the digit below must stay
    // under 30.
    EXPECT_NEAR(m.advance(U'跑', 40.0f, false), 40.0f, 4.0f) << "a full em";
    EXPECT_LT(m.advance(U'1', 40.0f, false), 30.0f);
    EXPECT_GT(m.advance(U'1', 40.0f, true), m.advance(U'1', 40.0f, false));
    EXPECT_EQ(m.advance(U'\n', 40.0f, false), 0.0f);
    EXPECT_GT(m.lineHeight(40.0f), 40.0f);
}

}  // namespace
