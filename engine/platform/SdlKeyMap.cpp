/*
 * Translates one SDL key symbol by trying ranges first, where both numberings run in step and an
 * offset is enough, and then a switch for the keys that follow no common order. It keeps no state.
 */
#include "engine/platform/SdlKeyMap.h"

#include <SDL2/SDL_keycode.h>

#include "engine/input/KeyCode.h"

namespace engine {

int SdlKeyMap::toKeyCode(int32_t sym) {
    // Printable ASCII and the control characters SDL sends as such (backspace, tab,
    // return, escape, delete) share the game's numbering.
    if (sym >= 8 && sym <= 127) {
        // Letters fold to lower case, so 'A' (65) gives 97, the same code as 'a'.
        if (sym >= 'A' && sym <= 'Z') return sym - 'A' + 'a';
        return sym;
    }
    // The offset within the range carries over: F5 is F1 + 4.
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return KeyCode::F1 + (sym - SDLK_F1);
    // SDL does not number F13 directly after F12, so these need their own range; F13 becomes F1 +
    // 12.
    if (sym >= SDLK_F13 && sym <= SDLK_F15) return KeyCode::F1 + 12 + (sym - SDLK_F13);
    // SDL puts keypad 0 after keypad 9, so only 1 to 9 run in step here and 0 is a case below.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return KeyCode::KEYPAD0 + 1 + (sym - SDLK_KP_1);
    switch (sym) {
        case SDLK_KP_0: return KeyCode::KEYPAD0;
        case SDLK_KP_PERIOD: return 266;
        case SDLK_KP_DIVIDE: return 267;
        case SDLK_KP_MULTIPLY: return 268;
        case SDLK_KP_MINUS: return 269;
        case SDLK_KP_PLUS: return 270;
        case SDLK_KP_ENTER: return 271;
        case SDLK_KP_EQUALS: return 272;
        case SDLK_UP: return KeyCode::UP_ARROW;
        case SDLK_DOWN: return KeyCode::DOWN_ARROW;
        case SDLK_RIGHT: return KeyCode::RIGHT_ARROW;
        case SDLK_LEFT: return KeyCode::LEFT_ARROW;
        case SDLK_INSERT: return 277;
        case SDLK_HOME: return 278;
        case SDLK_END: return 279;
        case SDLK_PAGEUP: return 280;
        case SDLK_PAGEDOWN: return 281;
        case SDLK_NUMLOCKCLEAR: return 300;
        case SDLK_CAPSLOCK: return 301;
        case SDLK_SCROLLLOCK: return 302;
        case SDLK_RSHIFT: return 303;
        case SDLK_LSHIFT: return 304;
        case SDLK_RCTRL: return 305;
        case SDLK_LCTRL: return 306;
        case SDLK_RALT: return 307;
        case SDLK_LALT: return 308;
        case SDLK_LGUI: return 311;
        case SDLK_RGUI: return 312;
        case SDLK_HELP: return 315;
        case SDLK_PRINTSCREEN: return 316;
        case SDLK_SYSREQ: return 317;
        case SDLK_PAUSE: return 19;
        case SDLK_MENU: return 319;
        case SDLK_CLEAR: return 12;
        // Symbols above 127 without a case, such as accented letters, end here too.
        default: return KeyCode::NONE;
    }
}

}  // namespace engine
