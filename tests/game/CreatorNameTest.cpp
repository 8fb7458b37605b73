// The creator's name, typed as a player types it: letters of any script survive, and a
// name with nothing to show is refused at Confirm with a message under the field.
#include <gtest/gtest.h>

#include "MenuScene.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/InputField.h"

using menutest::MenuScene;

namespace {

/// Erases the field's text with Backspace and types `text`, as the window's keys would.
void retype(MenuScene& s, engine::InputField& field, const std::string& text) {
    ASSERT_TRUE(s.click("Character Creator Screen/Name Input"));
    ASSERT_TRUE(field.isFocused());
    for (int i = 0; i < 40 && !field.text().empty(); ++i) {
        s.router.key(engine::KeyCode::BACKSPACE, true);
        s.frames(1);
        s.router.key(engine::KeyCode::BACKSPACE, false);
        s.frames(1);
    }
    s.router.text(text);
    s.frames(1);
}

}  // namespace

TEST(CreatorName, EmptyNamesAreRefusedAndAnyScriptIsKept) {
    auto store = engine::PrefStore::openTemporary();
    MenuScene s(*store);
    ASSERT_TRUE(s.click("Welcome Window/Start Button"));
    ASSERT_TRUE(s.until("Character Creator Screen"));
    auto* field = s.find("Character Creator Screen/Name Input")->getComponent<engine::InputField>();
    EXPECT_EQ(field->text(), "选手 1") << "a name to start from";

    // Spaces only, and characters a name cannot hold: refused, with the reason shown.
    for (const char* empty : {"   ", "#*:"}) {
        SCOPED_TRACE(empty);
        retype(s, *field, empty);
        ASSERT_TRUE(s.click("Character Creator Screen/Confirm Button"));
        s.frames(30);
        EXPECT_EQ(s.h.gc->currentScreen, "Character Creator Screen");
        EXPECT_NE(s.find("Character Creator Screen/Name Message"), nullptr) << "the refusal is visible";
    }
    retype(s, *field, "林飞");
    EXPECT_EQ(s.find("Character Creator Screen/Name Message"), nullptr) << "typing clears the message";
    ASSERT_TRUE(s.click("Character Creator Screen/Confirm Button"));
    ASSERT_TRUE(s.until("Countdown Screen", 240));
    const std::vector<std::string> ids = game::RacerRecord::readIdList(*store, game::RacerRecord::PLAYABLE_RACER_IDS);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].rfind("林飞_", 0), 0u) << ids[0];
}
