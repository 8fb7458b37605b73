/*
 * Checks and converts the values exchanged with the leaderboard service: board numbers, scores and
 * texts. The functions keep no state and depend on their arguments alone. A name is checked for
 * length first, counted in characters, and then decoded from UTF-8 with each code point classified
 * by ICU. The name checks write `error` only when they return false, so its content means nothing
 * after a success.
 */
#include "game/model/ServiceRules.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>

namespace game {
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

// Only the four race labels are matched as words; the score boards are reached by digit. So "100m"
// and "1" both give 1, "4" gives 4, but "UserTotalScore" and "10" give -1.
int ServiceRules::boardFromText(std::string_view text) {
    for (int b = 0; b < RACE_EVENT_COUNT; ++b)
        if (text == boardLabel(b)) return b;
    if (text.size() == 1 && text[0] >= '0' && text[0] < char('0' + BOARD_COUNT)) return text[0] - '0';
    return -1;
}

// One unit is 0.0001 s: 9.87 s becomes -98700 and the faster 9.86 s the higher -98600. The time
// must be finite, as llround has no defined result for NaN or infinity.
int64_t ServiceRules::scoreOfTime(double seconds) { return static_cast<int64_t>(std::llround(-10000.0 * seconds)); }

double ServiceRules::timeOfScore(int64_t score) { return static_cast<double>(score) / -10000.0; }

bool ServiceRules::isNameCharacter(char32_t cp) {
    // Letters (and the marks that belong to them) of any script, decimal digits, the
    // plain space; never punctuation, symbols, controls or format characters, so a name
    // can hold none of the separators of identifiers and page texts.
    if (cp == U' ') return true;
    const UChar32 c = static_cast<UChar32>(cp);
    const int8_t type = u_charType(c);
    // Marks need their own test because many are not alphabetic in Unicode: an "e" followed by the
    // combining acute U+0301 would otherwise fail.
    const bool mark = type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || mark || u_isdigit(c);
}

bool ServiceRules::lettersDigitsSpaces(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c = 0;
        // U8_NEXT moves i past the whole sequence, which is why the loop has no increment, and
        // sets c negative when the bytes are ill-formed.
        U8_NEXT(s, i, n, c);
        if (c < 0 || !isNameCharacter(static_cast<char32_t>(c))) return false;
    }
    return true;
}

namespace {
// Characters, not bytes: a Chinese letter is three bytes of UTF-8.
size_t codePoints(std::string_view text) {
    size_t n = 0;
    // Continuation bytes have the form 10xxxxxx, so counting the others gives one per character.
    // Malformed text gets a count as well; lettersDigitsSpaces is what rejects it.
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
    // Looking at bytes is enough here: in valid UTF-8 the value 0x20 occurs only as the space
    // itself, so any other byte shows the name is not blank.
    for (char c : name)
        if (c != ' ') return true;
    error = "a display name needs a letter or a digit";
    return false;
}

// Unlike a display name, a racer name may be empty or consist of spaces.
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

// Checks length and characters, not the calendar: an empty text passes, and so does "99/99".
bool ServiceRules::isLegalDate(std::string_view date) {
    if (date.size() > MAX_DATE) return false;
    for (char c : date)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '/' || c == '.' || c == ' ')) return false;
    return true;
}

// Both bounds are inclusive, and upper-case digits fail, the reverse of isPlayerId.
bool ServiceRules::isLowerHex(std::string_view text, size_t minLength, size_t maxLength) {
    if (text.size() < minLength || text.size() > maxLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace game
