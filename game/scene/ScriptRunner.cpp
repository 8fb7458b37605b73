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

std::string storedValue(engine::PrefStore& store, const std::string& key) {
    // A key holds the type last written; read it as each type in turn.
    const std::string none = "\x01";
    std::string s = store.getString(key, none);
    if (s != none) return "\"" + s + "\"";
    int i = store.getInt(key, INT_MIN);
    if (i != INT_MIN) return std::to_string(i);
    return engine::formatFloatG(store.getFloat(key));
}

std::string shorten(const std::string& v) {
    constexpr size_t MAX = 160;
    if (v.size() <= MAX) return v;
    return v.substr(0, MAX) + "... (" + std::to_string(v.size()) + " characters)";
}

}  // namespace

ScriptRunner::ScriptRunner(engine::PrefStore& prefs, uint64_t seed, std::ostream& out,
                           const std::string& leaderboardUrl)
    : prefs_(&prefs), out_(&out), world_(std::make_unique<engine::World>(seed)) {
    driver_ = std::make_unique<engine::FrameDriver>(*world_);
    h_ = TrackScene::build(*world_, prefs_, leaderboardUrl);
    router_ = std::make_unique<engine::InputRouter>(*world_);
    GlobalController* gc = h_.gc;
    router_->setControlKeys([gc] { return std::pair<int, int>(gc->controlsLeft, gc->controlsRight); });
    driver_->setBeforeFrame([this](uint64_t) { router_->beforeFrame(); });
}

ScriptRunner::~ScriptRunner() {
    driver_.reset();
    router_.reset();
    world_.reset();
}

bool ScriptRunner::fail(const std::string& message) {
    *out_ << "error: " << message << "\n";
    return false;
}

void ScriptRunner::frames(int n) { driver_->runFrames(n); }

engine::GameObject* ScriptRunner::control(const std::string& path) { return world_->find(path); }

bool ScriptRunner::press(const std::string& path) {
    engine::GameObject* o = world_->findIncludingInactive(path);
    if (!o) return fail("no control " + path);
    engine::UiSystem& ui = engine::UiSystem::of(*world_);
    const std::string blocked = ui.pressBlocker(*o);
    if (!blocked.empty()) return fail("click " + path + ": " + blocked);
    engine::GameObject* want = engine::UiSystem::receiverOf(o);
    const engine::Vec2 at = ui.pointerCenterOf(*o);
    router_->mouseMove(at);
    router_->mouseButton(at, true);
    frames(1);
    engine::GameObject* took = ui.pressed();
    router_->mouseButton(at, false);
    frames(1);
    if (took != want)
        return fail("click " + path + ": the press went to " + (took ? took->path() : std::string("nothing")));
    return true;
}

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
    frames(1);
    return true;
}

bool ScriptRunner::run(const std::string& rawLine) {
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd) || cmd[0] == '#') return true;
    auto rest = [&in] {
        std::string r;
        std::getline(in, r);
        size_t start = r.find_first_not_of(' ');
        return start == std::string::npos ? std::string() : r.substr(start);
    };

    if (cmd == "frames") {
        int n = 0;
        if (!(in >> n) || n < 0) return fail("frames needs a count");
        frames(n);
    } else if (cmd == "click") {
        if (!press(rest())) return false;
    } else if (cmd == "click-at" || cmd == "touch-hold") {
        float x = 0, y = 0;
        int n = 1;
        if (!(in >> x >> y) || (cmd == "touch-hold" && (!(in >> n) || n < 1)))
            return fail(cmd + (cmd == "click-at" ? " needs X Y" : " needs X Y FRAMES"));
        const engine::Vec2 at(x, y);
        if (cmd == "click-at") {
            router_->mouseMove(at);
            router_->mouseButton(at, true);
            frames(1);
            router_->mouseButton(at, false);
        } else {
            const int64_t finger = nextFinger_++;
            router_->fingerDown(finger, at);
            frames(n);
            router_->fingerUp(finger, at);
        }
        frames(1);
    } else if (cmd == "key" || cmd == "key-down" || cmd == "key-up") {
        int code = 0;
        if (!(in >> code) || code <= 0 || code >= engine::KeyCode::MAX_CODE) return fail(cmd + " needs a key code");
        // A tap is down for one frame, up from the next.
        if (cmd != "key-up") router_->key(code, true);
        if (cmd == "key") {
            frames(1);
            router_->key(code, false);
        } else {
            if (cmd == "key-up") router_->key(code, false);
            frames(1);
        }
    } else if (cmd == "pad") {
        std::string name;
        int n = 1;
        if (!(in >> name)) return fail("pad needs a button name");
        if (in >> n) {
            if (n < 1) return fail("pad needs FRAMES of at least 1");
        }
        if (!pad(name, n)) return false;
    } else if (cmd == "text") {
        router_->text(rest());
        frames(1);
    } else if (cmd == "hold") {
        std::string which;
        int n = 0;
        if (!(in >> which >> n) || (which != "R" && which != "L") || n < 0) return fail("hold needs R|L and frames");
        world_->input().queueButton(which, true);
        frames(n);
        world_->input().queueButton(which, false);
        frames(1);
    } else if (cmd == "type") {
        // Paths hold spaces: the longest leading part that names an input field is the path.
        std::string tail = rest();
        engine::InputField* field = nullptr;
        std::string path, text;
        for (size_t cut = tail.size(); cut != std::string::npos && !field; cut = tail.rfind(' ', cut - 1)) {
            engine::GameObject* o = world_->findIncludingInactive(tail.substr(0, cut));
            if (o && (field = o->getComponent<engine::InputField>())) {
                path = tail.substr(0, cut);
                text = cut < tail.size() ? tail.substr(cut + 1) : std::string();
            }
            if (cut == 0) break;
        }
        if (!field) return fail("no input field in: " + tail);
        // As a player: click into the field, erase what it holds, type, press Return.
        if (!press(path)) return false;
        if (!field->isFocused()) return fail("type: " + path + " did not take the focus");
        while (!field->text().empty()) {
            const size_t before = field->text().size();
            router_->key(engine::KeyCode::BACKSPACE, true);
            frames(1);
            router_->key(engine::KeyCode::BACKSPACE, false);
            frames(1);
            if (field->text().size() >= before) return fail("type: Backspace did not erase in " + path);
        }
        router_->text(text);
        router_->key(engine::KeyCode::RETURN, true);
        frames(1);
        router_->key(engine::KeyCode::RETURN, false);
        frames(1);
    } else if (cmd == "rhythm") {
        int hold = 0, gap = 0, n = 0;
        if (!(in >> hold >> gap >> n) || hold < 1 || gap < 0 || n < 0) return fail("rhythm needs HOLD GAP FRAMES");
        RhythmPlayer player(hold, gap, 0);
        RaceManager* rm = h_.rm;
        // The rhythm starts now: count ticks from the current race tick, unless the same
        // rhythm ran last in this race (a screenshot between two runs keeps the stride).
        const bool same = hold == rhythmHold_ && gap == rhythmGap_ && rhythmStart_ >= 0 && rm->raceTick >= rhythmStart_;
        const int startTick = same ? rhythmStart_ : rm->raceTick;
        rhythmHold_ = hold;
        rhythmGap_ = gap;
        rhythmStart_ = startTick;
        driver_->setBeforeStep([&](uint64_t) {
            player.beforeStep(rm->raceStatus, rm->raceTick - startTick, rm->fStart, world_->input());
        });
        frames(n);
        driver_->setBeforeStep(nullptr);
        world_->input().setButtonNow("R", false);
        world_->input().setButtonNow("L", false);
    } else if (cmd == "until-screen") {
        std::string name;
        int maxFrames = 0;
        std::string tail = rest();
        size_t lastSpace = tail.rfind(' ');
        if (lastSpace == std::string::npos) return fail("until-screen needs NAME MAXFRAMES");
        name = tail.substr(0, lastSpace);
        if (!engine::parseInt(tail.substr(lastSpace + 1), maxFrames)) return fail("until-screen needs MAXFRAMES");
        GlobalController* gc = h_.gc;
        if (!driver_->runUntil([&] { return gc->currentScreen == name && gc->allowInput; }, maxFrames))
            return fail("screen " + name + " not reached in " + std::to_string(maxFrames) + " frames (showing " +
                        gc->currentScreen + ")");
    } else if (cmd == "print") {
        std::string path = rest();
        engine::GameObject* o = world_->findIncludingInactive(path);
        if (!o) return fail("no object " + path);
        auto* t = o->getComponent<engine::Text>();
        if (!t)
            if (engine::GameObject* child = o->findChild("Text")) t = child->getComponent<engine::Text>();
        if (!t) return fail(path + " has no text");
        *out_ << t->text() << "\n";
    } else if (cmd == "print-centre") {
        // Where a player would press: the control's centre in interface pixels (y down).
        std::string path = rest();
        engine::GameObject* o = world_->findIncludingInactive(path);
        if (!o) return fail("no object " + path);
        const engine::Vec2 c = engine::UiSystem::of(*world_).pointerCenterOf(*o);
        *out_ << int(std::lround(c.x)) << " " << int(std::lround(c.y)) << "\n";
    } else if (cmd == "until-sent") {
        // The leaderboard service re-runs a sent run in real time: frames give way to it.
        int event = 0, maxFrames = 0;
        if (!(in >> event >> maxFrames)) return fail("until-sent needs EVENT MAXFRAMES");
        const std::string key = RecordsBook::unsentKey(event);
        if (!driver_->runUntil(
                [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    return !prefs_->hasKey(key);
                },
                maxFrames))
            return fail("\"" + key + "\" still unsent after " + std::to_string(maxFrames) + " frames");
    } else if (cmd == "print-key") {
        std::string key = rest();
        *out_ << (prefs_->hasKey(key) ? shorten(storedValue(*prefs_, key)) : std::string("(absent)")) << "\n";
    } else if (cmd == "print-screen") {
        *out_ << h_.gc->currentScreen << "\n";
    } else if (cmd == "print-store") {
        for (const std::string& k : prefs_->keys()) *out_ << k << " = " << shorten(storedValue(*prefs_, k)) << "\n";
    } else if (cmd == "hover") {
        std::string path = rest();
        engine::GameObject* o = control(path);
        if (!o) return fail("no shown control " + path);
        router_->mouseMove(engine::UiSystem::of(*world_).pointerCenterOf(*o));
        frames(1);
    } else if (cmd == "print-tooltip") {
        engine::GameObject* tip = world_->find("Tooltip");
        engine::Text* t = nullptr;
        if (tip) t = tip->getComponentInChildren<engine::Text>();
        *out_ << (t ? t->text() : std::string()) << "\n";
    } else if (cmd == "screenshot") {
        // screenshot FILE.png [WIDTH HEIGHT]; 1280×720 by default.
        std::string path;
        int width = 1280, height = 720;
        if (!(in >> path)) return fail("screenshot needs a file");
        if (in >> width) {
            if (!(in >> height) || width < 16 || height < 16 || width > 4096 || height > 4096)
                return fail("screenshot size must be WIDTH HEIGHT between 16 and 4096");
        }
        if (!screenshot) return fail("this build cannot take screenshots");
        if (!screenshot(*world_, path, width, height)) return fail("screenshot to " + path + " failed");
    } else {
        return fail("unknown command " + cmd);
    }
    return true;
}

int ScriptRunner::runScript(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int failed = 0;
    while (std::getline(in, line))
        if (!run(line)) ++failed;
    return failed;
}

}  // namespace game
