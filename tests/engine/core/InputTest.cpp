/*
 * Checks that key names and key codes turn into each other, and that queued key and button events
 * reach the readable state only when the next frame begins. The event test keeps one Input
 * throughout, so each block starts from the state the block before it left.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

using namespace engine;

TEST(Input, KeyNamesRoundTrip) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {{27, "Escape"}, {99, "C"}, {114, "R"}, {275, "RightArrow"}, {276, "LeftArrow"},
                          {97, "A"},      {32, "Space"}, {48, "Alpha0"}, {282, "F1"}, {304, "LeftShift"}};
    for (const Case& c : cases) {
        EXPECT_EQ(keyName(c.code), c.name);
        EXPECT_EQ(keyCodeFromName(c.name), c.code);
    }
    // Unknown input has a fixed answer each way: the text "None" for a code and 0 for a name.
    EXPECT_EQ(keyName(9999), "None");
    EXPECT_EQ(keyCodeFromName("NoSuchKey"), 0);
    // Two listed codes sharing a name would fail here, since a name gives back one code.
    for (int code : allKeyCodes()) EXPECT_EQ(keyCodeFromName(keyName(code)), code);
}

TEST(Input, EventsApplyAtTheNextFrame) {
    Input in;
    in.queueKey(KeyCode::R, true);
    EXPECT_FALSE(in.getKey(KeyCode::R)) << "nothing changes until the frame begins";
    in.beginFrame();
    EXPECT_TRUE(in.getKey(KeyCode::R));
    EXPECT_TRUE(in.getKeyDown(KeyCode::R));
    in.beginFrame();
    EXPECT_TRUE(in.getKey(KeyCode::R));
    EXPECT_FALSE(in.getKeyDown(KeyCode::R)) << "down only in the frame it went down";
    in.queueKey(KeyCode::R, false);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyUp(KeyCode::R));

    in.queueKeyTap(KeyCode::ESCAPE);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown(KeyCode::ESCAPE));
    in.beginFrame();
    EXPECT_FALSE(in.getKey(KeyCode::ESCAPE)) << "a tap lasts one frame";

    in.queueButton("R", true);
    in.beginFrame();
    EXPECT_TRUE(in.getButton("R"));
    EXPECT_TRUE(in.getButtonDown("R"));
    EXPECT_FALSE(in.getButton("L"));
    in.queueReleaseAll();
    in.beginFrame();
    EXPECT_FALSE(in.getButton("R"));
}
