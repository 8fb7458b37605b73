#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <sstream>
#include <string>

#include "game/scene/TrackScene.h"

namespace engine {
class World;
class FrameDriver;
class PrefStore;
class InputRouter;
}  // namespace engine

namespace game {

/// A scripted player driving the real game headless: one command a line (the table
/// `commandList()` prints), output to a stream. Every pointer, touch, key and controller command
/// goes through the InputRouter the window uses, so what a covering panel or a lock
/// would stop in the game stops the script too.
class ScriptRunner {
public:
    /// The game on `prefs` (which must outlive the runner), seeded with `seed`.
    ScriptRunner(engine::PrefStore& prefs, uint64_t seed, std::ostream& out, const std::string& leaderboardUrl = "");
    ~ScriptRunner();

    /// Runs one command line; false (with a message on the stream) when it failed.
    bool run(const std::string& line);
    /// Runs every line of a script; the number of failed commands.
    int runScript(const std::string& text);

    /// Every command, one a line: two spaces, the name and its arguments padded to 26
    /// columns, a space and what it does. `sprint script --help` and the README show it.
    static std::string commandList();

    /// Renders the main camera and the interface to a PNG; set by programs with a renderer.
    std::function<bool(engine::World&, const std::string& path, int width, int height)> screenshot;

    engine::World& world() { return *world_; }
    engine::FrameDriver& driver() { return *driver_; }
    const TrackScene::Handles& handles() const { return h_; }

private:
    /// One command line being run: its command word and the words after it.
    struct Line {
        std::string cmd;
        std::istringstream& in;
        /// The rest of the line without its leading spaces (paths and texts hold spaces).
        std::string rest();
    };
    /// One script command: the word starting its line, its arguments and a line of help.
    struct Command {
        const char* name;
        const char* args;
        const char* help;
        bool (ScriptRunner::*handler)(Line&);
    };
    /// The commands in the order the help lists them; names are unique.
    static std::span<const Command> commands();

    /// The commands' handlers, named after them: false, with the message on the stream,
    /// when the line is malformed or what it asks for fails.
    bool cmdFrames(Line& l);
    bool cmdClick(Line& l);
    bool cmdClickAt(Line& l);
    bool cmdTouchHold(Line& l);
    bool cmdKey(Line& l);
    bool cmdPad(Line& l);
    bool cmdText(Line& l);
    bool cmdHold(Line& l);
    bool cmdType(Line& l);
    bool cmdRhythm(Line& l);
    bool cmdUntilScreen(Line& l);
    bool cmdUntilSent(Line& l);
    bool cmdPrint(Line& l);
    bool cmdPrintCentre(Line& l);
    bool cmdPrintKey(Line& l);
    bool cmdPrintScreen(Line& l);
    bool cmdPrintStore(Line& l);
    bool cmdHover(Line& l);
    bool cmdPrintTooltip(Line& l);
    bool cmdScreenshot(Line& l);

    bool fail(const std::string& message);
    bool press(const std::string& path);
    bool pad(const std::string& name, int frames);
    engine::GameObject* control(const std::string& path);
    void frames(int n);

    engine::PrefStore* prefs_;
    std::ostream* out_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::FrameDriver> driver_;
    TrackScene::Handles h_;
    std::unique_ptr<engine::InputRouter> router_;
    int64_t nextFinger_ = 1;  ///< touch identifiers, fresh for every touch
    int rhythmHold_ = 0, rhythmGap_ = 0;  ///< the last rhythm run
    int rhythmStart_ = -1;                ///< the race tick it counts from; -1 before any
};

}  // namespace game
