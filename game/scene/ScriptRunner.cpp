/*
 * Plays the game from text commands: run() takes the first word of a line, finds it in a table and
 * calls a handler that reads its arguments from the same stream. Handlers pass input to the
 * router, or for the run buttons straight to the world's input, then run frames so the game can
 * react before the next command. World, held keys, pointer and rhythm carry over between commands,
 * so their order matters. A command that fails writes one error line through fail() and returns
 * false; the script goes on.
 */
#include "game/scene/ScriptRunner.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <sstream>
#include <thread>

#include "engine/app/FrameDriver.h"
#include "engine/core/NumberFormat.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/race/RaceManager.h"
#include "game/scene/RhythmPlayer.h"
#include "game/shell/GlobalController.h"
#include "game/model/RecordsBook.h"

namespace game {

namespace {

// Callers check that the key exists first: an absent one would fall through both sentinels and
// print as a float. A stored integer equal to INT_MIN is also taken for missing and read as a
// float.
std::string storedValue(engine::PrefStore& store, const std::string& key) {
    // A key holds the type last written; read it as each type in turn.
    const std::string none = "\x01";
    std::string s = store.getString(key, none);
    if (s != none) return "\"" + s + "\"";
    int i = store.getInt(key, INT_MIN);
    if (i != INT_MIN) return std::to_string(i);
    return engine::formatFloatG(store.getFloat(key));
}

// The count is of the whole value as passed in, including the quotes storedValue() adds: a stored
// string of 200 characters arrives as 202, and its first 160 are printed, followed by "... (202
// characters)".
std::string shorten(const std::string& v) {
    constexpr size_t MAX = 160;
    if (v.size() <= MAX) return v;
    return v.substr(0, MAX) + "... (" + std::to_string(v.size()) + " characters)";
}

}  // namespace

// The world comes first because the driver, the scene and the router are all built on it. The
// scene has to exist before the router is set up, as the control keys come from its
// GlobalController.
ScriptRunner::ScriptRunner(engine::PrefStore& prefs, uint64_t seed, std::ostream& out,
                           const std::string& leaderboardUrl)
    : prefs_(&prefs), out_(&out), world_(std::make_unique<engine::World>(seed)) {
    driver_ = std::make_unique<engine::FrameDriver>(*world_);
    h_ = TrackScene::build(*world_, prefs_, leaderboardUrl);
    router_ = std::make_unique<engine::InputRouter>(*world_);
    GlobalController* gc = h_.gc;
    // The lambda looks the two keys up when it is called instead of copying them here, so a change
    // to the controller's bindings is followed.
    router_->setControlKeys([gc] { return std::pair<int, int>(gc->controlsLeft, gc->controlsRight); });
    driver_->setBeforeFrame([this](uint64_t) { router_->beforeFrame(); });
}

// The driver's frame hook uses router_, and both driver and router were built on the world. They
// are therefore released in the order driver, router, world, which member destruction alone would
// not give.
ScriptRunner::~ScriptRunner() {
    driver_.reset();
    router_.reset();
    world_.reset();
}

// Returns false so that a handler can report and leave in one statement.
bool ScriptRunner::fail(const std::string& message) {
    *out_ << "error: " << message << "\n";
    return false;
}

void ScriptRunner::frames(int n) { driver_->runFrames(n); }

// Looks up with find(), where press() and the print commands use findIncludingInactive(); hover
// relies on this to refuse a control that is not shown.
engine::GameObject* ScriptRunner::control(const std::string& path) { return world_->find(path); }

// Clicks like a player: move to the centre, button down, one frame, button up, one frame. Inactive
// objects are looked up too, so such a control is not reported as missing but goes on to
// pressBlocker(), whose reason ends up in the error.
bool ScriptRunner::press(const std::string& path) {
    engine::GameObject* o = world_->findIncludingInactive(path);
    if (!o) return fail("no control " + path);
    engine::UiSystem& ui = engine::UiSystem::of(*world_);
    const std::string blocked = ui.pressBlocker(*o);
    if (!blocked.empty()) return fail("click " + path + ": " + blocked);
    // The expected receiver and the point are worked out before any input is sent; the frames
    // below may change the interface, and the control itself is not used again after this.
    engine::GameObject* want = engine::UiSystem::receiverOf(o);
    const engine::Vec2 at = ui.pointerCenterOf(*o);
    router_->mouseMove(at);
    router_->mouseButton(at, true);
    frames(1);
    // Read while the button is still down. The comparison waits until after the release, so a
    // press that went elsewhere does not leave the button held for the next command.
    engine::GameObject* took = ui.pressed();
    router_->mouseButton(at, false);
    frames(1);
    if (took != want)
        return fail("click " + path + ": the press went to " + (took ? took->path() : std::string("nothing")));
    return true;
}

// Checks the name before sending anything. "leftx-" splits into the axis "leftx" and -1, and
// "lefttrigger" goes to 1 without a sign; "leftx" and "lefttrigger+" are refused. A name such as
// "a+" is no axis, so it is looked up whole among the buttons and fails there, as does an empty
// name.
bool ScriptRunner::pad(const std::string& name, int n) {
    // Triggers press fully; a stick direction is its axis with a sign ("leftx-").
    const char sign = name.empty() ? ' ' : name.back();
    const std::string axis = (sign == '-' || sign == '+') ? name.substr(0, name.size() - 1) : name;
    const bool isAxis = axis == "lefttrigger" || axis == "righttrigger" || axis == "leftx" || axis == "lefty" ||
                        axis == "rightx" || axis == "righty";
    if (isAxis && axis != name && axis.find("trigger") != std::string::npos) return fail("pad: triggers take no sign");
    if (isAxis && axis == name && axis.find("trigger") == std::string::npos)
        return fail("pad: a stick needs a direction, " + axis + "- or " + axis + "+");
    // SDL's controller button names.
    static const char* const BUTTONS[] = {"a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
                                          "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright",
                                          "misc1", "paddle1", "paddle2", "paddle3", "paddle4", "touchpad"};
    if (!isAxis && std::find(std::begin(BUTTONS), std::end(BUTTONS), name) == std::end(BUTTONS))
        return fail("pad: no controller button " + name);
    if (isAxis)
        router_->padAxis(axis, sign == '-' ? -1.0f : 1.0f);
    else
        router_->padButton(name, true);
    frames(n);
    if (isAxis)
        router_->padAxis(axis, 0.0f);
    else
        router_->padButton(name, false);
    // One more frame lets the game see the release before the next command.
    frames(1);
    return true;
}

// Takes what is left after the words already read with >>, so it can be called only once for a
// line. Trailing spaces are gone by then, since run() strips them.
std::string ScriptRunner::Line::rest() {
    std::string r;
    std::getline(in, r);
    size_t start = r.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : r.substr(start);
}

// The table is static, so the returned span stays valid. A new command needs only a row here and
// its handler: run() and commandList() both read this table. Rows without arguments hold "" rather
// than null, because commandList() looks at the first character.
std::span<const ScriptRunner::Command> ScriptRunner::commands() {
    static const Command TABLE[] = {
        {"frames", "N", "run N logic frames (1/60 s each)", &ScriptRunner::cmdFrames},
        {"click", "PATH", "press and release at a control's centre; fails naming what took it",
         &ScriptRunner::cmdClick},
        {"click-at", "X Y", "press and release at a point of the 1920x1080 interface, y down",
         &ScriptRunner::cmdClickAt},
        {"touch-hold", "X Y FRAMES", "touch a point for FRAMES frames", &ScriptRunner::cmdTouchHold},
        {"key", "CODE", "press and release a key", &ScriptRunner::cmdKey},
        {"key-down", "CODE", "press a key and keep it down", &ScriptRunner::cmdKey},
        {"key-up", "CODE", "release a key", &ScriptRunner::cmdKey},
        {"pad", "BUTTON [FRAMES]", "press a controller button by SDL name (a, b, start, dpdown, leftx-)",
         &ScriptRunner::cmdPad},
        {"text", "TEXT", "type TEXT into the focused field", &ScriptRunner::cmdText},
        {"hold", "R|L N", "hold a run button for N frames", &ScriptRunner::cmdHold},
        {"type", "PATH TEXT", "click into a field, clear it, type TEXT and press Return", &ScriptRunner::cmdType},
        {"rhythm", "HOLD GAP FRAMES", "alternate the run buttons for FRAMES frames", &ScriptRunner::cmdRhythm},
        {"until-screen", "NAME MAX", "run until the screen NAME is shown (at most MAX frames)",
         &ScriptRunner::cmdUntilScreen},
        {"until-sent", "EVENT MAX", "run until the event's leaderboard package is confirmed",
         &ScriptRunner::cmdUntilSent},
        {"print", "PATH", "print a control's text", &ScriptRunner::cmdPrint},
        {"print-centre", "PATH", "print a control's centre in interface pixels", &ScriptRunner::cmdPrintCentre},
        {"print-key", "KEY", "print a stored setting", &ScriptRunner::cmdPrintKey},
        {"print-screen", "", "print the current screen", &ScriptRunner::cmdPrintScreen},
        {"print-store", "", "print every stored key", &ScriptRunner::cmdPrintStore},
        {"hover", "PATH", "move the pointer over a control", &ScriptRunner::cmdHover},
        {"print-tooltip", "", "print the shown tooltip", &ScriptRunner::cmdPrintTooltip},
        {"screenshot", "FILE.png [W H]", "render the game off-screen to a PNG", &ScriptRunner::cmdScreenshot},
    };
    return TABLE;
}

std::string ScriptRunner::commandList() {
    std::string list;
    for (const Command& c : commands()) {
        std::string usage = c.name;
        if (*c.args) usage += std::string(" ") + c.args;
        // The longest usage, "screenshot FILE.png [W H]", takes 25 columns. One longer than 26
        // would not be cut but would push its help text out of line.
        if (usage.size() < 26) usage.resize(26, ' ');
        list += "  " + usage + " " + c.help + "\n";
    }
    return list;
}

// Blank lines and lines starting with # count as success. The carriage return of a Windows line
// ending is stripped with the trailing spaces, so no typed text can end in a space.
bool ScriptRunner::run(const std::string& rawLine) {
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    std::istringstream in(line);
    // The Line refers to this stream rather than copying it: reading the command word here leaves
    // the handler at the first argument.
    Line l{std::string(), in};
    if (!(in >> l.cmd) || l.cmd[0] == '#') return true;
    for (const Command& c : commands())
        if (l.cmd == c.name) return (this->*c.handler)(l);
    return fail("unknown command " + l.cmd);
}

// Zero is accepted and runs nothing.
bool ScriptRunner::cmdFrames(Line& l) {
    int n = 0;
    if (!(l.in >> n) || n < 0) return fail("frames needs a count");
    frames(n);
    return true;
}

bool ScriptRunner::cmdClick(Line& l) { return press(l.rest()); }

// Unlike press(), asks neither whether something blocks the point nor what took the press, so it
// succeeds wherever the click lands.
bool ScriptRunner::cmdClickAt(Line& l) {
    float x = 0, y = 0;
    if (!(l.in >> x >> y)) return fail("click-at needs X Y");
    const engine::Vec2 at(x, y);
    router_->mouseMove(at);
    router_->mouseButton(at, true);
    frames(1);
    router_->mouseButton(at, false);
    frames(1);
    return true;
}

bool ScriptRunner::cmdTouchHold(Line& l) {
    float x = 0, y = 0;
    int n = 1;
    if (!(l.in >> x >> y) || !(l.in >> n) || n < 1) return fail("touch-hold needs X Y FRAMES");
    const engine::Vec2 at(x, y);
    // A fresh identifier for each touch keeps it from being taken for a continuation of an earlier
    // one.
    const int64_t finger = nextFinger_++;
    router_->fingerDown(finger, at);
    frames(n);
    router_->fingerUp(finger, at);
    frames(1);
    return true;
}

bool ScriptRunner::cmdKey(Line& l) {
    // key, key-down and key-up: a tap is down for one frame, up from the next.
    int code = 0;
    // Valid codes run from 1 to MAX_CODE - 1.
    if (!(l.in >> code) || code <= 0 || code >= engine::KeyCode::MAX_CODE) return fail(l.cmd + " needs a key code");
    // Each of the three commands runs exactly one frame. For "key" the release comes after that
    // frame, so the first frame of the next command is the one that sees it.
    if (l.cmd != "key-up") router_->key(code, true);
    if (l.cmd == "key") {
        frames(1);
        router_->key(code, false);
    } else {
        if (l.cmd == "key-up") router_->key(code, false);
        frames(1);
    }
    return true;
}

bool ScriptRunner::cmdPad(Line& l) {
    std::string name;
    int n = 1;
    if (!(l.in >> name)) return fail("pad needs a button name");
    // With nothing after the name the read fails at the end of the line and leaves n at 1, a press
    // of one frame.
    if (l.in >> n) {
        if (n < 1) return fail("pad needs FRAMES of at least 1");
    }
    return pad(name, n);
}

// Does not check that a field has the focus; cmdType() does.
bool ScriptRunner::cmdText(Line& l) {
    router_->text(l.rest());
    frames(1);
    return true;
}

bool ScriptRunner::cmdHold(Line& l) {
    std::string which;
    int n = 0;
    if (!(l.in >> which >> n) || (which != "R" && which != "L") || n < 0) return fail("hold needs R|L and frames");
    // The run buttons are queued by name on the world's input, without passing through the router.
    // With N = 0 both the press and the release are queued before the same single frame.
    world_->input().queueButton(which, true);
    frames(n);
    world_->input().queueButton(which, false);
    frames(1);
    return true;
}

bool ScriptRunner::cmdType(Line& l) {
    // Paths hold spaces: the longest leading part that names an input field is the path.
    std::string tail = l.rest();
    engine::InputField* field = nullptr;
    std::string path, text;
    // Tries the whole tail, then cuts at one space after another from the right. For "Panel/Name
    // Field Bob" the first try finds nothing and the second finds "Panel/Name Field", leaving
    // "Bob" as the text. If the whole tail names a field, the text is empty and the field is just
    // cleared.
    for (size_t cut = tail.size(); cut != std::string::npos && !field; cut = tail.rfind(' ', cut - 1)) {
        engine::GameObject* o = world_->findIncludingInactive(tail.substr(0, cut));
        // An object without an input field leaves field null, so the search goes on with a shorter
        // path. Path and text are saved here because the loop moves cut once more before it ends.
        if (o && (field = o->getComponent<engine::InputField>())) {
            path = tail.substr(0, cut);
            text = cut < tail.size() ? tail.substr(cut + 1) : std::string();
        }
        // Only an empty tail gets here with 0; cut - 1 would then wrap round to the largest
        // size_t.
        if (cut == 0) break;
    }
    if (!field) return fail("no input field in: " + tail);
    // As a player: click into the field, erase what it holds, type, press Return.
    if (!press(path)) return false;
    // press() only proves that the right control took the click, not that the field is ready for
    // typing.
    if (!field->isFocused()) return fail("type: " + path + " did not take the focus");
    // Every Backspace gets a frame down and a frame up, so clearing a long text takes game time.
    while (!field->text().empty()) {
        const size_t before = field->text().size();
        router_->key(engine::KeyCode::BACKSPACE, true);
        frames(1);
        router_->key(engine::KeyCode::BACKSPACE, false);
        frames(1);
        // Without this check a field that ignores Backspace would keep the loop running for ever.
        if (field->text().size() >= before) return fail("type: Backspace did not erase in " + path);
    }
    router_->text(text);
    router_->key(engine::KeyCode::RETURN, true);
    frames(1);
    router_->key(engine::KeyCode::RETURN, false);
    frames(1);
    return true;
}

bool ScriptRunner::cmdRhythm(Line& l) {
    int hold = 0, gap = 0, n = 0;
    if (!(l.in >> hold >> gap >> n) || hold < 1 || gap < 0 || n < 0) return fail("rhythm needs HOLD GAP FRAMES");
    RhythmPlayer player(hold, gap, 0);
    RaceManager* rm = h_.rm;
    // The rhythm starts now: count ticks from the current race tick, unless the same
    // rhythm ran last in this race (a screenshot between two runs keeps the stride).
    const bool same = hold == rhythmHold_ && gap == rhythmGap_ && rhythmStart_ >= 0 && rm->raceTick >= rhythmStart_;
    // Say the rhythm began at race tick 40 and the same command comes again at tick 140: the
    // player is given 140 - 40 = 100 and goes on in stride. Another hold or gap, or a race tick
    // below the stored start, begins again from 0.
    const int startTick = same ? rhythmStart_ : rm->raceTick;
    rhythmHold_ = hold;
    rhythmGap_ = gap;
    rhythmStart_ = startTick;
    // The hook holds references to this call's local variables, so it must be removed before the
    // function returns.
    driver_->setBeforeStep([&](uint64_t) {
        player.beforeStep(rm->raceStatus, rm->raceTick - startTick, rm->fStart, world_->input());
    });
    frames(n);
    driver_->setBeforeStep(nullptr);
    // The run may end in the middle of a hold; letting both buttons go at once, without a further
    // frame, keeps them from staying down into the next command.
    world_->input().setButtonNow("R", false);
    world_->input().setButtonNow("L", false);
    return true;
}

bool ScriptRunner::cmdUntilScreen(Line& l) {
    int maxFrames = 0;
    std::string tail = l.rest();
    // The last space separates the frame limit, so screen names may hold spaces: "Some Screen 600"
    // gives "Some Screen" and 600.
    size_t lastSpace = tail.rfind(' ');
    if (lastSpace == std::string::npos) return fail("until-screen needs NAME MAXFRAMES");
    const std::string name = tail.substr(0, lastSpace);
    if (!engine::parseInt(tail.substr(lastSpace + 1), maxFrames)) return fail("until-screen needs MAXFRAMES");
    GlobalController* gc = h_.gc;
    // The name alone is not enough: input must be allowed too, so that the next command can act at
    // once. When the limit runs out with input still locked, the error may therefore name the very
    // screen that was asked for.
    if (!driver_->runUntil([&] { return gc->currentScreen == name && gc->allowInput; }, maxFrames))
        return fail("screen " + name + " not reached in " + std::to_string(maxFrames) + " frames (showing " +
                    gc->currentScreen + ")");
    return true;
}

bool ScriptRunner::cmdUntilSent(Line& l) {
    // The leaderboard service re-runs a sent run in real time: frames give way to it.
    int event = 0, maxFrames = 0;
    if (!(l.in >> event >> maxFrames)) return fail("until-sent needs EVENT MAXFRAMES");
    const std::string key = RecordsBook::unsentKey(event);
    // Sent means that the unsent key is gone from the store, so the command also succeeds when
    // nothing was waiting. Each check sleeps for at least 2 ms; 500 checks give the service a
    // second or more of real time.
    if (!driver_->runUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return !prefs_->hasKey(key);
            },
            maxFrames))
        return fail("\"" + key + "\" still unsent after " + std::to_string(maxFrames) + " frames");
    return true;
}

bool ScriptRunner::cmdPrint(Line& l) {
    std::string path = l.rest();
    engine::GameObject* o = world_->findIncludingInactive(path);
    if (!o) return fail("no object " + path);
    // The object's own text comes first, then that of its child called "Text", so the path of a
    // control is enough to read its caption. Hidden objects can be read as well.
    auto* t = o->getComponent<engine::Text>();
    if (!t)
        if (engine::GameObject* child = o->findChild("Text")) t = child->getComponent<engine::Text>();
    if (!t) return fail(path + " has no text");
    *out_ << t->text() << "\n";
    return true;
}

bool ScriptRunner::cmdPrintCentre(Line& l) {
    // Where a player would press: the control's centre in interface pixels (y down).
    std::string path = l.rest();
    engine::GameObject* o = world_->findIncludingInactive(path);
    if (!o) return fail("no object " + path);
    // Rounded to whole pixels, in the X Y order that click-at takes. Nothing checks whether a
    // press there would reach the control.
    const engine::Vec2 c = engine::UiSystem::of(*world_).pointerCenterOf(*o);
    *out_ << int(std::lround(c.x)) << " " << int(std::lround(c.y)) << "\n";
    return true;
}

// An absent key prints "(absent)" and still counts as success, so a script can show that a key is
// not there.
bool ScriptRunner::cmdPrintKey(Line& l) {
    std::string key = l.rest();
    *out_ << (prefs_->hasKey(key) ? shorten(storedValue(*prefs_, key)) : std::string("(absent)")) << "\n";
    return true;
}

// Prints the name even while input is locked, unlike until-screen, which waits for both.
bool ScriptRunner::cmdPrintScreen(Line&) {
    *out_ << h_.gc->currentScreen << "\n";
    return true;
}

bool ScriptRunner::cmdPrintStore(Line&) {
    for (const std::string& k : prefs_->keys()) *out_ << k << " = " << shorten(storedValue(*prefs_, k)) << "\n";
    return true;
}

// The pointer stays over the control afterwards, so print-tooltip can follow as the next command.
bool ScriptRunner::cmdHover(Line& l) {
    std::string path = l.rest();
    engine::GameObject* o = control(path);
    if (!o) return fail("no shown control " + path);
    router_->mouseMove(engine::UiSystem::of(*world_).pointerCenterOf(*o));
    frames(1);
    return true;
}

// With no tooltip shown it prints an empty line and succeeds, so there is always a line of output
// to compare.
bool ScriptRunner::cmdPrintTooltip(Line&) {
    engine::GameObject* tip = world_->find("Tooltip");
    engine::Text* t = nullptr;
    if (tip) t = tip->getComponentInChildren<engine::Text>();
    *out_ << (t ? t->text() : std::string()) << "\n";
    return true;
}

bool ScriptRunner::cmdScreenshot(Line& l) {
    // screenshot FILE.png [WIDTH HEIGHT]; 1280×720 by default.
    std::string path;
    int width = 1280, height = 720;
    if (!(l.in >> path)) return fail("screenshot needs a file");
    // The size is optional, but a width needs a height with it. Both limits, 16 and 4096, are
    // themselves allowed.
    if (l.in >> width) {
        if (!(l.in >> height) || width < 16 || height < 16 || width > 4096 || height > 4096)
            return fail("screenshot size must be WIDTH HEIGHT between 16 and 4096");
    }
    // The hook is empty until the program that owns the runner sets it. No frames are run here, so
    // taking a picture does not move the game on.
    if (!screenshot) return fail("this build cannot take screenshots");
    if (!screenshot(*world_, path, width, height)) return fail("screenshot to " + path + " failed");
    return true;
}

// Carries on after a failed command, so later lines run in whatever state it left; a result of 0
// means that every line succeeded.
int ScriptRunner::runScript(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int failed = 0;
    while (std::getline(in, line))
        if (!run(line)) ++failed;
    return failed;
}

}  // namespace game
