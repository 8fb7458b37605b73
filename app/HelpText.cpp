/*
 * Holds the help and version texts and hands them out as plain C strings. The blocks shared by
 * several texts are macros rather than variables, because only literals placed side by side are
 * joined by the compiler. program() takes in all three blocks, while race() and script() take
 * their own options plus the exit codes, so an edit to a block shows in each text that uses it.
 * The script command list comes from ScriptRunner at run time, which is why two of the texts are
 * built as strings and the other two are bare literals.
 */
#include "HelpText.h"

#include <string>

#include "game/scene/ScriptRunner.h"

#ifndef SPRINT_VERSION
// Used when the build defines no version. A definition from the build must be a quoted string
// literal too, since version() joins it to "sprint " by adjacency; with this default the result is
// "sprint 0".
#define SPRINT_VERSION "0"
#endif

// The text only describes: the defaults it quotes are set in readRace and readPlayer (100m, 7
// bots, seed 1, reaction 10, no player) and the accepted names are listed in runRaceCommand, so a
// change there needs one here. Descriptions start after 24 characters; the longest option,
// "--telemetry FILE.csv", fills 22 with its indent and leaves two spaces. Each literal needs its
// own newline, or two lines of help run together.
#define RACE_OPTIONS                                                                                       \
    "  --event E             60m, 100m (default), 200m or 400m\n"                                           \
    "  --bots N              bots in the field, 0 to 7, or 8 without a player (default 7)\n"                \
    "  --difficulty D        every bot's difficulty, 0 to 1 (default: a random one per bot)\n"              \
    "  --seed N              the random seed (default 1)\n"                                                 \
    "  --player P            none (default), rhythm:HOLD:GAP (a scripted player pressing each run\n"        \
    "                        button HOLD frames and pausing GAP), both (both buttons held) or\n"            \
    "                        together:HOLD:GAP (both buttons in step)\n"                                    \
    "                        rhythm takes :first=L (start with the left button) and :jitter=J (move\n"      \
    "                        each hold and gap by up to J frames from the seeded source)\n"                 \
    "  --lead-leg R|L        the default racer's lead leg (needs --player)\n"                               \
    "  --body random         race a created racer of random body and outfit (needs --player)\n"             \
    "  --racer ID            race a stored racer, read from --data-dir DIR (needs --player)\n"              \
    "  --data-dir DIR        where --racer is read from; that store is not changed\n"                       \
    "  --reaction TICKS      the scripted player's reaction to the gun, physics steps (default 10)\n"       \
    "  --false-start         the scripted player moves before the gun (needs --player)\n"                   \
    "  --telemetry FILE.csv  write every racer's per-tick telemetry (columns in the README)\n"              \
    "  --plot FILE.png|.svg  draw the run analysed: speed, cadence, energy and lean against distance\n"     \
    "  --json                print the result as JSON instead of the result sheet\n"                        \
    "  --leaderboard URL     the leaderboard service for the world record line\n"

// The data folder default differs from the windowed game's: without --data-dir runScriptCommand
// opens a scratch store and does not call DataDir::resolve, so SPRINT_DATA_DIR has no effect on a
// script run.
#define SCRIPT_OPTIONS                                                                                     \
    "  --data-dir DIR        keep racers and settings in DIR (default: a temporary store)\n"                \
    "  --seed N              the random seed (default 1)\n"                                                 \
    "  --leaderboard URL     the leaderboard service (default $SPRINT_LEADERBOARD_URL; none: offline)\n"    \
    "  --verbose             echo the game's log to standard error\n"                                      \
    "  --commands            print the script commands (as below) and exit\n"

// These numbers are a contract with calling shell scripts. In the race and script commands the
// usage() helpers return 2, and failures after the command line was accepted return 1.
#define EXIT_STATUS                                                                                        \
    "Exit status:\n"                                                                                        \
    "  0  success\n"                                                                                        \
    "  1  a failure while running: the save data, the window or a file could not be opened or\n"            \
    "     written, or a script command failed\n"                                                            \
    "  2  a command-line error (unknown command or option, a missing or bad value)\n"

// The pointer returned leads into a static string, so it stays valid after the call; a plain local
// string would leave it dangling. The text is put together on the first call and reused by later
// ones.
const char* HelpText::program() {
    // Adjacent literals and macros join at compile time, before any +, so this is three pieces:
    // the text up to the "Script commands" heading, the command list, and the environment and exit
    // status part.
    static const std::string text = std::string(
           "Usage: sprint [OPTION]...\n"
           "  or:  sprint race [OPTION]...\n"
           "  or:  sprint script FILE [OPTION]...\n"
           "A 3D sprint racing game: create racers, pick an event (60m, 100m, 200m, 400m) and run\n"
           "it from the blocks against bots and ghosts of earlier runs by alternating two run\n"
           "buttons (keyboard: left and right arrows; R restarts, Esc quits a race, C changes\n"
           "the camera).\n"
           "\n"
           "Commands:\n"
           "  (none)                play in a window; without a display, explain and run a headless race\n"
           "  race                  run one race headless and print its result\n"
           "  script FILE           drive the real game headless from a script of commands\n"
           "  help                  show this help\n"
           "\n"
           "Options:\n"
           "  --data-dir DIR        where racers and settings are kept (default $SPRINT_DATA_DIR,\n"
           "                        else $XDG_DATA_HOME/sprint, else ~/.local/share/sprint)\n"
           "  --leaderboard URL     the leaderboard service (default $SPRINT_LEADERBOARD_URL, else\n"
           "                        the stored setting; without one the game is offline)\n"
           "  --seed N              the random seed (default: from the clock)\n"
           "  --frames N            stop after N logic frames (1/60 s each)\n"
           "  --final-shot FILE     save the last drawn frame as a PNG\n"
           "  --hidden              open the window hidden\n"
           "  -h, --help            show this help and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "Options of 'sprint race':\n" RACE_OPTIONS
           "\n"
           "Options of 'sprint script':\n" SCRIPT_OPTIONS
           "\n"
           "Script commands, one a line:\n") +
        game::ScriptRunner::commandList() +
        "\n"
        "Environment:\n"
        "  SPRINT_DATA_DIR         the save folder when --data-dir is not given\n"
        "  SPRINT_LEADERBOARD_URL  the leaderboard service when --leaderboard is not given\n"
        "\n" EXIT_STATUS;
    return text.c_str();
}

// Nothing here is known only at run time, so the joined literal is returned directly and needs no
// static string.
const char* HelpText::race() {
    return "Usage: sprint race [OPTION]...\n"
           "Runs one live race headless and prints its result sheet.\n"
           "\n"
           "Options:\n" RACE_OPTIONS
           "  -h, --help            show this help and exit\n"
           "\n" EXIT_STATUS;
}

const char* HelpText::script() {
    // Static for the same reason as in program(): the caller gets a bare pointer into it.
    static const std::string text = std::string(
           "Usage: sprint script FILE [OPTION]...\n"
           "Runs the real game headless, one command of FILE a line, printing what the print\n"
           "commands ask for.\n"
           "\n"
           "Options:\n" SCRIPT_OPTIONS
           "  -h, --help            show this help and exit\n"
           "\n"
           "Commands:\n") +
        game::ScriptRunner::commandList() + "\n" EXIT_STATUS;
    return text.c_str();
}

// Unlike the other texts this one has no newline at its end, so a caller that prints it has to add
// one.
const char* HelpText::version() { return "sprint " SPRINT_VERSION; }
