#include <gtest/gtest.h>

#include <string>

#include "game/model/ServiceRules.h"

using game::ServiceRules;

namespace {

struct NameCase {
    const char* name;
    bool display;  ///< legal as a display name
    bool racer;    ///< legal as a racer name
};

// Names become parts of racer identifiers and page texts split at ":", "_", "&", "#", "*".
const NameCase NAMES[] = {
    {"Mia", true, true},
    {"Runner 3F9A2C", true, true},
    {"", false, true},  // the name entry can leave a racer name empty
    {"   ", false, true},
    {"Mia_Coach", false, false},
    {"a:b", false, false},
    {"a*b", false, false},
    {"a&b", false, false},
    {"a#b", false, false},
    {"Robert'); DROP TABLE players;--", false, false},
    {"<color=red>x</color>", false, false},
    {"\xe7\x8e\xa9\xe5\xae\xb6", true, true},    // CJK ideographs: the game's own default name
    {"\xef\xbc\x9a", false, false},                // a full-width colon is no letter
    {"\xe7\x8e", false, false},                    // a cut-off character
    {"tab\there", false, false},
    {"\xe6\x9e\x97\xe9\xa3\x9e", true, true},                       // 林飞
    {"\xd0\x90\xd0\xbd\xd1\x8f 2", true, true},                     // Cyrillic letters and a digit
    {"\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87", true, true},  // Devanagari with its vowel signs
    {"\xd9\xa3\xd9\xa4", true, true},                             // Arabic-Indic digits
    {"Jos\xc3\xa9", true, true},                                  // a Latin letter with its accent
    {"a\xe2\x80\xae" "b", false, false},                              // a right-to-left override is no letter
    {"a\xe2\x80\x8d" "b", false, false},                              // nor a zero-width joiner
    {"\xe2\x98\x85", false, false},                                // nor a star
    {"\xc0\xaf", false, false},                                    // an overlong "/"
    {"abcdefghijklmnopqrstuvwx", true, true},    // 24 characters
    {"abcdefghijklmnopqrstuvwxy", false, true},  // 25
};

TEST(ServiceRulesTest, NamesAllowLettersOfAnyScriptDigitsAndSpacesOnly) {
    for (const NameCase& c : NAMES) {
        std::string why;
        EXPECT_EQ(ServiceRules::isLegalDisplayName(c.name, why), c.display) << c.name;
        EXPECT_EQ(ServiceRules::isLegalRacerName(c.name, why), c.racer) << c.name;
    }
    std::string why;
    EXPECT_FALSE(ServiceRules::isLegalRacerName(std::string(65, 'a'), why));
    EXPECT_TRUE(ServiceRules::isLegalRacerName(std::string(64, 'a'), why));
}

TEST(ServiceRulesTest, NameLimitsCountCharactersNotBytes) {
    // "飞" is three bytes of UTF-8 and one character.
    auto repeat = [](const std::string& s, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    std::string why;
    EXPECT_TRUE(ServiceRules::isLegalDisplayName(repeat("飞", ServiceRules::MAX_DISPLAY_NAME), why)) << why;
    EXPECT_FALSE(ServiceRules::isLegalDisplayName(repeat("飞", ServiceRules::MAX_DISPLAY_NAME + 1), why));
    EXPECT_TRUE(ServiceRules::isLegalRacerName(repeat("飞", ServiceRules::MAX_RACER_NAME), why)) << why;
    EXPECT_FALSE(ServiceRules::isLegalRacerName(repeat("飞", ServiceRules::MAX_RACER_NAME + 1), why));
    EXPECT_TRUE(ServiceRules::isLegalRacerName(repeat("飞a", ServiceRules::MAX_RACER_NAME / 2), why)) << why;
}

TEST(ServiceRulesTest, StoredScoreIsMinusTenThousandTimesTheTime) {
    EXPECT_EQ(ServiceRules::scoreOfTime(10.537f), -105370);
    EXPECT_EQ(ServiceRules::scoreOfTime(9.999), -99990);
    EXPECT_NEAR(ServiceRules::timeOfScore(-105370), 10.537, 1e-9);
    // A better time is a higher score.
    EXPECT_GT(ServiceRules::scoreOfTime(9.8), ServiceRules::scoreOfTime(9.9));
}

TEST(ServiceRulesTest, BoardsLabelsAndIdentifiers) {
    EXPECT_EQ(ServiceRules::boardFromText("100m"), 1);
    EXPECT_EQ(ServiceRules::boardFromText("60m"), 0);
    EXPECT_EQ(ServiceRules::boardFromText("5"), 5);
    EXPECT_EQ(ServiceRules::boardFromText("6"), -1);
    EXPECT_EQ(ServiceRules::boardFromText("800m"), -1);
    EXPECT_EQ(ServiceRules::boardLabel(ServiceRules::BEST_RACER_BOARD), "Total Score (Best Racer)");
    EXPECT_TRUE(ServiceRules::isPlayerId("0123456789ABCDEF"));
    EXPECT_FALSE(ServiceRules::isPlayerId("0123456789abcdef"));
    EXPECT_FALSE(ServiceRules::isPlayerId("0123456789ABCDE*"));
    EXPECT_FALSE(ServiceRules::isPlayerId("0123456789ABCDEF0"));
    EXPECT_TRUE(ServiceRules::isLegalDate("2024-05-01"));
    EXPECT_TRUE(ServiceRules::isLegalDate(""));
    EXPECT_FALSE(ServiceRules::isLegalDate("2024-05-01 12:30"));
    EXPECT_FALSE(ServiceRules::isLegalDate("1*2"));
}

}  // namespace
