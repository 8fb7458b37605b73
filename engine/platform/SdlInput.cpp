#include "engine/platform/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/input/KeyCode.h"
#include "engine/platform/SdlKeyMap.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VirtualButton.h"

namespace engine {

namespace {
constexpr Sint16 TRIGGER_HELD = 16000;  ///< of 32767: half-way down
}

SdlInput::SdlInput(World& world) : world_(&world) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlInput::~SdlInput() {
    for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

void SdlInput::setWindowSize(int width, int height) {
    window_ = Vec2(float(std::max(width, 1)), float(std::max(height, 1)));
}

Vec2 SdlInput::toPointer(Vec2 p) const {
    const float s = std::min(window_.x / Canvas::REFERENCE_WIDTH, window_.y / Canvas::REFERENCE_HEIGHT);
    const Vec2 offset = (window_ - Vec2(Canvas::REFERENCE_WIDTH, Canvas::REFERENCE_HEIGHT) * s) * 0.5f;
    return (p - offset) / s;
}

bool SdlInput::holds(const std::string& name) const {
    auto it = holders_.find(name);
    return it != holders_.end() && it->second != 0;
}

void SdlInput::setSource(const std::string& name, Source s, bool on) {
    unsigned& bits = holders_[name];
    bits = on ? (bits | s) : (bits & ~unsigned(s));
}

void SdlInput::beforeFrame() {
    for (const char* name : {LEFT_BUTTON, RIGHT_BUTTON}) {
        const bool held = holds(name);
        bool& last = queued_[name];
        // Re-asserted every frame while held, so a mouse leaving the on-screen button
        // does not release a leg that a key still holds.
        if (held || last != held) world_->input().queueButton(name, held);
        last = held;
    }
}

void SdlInput::fingerDown(int64_t finger, Vec2 pointer) {
    GameObject* o = UiSystem::of(*world_).receiverAt(pointer);
    const VirtualButton* vb = o ? o->getComponent<VirtualButton>() : nullptr;
    if (vb && vb->isActiveAndEnabled() && !vb->buttonName.empty()) {
        fingers_[finger] = vb->buttonName;
        if (++touches_[vb->buttonName] == 1) setSource(vb->buttonName, TOUCH, true);
        return;
    }
    fingers_[finger] = "";
    if (pointerFinger_ < 0) {
        pointerFinger_ = finger;
        world_->input().queuePointer(pointer, true);
    }
}

void SdlInput::fingerUp(int64_t finger, Vec2 pointer) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    const std::string name = it->second;
    fingers_.erase(it);
    if (!name.empty()) {
        if (--touches_[name] <= 0) {
            touches_[name] = 0;
            setSource(name, TOUCH, false);
        }
    } else if (finger == pointerFinger_) {
        pointerFinger_ = -1;
        world_->input().queuePointer(pointer, false);
    }
}

bool SdlInput::handle(const SDL_Event& e) {
    Input& in = world_->input();
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const bool down = e.type == SDL_KEYDOWN;
            const int code = SdlKeyMap::toKeyCode(e.key.keysym.sym);
            if (code == KeyCode::NONE) break;
            in.queueKey(code, down);
            const auto [left, right] = controlKeys_ ? controlKeys_()
                                                    : std::pair<int, int>(KeyCode::LEFT_ARROW, KeyCode::RIGHT_ARROW);
            if (code == left) setSource(LEFT_BUTTON, KEY, down);
            if (code == right) setSource(RIGHT_BUTTON, KEY, down);
            break;
        }
        case SDL_TEXTINPUT:
            UiSystem::of(*world_).typeText(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            in.queuePointer(toPointer(Vec2(float(e.motion.x), float(e.motion.y))), mouseHeld_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseHeld_ = e.type == SDL_MOUSEBUTTONDOWN;
            in.queuePointer(toPointer(Vec2(float(e.button.x), float(e.button.y))), mouseHeld_);
            break;
        case SDL_FINGERDOWN:
            fingerDown(int64_t(e.tfinger.fingerId), toPointer(Vec2(e.tfinger.x, e.tfinger.y) * window_));
            break;
        case SDL_FINGERUP:
            fingerUp(int64_t(e.tfinger.fingerId), toPointer(Vec2(e.tfinger.x, e.tfinger.y) * window_));
            break;
        case SDL_FINGERMOTION:
            if (int64_t(e.tfinger.fingerId) == pointerFinger_)
                in.queuePointer(toPointer(Vec2(e.tfinger.x, e.tfinger.y) * window_), true);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) setSource(LEFT_BUTTON, PAD_BUTTON, down);
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) setSource(RIGHT_BUTTON, PAD_BUTTON, down);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
                setSource(LEFT_BUTTON, PAD_TRIGGER, e.caxis.value > TRIGGER_HELD);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                setSource(RIGHT_BUTTON, PAD_TRIGGER, e.caxis.value > TRIGGER_HELD);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace engine
