#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

/// Input state of one logic frame. Events arrive at any time through the queue
/// functions and are applied together at the start of the next frame, so every
/// handler of a frame sees the same state.
class Input {
public:
    /// The key is held this frame.
    bool getKey(int code) const;
    /// The key went down this frame.
    bool getKeyDown(int code) const;
    /// The key went up this frame.
    bool getKeyUp(int code) const;
    /// Any key is held.
    bool anyKey() const;
    /// Held keys, ascending code.
    std::vector<int> heldKeys() const;

    /// Pointer position in interface canvas pixels (1920×1080 reference, y down).
    Vec2 pointerPosition() const { return pointer_; }
    /// A pointer position has been applied at least once (false: no pointer ever came,
    /// as in a headless run, and pointerPosition() is only the default).
    bool pointerKnown() const { return pointerKnown_; }
    /// The primary pointer button is held / went down / went up this frame.
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerDown() const { return pointerHeld_ && !pointerHeldBefore_; }
    bool pointerUp() const { return !pointerHeld_ && pointerHeldBefore_; }
    /// Mouse wheel turned this frame, in notches (positive away from the player); 0 for none.
    float wheel() const { return wheel_; }

    /// A named on-screen button ("R", "L") is held this frame.
    bool getButton(const std::string& name) const;
    /// It went down this frame.
    bool getButtonDown(const std::string& name) const;

    /// A game controller's button (SDL's names: "a", "b", "start", "dpup", "leftshoulder"...)
    /// is held this frame, by any controller.
    bool getPadButton(const std::string& name) const;
    /// It went down this frame (a press released before the frame still counts).
    bool getPadButtonDown(const std::string& name) const;

    /// Queues a key going down or up.
    void queueKey(int code, bool down);
    /// Queues a key press lasting exactly one frame (down now, up the next frame).
    void queueKeyTap(int code);
    /// Queues the pointer's position and button state.
    void queuePointer(Vec2 position, bool held);
    /// Queues a turn of the mouse wheel by `notches` (positive away from the player);
    /// the turns queued before a frame add up.
    void queueWheel(float notches);
    /// Queues a controller button's held state (by its SDL name).
    void queuePadButton(const std::string& name, bool held);
    /// Queues an on-screen button's held state.
    void queueButton(const std::string& name, bool held);
    /// Sets an on-screen button's state at once, inside a frame: for step-exact
    /// scripted players only (tools and tests); live input always goes through the queue.
    void setButtonNow(const std::string& name, bool held) { buttons_[name] = held; }
    /// Releases every key and button at the next frame.
    void queueReleaseAll();

    /// Applies the queued events; called by the frame driver at the start of a frame.
    void beginFrame();

private:
    struct Event {
        enum Kind { Key, Tap, Pointer, Button, Pad, Wheel, ReleaseAll } kind;
        int code = 0;
        bool down = false;
        Vec2 pos{0.0f};
        std::string name;
    };
    std::array<bool, KeyCode::MAX_CODE> held_{};
    std::array<bool, KeyCode::MAX_CODE> heldBefore_{};
    std::array<bool, KeyCode::MAX_CODE> pressedThisFrame_{};
    std::map<std::string, bool> buttons_;
    std::map<std::string, bool> buttonsBefore_;
    std::map<std::string, bool> pad_;
    std::map<std::string, bool> padPressed_;  ///< went down this frame (even if already up again)
    Vec2 pointer_{0.0f};
    bool pointerKnown_ = false;
    bool pointerHeld_ = false;
    bool pointerHeldBefore_ = false;
    float wheel_ = 0.0f;  ///< notches of this frame only
    std::vector<Event> queue_;
    std::vector<int> pendingRelease_;  ///< keys tapped this frame, released at the next
};

}  // namespace engine
