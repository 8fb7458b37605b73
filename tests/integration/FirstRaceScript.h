#pragma once

namespace game::testscripts {

/// A new user's first race as a script: welcome, a racer named Bolt, the tip closed, a steady
/// rhythm to the line, the unlock card closed, then back to setup (where the race is saved).
inline constexpr const char* FIRST_RACE_TO_SETUP =
    "frames 30\n"
    "click Welcome Window/Start Button\n"
    "until-screen Character Creator Screen 120\n"
    "type Character Creator Screen/Name Input Bolt\n"
    "click Character Creator Screen/Confirm Button\n"
    "until-screen Countdown Screen 200\n"
    "click Tips Window/Close Button\n"
    "frames 320\n"
    "rhythm 11 5 1300\n"
    "until-screen Finish Screen 600\n"
    "click Unlock Window/Close Button\n"
    "click Finish Screen/Setup Button\n"
    "until-screen Setup Screen 200\n";

}  // namespace game::testscripts
