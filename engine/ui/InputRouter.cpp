/*
 * Merges keys, mouse, touches and controller into the world's queued input. Most events are queued
 * as they arrive, but the run buttons only collect bits in holders_, which beforeFrame() turns
 * into button events, so it must run before each logic frame. Controller buttons keep a separate
 * bit map, because the D-pad directions can be held by the pad and the stick together.
 */
#include "engine/ui/InputRouter.h"

#include "engine/input/KeyCode.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VirtualButton.h"

namespace engine {

void InputRouter::setSource(std::map<std::string, unsigned>& holders, const std::string& name, Source s, bool on) {
    unsigned& bits = holders[name];
    // Each source owns one bit, so letting go of one leaves the rest: KEY and TOUCH make 9, and a
    // key release leaves 8, still held.
    bits = on ? (bits | s) : (bits & ~unsigned(s));
}

bool InputRouter::holds(const std::string& name) const {
    auto it = holders_.find(name);
    return it != holders_.end() && it->second != 0;
}

void InputRouter::key(int code, bool down) {
    if (code == KeyCode::NONE) return;
    world_->input().queueKey(code, down);
    const auto [left, right] =
        controlKeys_ ? controlKeys_() : std::pair<int, int>(KeyCode::LEFT_ARROW, KeyCode::RIGHT_ARROW);
    if (code == left) setSource(holders_, LEFT_BUTTON, KEY, down);
    if (code == right) setSource(holders_, RIGHT_BUTTON, KEY, down);
}

void InputRouter::text(std::string_view utf8) { UiSystem::of(*world_).typeText(utf8); }

// A move repeats the last button state, so dragging keeps the pointer pressed.
void InputRouter::mouseMove(Vec2 pointer) { world_->input().queuePointer(pointer, mouseHeld_); }

void InputRouter::mouseButton(Vec2 pointer, bool down) {
    mouseHeld_ = down;
    world_->input().queuePointer(pointer, down);
}

void InputRouter::mouseWheel(float notches) { world_->input().queueWheel(notches); }

void InputRouter::fingerDown(int64_t finger, Vec2 pointer) {
    GameObject* o = UiSystem::of(*world_).receiverAt(pointer);
    const VirtualButton* vb = o ? o->getComponent<VirtualButton>() : nullptr;
    if (vb && vb->isActiveAndEnabled() && !vb->buttonName.empty()) {
        // The name is remembered, so lifting releases this button even if the finger has slid off
        // it.
        fingers_[finger] = vb->buttonName;
        if (++touches_[vb->buttonName] == 1) setSource(holders_, vb->buttonName, TOUCH, true);
        return;
    }
    // A further finger off the buttons is recorded too, but while another acts as the pointer it
    // moves and presses nothing.
    fingers_[finger] = "";
    if (pointerFinger_ < 0) {
        pointerFinger_ = finger;
        world_->input().queuePointer(pointer, true);
    }
}

void InputRouter::fingerMove(int64_t finger, Vec2 pointer) {
    if (finger == pointerFinger_) world_->input().queuePointer(pointer, true);
}

void InputRouter::fingerUp(int64_t finger, Vec2 pointer) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    const std::string name = it->second;
    fingers_.erase(it);
    if (!name.empty()) {
        // With two fingers on one button, the first lift leaves a count of 1 and the button held;
        // the second clears the TOUCH bit.
        if (--touches_[name] <= 0) {
            touches_[name] = 0;
            setSource(holders_, name, TOUCH, false);
        }
    } else if (finger == pointerFinger_) {
        pointerFinger_ = -1;
        world_->input().queuePointer(pointer, false);
    }
}

void InputRouter::queuePad(const std::string& name) {
    auto it = padHeld_.find(name);
    // Queues the combined state: when the stick centres while the D-pad is still pressed, the
    // direction stays down.
    world_->input().queuePadButton(name, it != padHeld_.end() && it->second != 0);
}

void InputRouter::padButton(const std::string& name, bool down) {
    if (name.empty()) return;
    if (name == "leftshoulder") setSource(holders_, LEFT_BUTTON, PAD_BUTTON, down);
    if (name == "rightshoulder") setSource(holders_, RIGHT_BUTTON, PAD_BUTTON, down);
    setSource(padHeld_, name, PAD_BUTTON, down);
    queuePad(name);
}

void InputRouter::padAxis(const std::string& name, float value) {
    if (name == "lefttrigger") setSource(holders_, LEFT_BUTTON, PAD_TRIGGER, value > TRIGGER_HELD);
    if (name == "righttrigger") setSource(holders_, RIGHT_BUTTON, PAD_TRIGGER, value > TRIGGER_HELD);
    // The left stick steers the focus as the D-pad does.
    auto stick = [this, value](const char* negative, const char* positive) {
        // Both directions are checked on every event, so a jump from -0.8 to 0.8 releases the
        // negative one before pressing the positive. Exactly 0.5 holds neither.
        for (auto [dir, on] : {std::pair(negative, value < -STICK_HELD), std::pair(positive, value > STICK_HELD)}) {
            const bool was = (padHeld_[dir] & STICK) != 0;
            // An axis can report many values on one side of the threshold; only a crossing is
            // queued.
            if (was == on) continue;
            setSource(padHeld_, dir, STICK, on);
            queuePad(dir);
        }
    };
    if (name == "leftx") stick("dpleft", "dpright");
    if (name == "lefty") stick("dpup", "dpdown");
}

void InputRouter::beforeFrame() {
    for (const char* name : {LEFT_BUTTON, RIGHT_BUTTON}) {
        const bool held = holds(name);
        // Starts as false for a new name, so an untouched button queues nothing. After the last
        // source lets go, one release is queued, then silence.
        bool& last = queued_[name];
        // Re-asserted every frame while held, so a mouse leaving the on-screen button
        // does not release a leg that a key still holds.
        if (held || last != held) world_->input().queueButton(name, held);
        last = held;
    }
}

}  // namespace engine
