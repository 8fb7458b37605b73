#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Key codes as the game stores them (27 Escape, 99 C, 114 R, 275 right arrow,
/// 276 left arrow, ...): the classic keysym numbering, letters as lower-case ASCII.
namespace KeyCode {
inline constexpr int NONE = 0;
inline constexpr int BACKSPACE = 8;
inline constexpr int TAB = 9;
inline constexpr int RETURN = 13;
inline constexpr int ESCAPE = 27;
inline constexpr int SPACE = 32;
inline constexpr int ALPHA0 = 48;
inline constexpr int A = 97;
inline constexpr int C = 99;
inline constexpr int R = 114;
inline constexpr int Z = 122;
inline constexpr int DELETE_KEY = 127;
inline constexpr int KEYPAD0 = 256;
inline constexpr int UP_ARROW = 273;
inline constexpr int DOWN_ARROW = 274;
inline constexpr int RIGHT_ARROW = 275;
inline constexpr int LEFT_ARROW = 276;
inline constexpr int F1 = 282;
inline constexpr int MAX_CODE = 512;  ///< every code is below this
}  // namespace KeyCode

/// The name of a key code as the settings show it ("LeftArrow", "A", "Space"); "None" when unknown.
std::string keyName(int code);
/// The code of a key name (inverse of keyName); 0 when unknown.
int keyCodeFromName(std::string_view name);
/// Every key code of a full keyboard, ascending.
const std::vector<int>& allKeyCodes();

}  // namespace engine
