/*
 * Feeds SDL events to an InputRouter one at a time: handle sorts them by type, and mouse and
 * finger positions first pass through toPointer, which scales by the size last given to
 * setWindowSize. That size must follow the real window, or clicks land beside what is drawn.
 * Opened controllers stay in controllers_ until the destructor closes them.
 */
#include "engine/platform/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/platform/SdlKeyMap.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

SdlInput::SdlInput(World& world) : router_(world) {
    // Once the subsystem is up, SDL also sends added events for controllers already plugged in, so
    // handle opens those too.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlInput::~SdlInput() {
    for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

void SdlInput::setWindowSize(int width, int height) {
    // At least 1 × 1: a zero side would make the scale in toPointer 0, and toPointer divides by
    // it.
    window_ = Vec2(float(std::max(width, 1)), float(std::max(height, 1)));
}

Vec2 SdlInput::toPointer(Vec2 p) const {
    // The smaller ratio fits the whole canvas and leaves bars on the other axis. A 1000 × 1000
    // window gives s = 0.5208 and an offset of (0, 218.75), so (500, 500) becomes (960, 540).
    // Points in the bars fall outside the canvas.
    const float s = std::min(window_.x / Canvas::REFERENCE_WIDTH, window_.y / Canvas::REFERENCE_HEIGHT);
    const Vec2 offset = (window_ - Vec2(Canvas::REFERENCE_WIDTH, Canvas::REFERENCE_HEIGHT) * s) * 0.5f;
    return (p - offset) / s;
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!e.key.repeat) router_.key(SdlKeyMap::toKeyCode(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            router_.text(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            // A mouse event made from a touch is dropped, since the finger events below already
            // carry it.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            router_.mouseMove(toPointer(Vec2(float(e.motion.x), float(e.motion.y))));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            router_.mouseButton(toPointer(Vec2(float(e.button.x), float(e.button.y))), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            const float notches = e.wheel.preciseY;
            // A flipped wheel reports the opposite sign; negating it gives one direction on every
            // system.
            router_.mouseWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
            break;
        }
        case SDL_FINGERDOWN:
            // SDL gives finger positions as fractions of the window, so they are scaled to points
            // before mapping.
            router_.fingerDown(int64_t(e.tfinger.fingerId), toPointer(Vec2(e.tfinger.x, e.tfinger.y) * window_));
            break;
        case SDL_FINGERUP:
            router_.fingerUp(int64_t(e.tfinger.fingerId), toPointer(Vec2(e.tfinger.x, e.tfinger.y) * window_));
            break;
        case SDL_FINGERMOTION:
            router_.fingerMove(int64_t(e.tfinger.fingerId), toPointer(Vec2(e.tfinger.x, e.tfinger.y) * window_));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button)))
                router_.padButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // SDL axes run from -32768 to 32767; the clamp keeps the lowest value from falling
            // just below -1.
            if (const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(e.caxis.axis)))
                router_.padAxis(name, std::max(-1.0f, float(e.caxis.value) / 32767.0f));
            break;
        default:
            break;
    }
    return true;
}

}  // namespace engine
