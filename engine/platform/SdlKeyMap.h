#pragma once
#include <cstdint>

namespace engine {

/// SDL key symbols to the game's key codes (engine/input/KeyCode.h): printable keys keep
/// their (lower-case) character, the others map to the classic numbering (arrows 273 to
/// 276, F1 282, keypad 256 and up, modifiers 303 and up).
class SdlKeyMap {
public:
    /// The game's code for SDL keycode `sym`; 0 (KeyCode::NONE) when it has none.
    static int toKeyCode(int32_t sym);
};

}  // namespace engine
