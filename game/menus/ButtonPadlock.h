#pragma once

namespace engine {
class Button;
}

namespace game {

/// The padlock badge of a lockable menu button: a child image named CHILD that the
/// scene builds hidden and the game shows while it keeps the button locked (an event
/// not yet unlocked, no free character slot, no racer to start with). The brief locks of
/// a screen transition never show it.
class ButtonPadlock {
public:
    /// Name of the badge object directly under the button.
    static constexpr const char* CHILD = "Padlock";

    /// Shows `button`'s badge when `locked`, hides it otherwise; a null button or one
    /// without a badge is left alone.
    static void show(engine::Button* button, bool locked);
};

}  // namespace game
