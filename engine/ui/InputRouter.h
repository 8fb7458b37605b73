#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Math.h"

namespace engine {

class World;

/// The player's devices turned into the world's queued input, the same for the window
/// and for scripted players: keys (the game's codes), the mouse as the pointer, touches,
/// typed text for the focused field, controller buttons and axes. The run buttons "L" and
/// "R" are held by a finger on an on-screen run button (several fingers at once), by the
/// two control keys, and by a controller's shoulder buttons and triggers. Positions are
/// pointer space: 1920 × 1080 reference pixels, y down.
class InputRouter {
public:
    /// The left-leg and right-leg key codes, asked for on every key event.
    using ControlKeys = std::function<std::pair<int, int>()>;
    /// Names of the on-screen run buttons.
    static constexpr const char* LEFT_BUTTON = "L";
    static constexpr const char* RIGHT_BUTTON = "R";
    /// Stick deflection, of 1, past which the stick holds a direction of the D-pad.
    static constexpr float STICK_HELD = 0.5f;
    /// Trigger travel, of 1, past which a trigger holds its run button.
    static constexpr float TRIGGER_HELD = 0.49f;

    /// Routes into `world`'s input, which must outlive the router.
    explicit InputRouter(World& world) : world_(&world) {}

    /// Where the control keys come from; unset: the left and right arrows.
    void setControlKeys(ControlKeys keys) { controlKeys_ = std::move(keys); }

    /// A key went down or up (repeats already dropped).
    void key(int code, bool down);
    /// Typed text (UTF-8) for the focused field.
    void text(std::string_view utf8);
    /// The mouse moved to `pointer`.
    void mouseMove(Vec2 pointer);
    /// Its primary button went down or up at `pointer`.
    void mouseButton(Vec2 pointer, bool down);
    /// The mouse wheel turned by `notches` (positive away from the player) over where the
    /// pointer is.
    void mouseWheel(float notches);
    /// A finger touched at `pointer`: it holds the run button it lands on, or else acts as
    /// the pointer when no other finger does.
    void fingerDown(int64_t finger, Vec2 pointer);
    /// A finger moved (only the pointer finger drags).
    void fingerMove(int64_t finger, Vec2 pointer);
    /// A finger lifted.
    void fingerUp(int64_t finger, Vec2 pointer);
    /// A controller button (SDL name) went down or up.
    void padButton(const std::string& name, bool down);
    /// A controller axis (SDL name: "leftx", "lefty", "lefttrigger", ...) moved to `value`
    /// in [-1, 1] (triggers [0, 1]; y down is positive).
    void padAxis(const std::string& name, float value);

    /// Before each logic frame: queues the run buttons' state as the sources hold them.
    void beforeFrame();
    /// Whether the sources of this router hold run button `name` now.
    bool holds(const std::string& name) const;

private:
    enum Source : unsigned { KEY = 1, PAD_BUTTON = 2, PAD_TRIGGER = 4, TOUCH = 8, STICK = 16 };
    void setSource(std::map<std::string, unsigned>& holders, const std::string& name, Source s, bool on);
    void queuePad(const std::string& name);

    World* world_;
    ControlKeys controlKeys_;
    bool mouseHeld_ = false;
    std::map<std::string, unsigned> holders_;   ///< run button to Source bits
    std::map<std::string, unsigned> padHeld_;   ///< controller button to Source bits (D-pad also by the stick)
    std::map<std::string, int> touches_;        ///< run button to fingers on it
    std::map<std::string, bool> queued_;        ///< last state queued per run button
    std::map<int64_t, std::string> fingers_;    ///< finger to its run button ("" drives the pointer)
    int64_t pointerFinger_ = -1;                ///< the finger acting as the pointer, -1: none
};

}  // namespace engine
