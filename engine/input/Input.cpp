/*
 * Collects input events in a queue and applies them together when a frame begins, so the getters
 * give the same answers for the whole frame. The queue functions only append; beginFrame saves the
 * previous state, clears the per-frame values and then replays the events in arrival order. Press
 * and release queries rest on those saved copies or on flags set during the replay.
 */
#include "engine/input/Input.h"

#include <cmath>

namespace engine {

static bool validCode(int code) { return code > 0 && code < KeyCode::MAX_CODE; }

bool Input::getKey(int code) const { return validCode(code) && held_[size_t(code)]; }
bool Input::getKeyDown(int code) const { return validCode(code) && pressedThisFrame_[size_t(code)]; }
// Compares with the state before this frame, so a key pressed and released within one batch
// reports down but not up.
bool Input::getKeyUp(int code) const {
    return validCode(code) && !held_[size_t(code)] && heldBefore_[size_t(code)];
}

bool Input::anyKey() const {
    for (bool h : held_)
        if (h) return true;
    return false;
}

std::vector<int> Input::heldKeys() const {
    std::vector<int> out;
    for (int c = 1; c < KeyCode::MAX_CODE; ++c)
        if (held_[size_t(c)]) out.push_back(c);
    return out;
}

bool Input::getButton(const std::string& name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second;
}

// Compares two frame snapshots, so a press shows only if the button is still held after the
// frame's events.
bool Input::getButtonDown(const std::string& name) const {
    auto before = buttonsBefore_.find(name);
    return getButton(name) && !(before != buttonsBefore_.end() && before->second);
}

bool Input::getPadButton(const std::string& name) const {
    auto it = pad_.find(name);
    return it != pad_.end() && it->second;
}

bool Input::getPadButtonDown(const std::string& name) const {
    auto it = padPressed_.find(name);
    return it != padPressed_.end() && it->second;
}

void Input::queuePadButton(const std::string& name, bool held) { queue_.push_back({Event::Pad, 0, held, {}, name}); }

void Input::queueKey(int code, bool down) {
    // beginFrame indexes its arrays by code without checking, so codes out of range must be
    // dropped here.
    if (validCode(code)) queue_.push_back({Event::Key, code, down, {}, {}});
}

void Input::queueKeyTap(int code) {
    if (validCode(code)) queue_.push_back({Event::Tap, code, true, {}, {}});
}

void Input::queuePointer(Vec2 position, bool held) { queue_.push_back({Event::Pointer, 0, held, position, {}}); }

void Input::queueWheel(float notches) {
    // A broken device's NaN or infinity would stick in every view it reaches.
    if (std::isfinite(notches) && notches != 0.0f)
        queue_.push_back({Event::Wheel, 0, false, Vec2(notches, 0.0f), {}});
}

void Input::queueButton(const std::string& name, bool held) { queue_.push_back({Event::Button, 0, held, {}, name}); }

void Input::queueReleaseAll() { queue_.push_back({Event::ReleaseAll, 0, false, {}, {}}); }

void Input::beginFrame() {
    // Must be copied before pending taps are released, or getKeyUp would miss the end of a tap.
    heldBefore_ = held_;
    buttonsBefore_ = buttons_;
    padPressed_.clear();
    pointerHeldBefore_ = pointerHeld_;
    wheel_ = 0.0f;
    pressedThisFrame_.fill(false);
    // Taps applied last frame end now, before this frame's events apply.
    for (int c : pendingRelease_) held_[size_t(c)] = false;
    pendingRelease_.clear();
    std::vector<Event> events;
    // Leaves the queue empty for the next frame while this batch is replayed.
    events.swap(queue_);
    for (const Event& e : events) {
        switch (e.kind) {
            case Event::Tap:
                // A tap is held for one frame: applied in frame 5, it reads as down and held
                // there, then as up in frame 6.
                pendingRelease_.push_back(e.code);
                [[fallthrough]];
            case Event::Key:
                // Only a change from released to held counts, so repeated down events from a held
                // key give no new press.
                if (e.down && !held_[size_t(e.code)]) pressedThisFrame_[size_t(e.code)] = true;
                held_[size_t(e.code)] = e.down;
                break;
            case Event::Pointer:
                pointer_ = e.pos;
                pointerKnown_ = true;
                pointerHeld_ = e.down;
                break;
            case Event::Wheel:
                // Notches add up within a frame: 1, 1 and -1 give 1.
                wheel_ += e.pos.x;
                break;
            case Event::Button:
                buttons_[e.name] = e.down;
                break;
            case Event::Pad:
                // Tested before the state is overwritten below, otherwise no press would be seen.
                if (e.down && !getPadButton(e.name)) padPressed_[e.name] = true;
                pad_[e.name] = e.down;
                break;
            // Events queued after this one still apply, so a key pressed later in the batch ends
            // up held.
            case Event::ReleaseAll:
                held_.fill(false);
                for (auto& b : buttons_) b.second = false;
                for (auto& b : pad_) b.second = false;
                pointerHeld_ = false;
                break;
        }
    }
}

}  // namespace engine
