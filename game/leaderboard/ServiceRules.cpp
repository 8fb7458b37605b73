/*
 * Decides what text and numbers may pass between the game and its leaderboard service: board
 * numbers and labels, the integer form of a race time, and the names, identifiers and dates of an
 * entry. The functions keep no state and can be called in any order. Checks on names also fill in
 * a reason, which is left untouched when the name passes; the other checks only answer yes or no.
 */
#include "game/leaderboard/ServiceRules.h"

#include <cmath>

namespace game {
namespace {

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool ServiceRules::isBoard(int board) { return board >= 0 && board < BOARD_COUNT; }

bool ServiceRules::isRaceEvent(int board) { return board >= 0 && board < RACE_EVENT_COUNT; }

std::string ServiceRules::boardLabel(int board) {
    switch (board) {
        case 0: return "60m";
        case 1: return "100m";
        case 2: return "200m";
        case 3: return "400m";
        case USER_SCORE_BOARD: return "UserTotalScore";
        case BEST_RACER_BOARD: return "Total Score (Best Racer)";
        default: return std::string();
    }
}

// Accepts a race event's label or a single digit for any board, so "200m" and "2" both give 2. The
// labels of the two score boards are not matched and give -1.
int ServiceRules::boardFromText(std::string_view text) {
    for (int b = 0; b < RACE_EVENT_COUNT; ++b)
        if (text == boardLabel(b)) return b;
    if (text.size() == 1 && text[0] >= '0' && text[0] < char('0' + BOARD_COUNT)) return text[0] - '0';
    return -1;
}

// Negated so that a faster run has the higher score: 9.58 s becomes -95800, which beats -100000
// for 10.00 s. Rounding keeps steps of 0.1 ms.
int64_t ServiceRules::scoreOfTime(double seconds) { return static_cast<int64_t>(std::llround(-10000.0 * seconds)); }

double ServiceRules::timeOfScore(int64_t score) { return static_cast<double>(score) / -10000.0; }

bool ServiceRules::lettersDigitsSpaces(std::string_view text) {
    // ASCII letters, digits and spaces, and the CJK ideographs the game's own names use
    // ("玩家"); nothing that could be a separator or markup.
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (!isAsciiLetterOrDigit(char(c)) && c != ' ') return false;
            ++i;
            continue;
        }
        // Only three-byte sequences go on from here; two-byte and four-byte characters fail, as
        // does a sequence cut off by the end of the text.
        if ((c & 0xF0) != 0xE0 || i + 2 >= text.size()) return false;
        unsigned char c1 = static_cast<unsigned char>(text[i + 1]), c2 = static_cast<unsigned char>(text[i + 2]);
        if ((c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80) return false;
        // Joins the 4 + 6 + 6 payload bits: E7 8E A9 gives 0x73A9, inside the first range.
        unsigned cp = (unsigned(c & 0x0F) << 12) | (unsigned(c1 & 0x3F) << 6) | unsigned(c2 & 0x3F);
        bool ideograph = (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF);
        if (!ideograph) return false;
        i += 3;
    }
    return true;
}

namespace {
// Characters, not bytes: a Chinese letter is three bytes of UTF-8.
size_t codePoints(std::string_view text) {
    size_t n = 0;
    // Counts every byte that is not a UTF-8 continuation byte, without validating; malformed text
    // is left to lettersDigitsSpaces.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

bool ServiceRules::isLegalDisplayName(std::string_view name, std::string& error) {
    if (name.empty() || codePoints(name) > MAX_DISPLAY_NAME) {
        error = "a display name has 1 to " + std::to_string(MAX_DISPLAY_NAME) + " characters";
        return false;
    }
    if (!lettersDigitsSpaces(name)) {
        error = "a display name holds only letters, digits and spaces";
        return false;
    }
    // Spaces alone pass the check above, so one other character must be found.
    for (char c : name)
        if (c != ' ') return true;
    error = "a display name needs a letter or a digit";
    return false;
}

// Unlike a display name, a racer name may be empty or all spaces.
bool ServiceRules::isLegalRacerName(std::string_view name, std::string& error) {
    if (codePoints(name) > MAX_RACER_NAME) {
        error = "a racer name has at most " + std::to_string(MAX_RACER_NAME) + " characters";
        return false;
    }
    if (!lettersDigitsSpaces(name)) {
        error = "a racer name holds only letters, digits and spaces";
        return false;
    }
    return true;
}

bool ServiceRules::isPlayerId(std::string_view id) {
    if (id.size() != PLAYER_ID_LENGTH) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// Checks length and characters only, not the calendar; an empty date passes, and a ":" fails
// because it ends an entry in the page text.
bool ServiceRules::isLegalDate(std::string_view date) {
    if (date.size() > MAX_DATE) return false;
    for (char c : date)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '/' || c == '.' || c == ' ')) return false;
    return true;
}

// Both length bounds are inclusive.
bool ServiceRules::isLowerHex(std::string_view text, size_t minLength, size_t maxLength) {
    if (text.size() < minLength || text.size() > maxLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace game
