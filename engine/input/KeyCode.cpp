/*
 * Translates between key codes and their names through one lookup table, filled by its constructor
 * and only read afterwards. The first call to any of the three public functions builds the table,
 * and later calls share the same instance. Each registered key goes into one map per direction and
 * into a list that preserves registration order. Codes or names without an entry give "None" or 0
 * rather than an error.
 */
#include "engine/input/KeyCode.h"

#include <map>

namespace engine {
namespace {

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string.
std::string numbered(const char* prefix, int n) {
    std::string s(prefix);
    s += std::to_string(n);
    return s;
}

struct KeyTable {
    std::map<int, std::string> names;
    // The transparent comparator lets keyCodeFromName search with a string_view without building a
    // std::string.
    std::map<std::string, int, std::less<>> codes;
    std::vector<int> all;
    // The name must be copied into codes before it is moved into names. Adding a code twice would
    // overwrite its name but list it twice in all.
    void add(int code, std::string name) {
        codes[name] = code;
        names[code] = std::move(name);
        all.push_back(code);
    }
    // Keep these calls in ascending code order: all is never sorted, yet allKeyCodes promises
    // ascending codes. New codes must also stay below KeyCode::MAX_CODE.
    KeyTable() {
        add(8, "Backspace");
        add(9, "Tab");
        add(12, "Clear");
        add(13, "Return");
        add(19, "Pause");
        add(27, "Escape");
        add(32, "Space");
        add(33, "Exclaim");
        add(34, "DoubleQuote");
        add(35, "Hash");
        add(36, "Dollar");
        add(37, "Percent");
        add(38, "Ampersand");
        add(39, "Quote");
        add(40, "LeftParen");
        add(41, "RightParen");
        add(42, "Asterisk");
        add(43, "Plus");
        add(44, "Comma");
        add(45, "Minus");
        add(46, "Period");
        add(47, "Slash");
        for (int d = 0; d <= 9; ++d) add(48 + d, numbered("Alpha", d));
        add(58, "Colon");
        add(59, "Semicolon");
        add(60, "Less");
        add(61, "Equals");
        add(62, "Greater");
        add(63, "Question");
        add(64, "At");
        add(91, "LeftBracket");
        add(92, "Backslash");
        add(93, "RightBracket");
        add(94, "Caret");
        add(95, "Underscore");
        add(96, "BackQuote");
        // The code is the lower-case letter but the name is upper-case: c = 2 gives 99 and "C".
        for (int c = 0; c < 26; ++c) add(97 + c, std::string(1, char('A' + c)));
        add(123, "LeftCurlyBracket");
        add(124, "Pipe");
        add(125, "RightCurlyBracket");
        add(126, "Tilde");
        add(127, "Delete");
        for (int d = 0; d <= 9; ++d) add(256 + d, numbered("Keypad", d));
        add(266, "KeypadPeriod");
        add(267, "KeypadDivide");
        add(268, "KeypadMultiply");
        add(269, "KeypadMinus");
        add(270, "KeypadPlus");
        add(271, "KeypadEnter");
        add(272, "KeypadEquals");
        add(273, "UpArrow");
        add(274, "DownArrow");
        add(275, "RightArrow");
        add(276, "LeftArrow");
        add(277, "Insert");
        add(278, "Home");
        add(279, "End");
        add(280, "PageUp");
        add(281, "PageDown");
        // Counting starts at 1, so F1 is 282 and F15 is 296.
        for (int f = 1; f <= 15; ++f) add(281 + f, numbered("F", f));
        add(300, "Numlock");
        add(301, "CapsLock");
        add(302, "ScrollLock");
        add(303, "RightShift");
        add(304, "LeftShift");
        add(305, "RightControl");
        add(306, "LeftControl");
        add(307, "RightAlt");
        add(308, "LeftAlt");
        add(311, "LeftCommand");
        add(312, "RightCommand");
        add(315, "Help");
        add(316, "Print");
        add(317, "SysReq");
        add(318, "Break");
        add(319, "Menu");
    }
};

const KeyTable& table() {
    static const KeyTable t;
    return t;
}

}  // namespace

std::string keyName(int code) {
    auto it = table().names.find(code);
    return it == table().names.end() ? "None" : it->second;
}

// The match is exact and case-sensitive: "A" gives 97, "a" gives 0.
int keyCodeFromName(std::string_view name) {
    auto it = table().codes.find(name);
    return it == table().codes.end() ? 0 : it->second;
}

const std::vector<int>& allKeyCodes() { return table().all; }

}  // namespace engine
