#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

/// What the leaderboard service and the game's link to it agree on: the board numbers,
/// the stored score form of a race time, and the texts that may travel between them.
/// Names and dates end up inside racer identifiers and page texts that the game splits
/// at ":", "_", "&", "#" and "*", so only letters, digits and spaces pass.
class ServiceRules {
public:
    /// Boards 0 to 3 are the race events (60m, 100m, 200m, 400m).
    static constexpr int RACE_EVENT_COUNT = 4;
    /// The user's score over the four user bests.
    static constexpr int USER_SCORE_BOARD = 4;
    /// The best score of a single racer's personal bests.
    static constexpr int BEST_RACER_BOARD = 5;
    /// Boards 0 to BOARD_COUNT - 1 exist.
    static constexpr int BOARD_COUNT = 6;
    /// Most places one page request returns.
    static constexpr int MAX_PAGE_ENTRIES = 100;
    /// Longest display name, in characters.
    static constexpr size_t MAX_DISPLAY_NAME = 24;
    /// Longest racer name, in characters.
    static constexpr size_t MAX_RACER_NAME = 64;
    /// Longest date text, in characters.
    static constexpr size_t MAX_DATE = 32;
    /// Characters of a player identifier: upper-case hexadecimal.
    static constexpr size_t PLAYER_ID_LENGTH = 16;

    /// True for boards 0 to BOARD_COUNT - 1.
    static bool isBoard(int board);
    /// True for boards 0 to 3.
    static bool isRaceEvent(int board);
    /// "60m", "100m", "200m", "400m" for the race events, "UserTotalScore" and
    /// "Total Score (Best Racer)" for the two score boards; empty otherwise.
    static std::string boardLabel(int board);
    /// A race event's board number from "60m", "100m", "200m", "400m" or the digit 0-5;
    /// -1 for anything else.
    static int boardFromText(std::string_view text);

    /// The stored score of a race time: -10000 × seconds, rounded to the nearest integer,
    /// so that a higher score is a better time.
    static int64_t scoreOfTime(double seconds);
    /// Seconds of a race board's stored score.
    static double timeOfScore(int64_t score);

    /// A character a name may hold: a letter of any script (with its marks), a decimal
    /// digit, or the space.
    static bool isNameCharacter(char32_t cp);
    /// Valid UTF-8 of name characters only (an empty text passes).
    static bool lettersDigitsSpaces(std::string_view text);
    /// A display name: 1 to MAX_DISPLAY_NAME letters, digits and spaces, at least one of
    /// them a letter or digit. False with the reason in `error`.
    static bool isLegalDisplayName(std::string_view name, std::string& error);
    /// A racer name: at most MAX_RACER_NAME letters, digits and spaces (the name entry can
    /// leave it empty). False with the reason in `error`.
    static bool isLegalRacerName(std::string_view name, std::string& error);
    /// A player identifier as the service issues it: PLAYER_ID_LENGTH upper-case hex digits.
    static bool isPlayerId(std::string_view id);
    /// A date text: at most MAX_DATE digits, "-", "/", "." and spaces.
    static bool isLegalDate(std::string_view date);
    /// True when `text` is `minLength` to `maxLength` lower-case hex digits.
    static bool isLowerHex(std::string_view text, size_t minLength, size_t maxLength);
};

}  // namespace game
