#pragma once
#include <functional>
#include <string>

#include "engine/render/Color.h"
#include "game/scene/UiFactory.h"

namespace engine {
class World;
class GameObject;
class Text;
class Image;
class Button;
}  // namespace engine

namespace game {

/// The interface factory with every position naming the element's centre, measured from
/// the parent's anchor point (the factory itself places the anchor-side corner or edge).
/// The menus are laid out this way; the objects it makes are UiFactory's.
class CentredUi {
public:
    explicit CentredUi(engine::World& w) : f_(w) {}
    /// A rect object filling its parent.
    engine::GameObject* fill(const std::string& name, engine::GameObject* parent);
    /// A rect object centred at `at`.
    engine::GameObject* rect(const std::string& name, engine::GameObject* parent, const UiPlace& at);
    /// A plain-coloured panel centred at `at`.
    engine::GameObject* panel(const std::string& name, engine::GameObject* parent, const UiPlace& at,
                              engine::Color color);
    /// A text label centred at `at`; `fontSize` in reference-canvas pixels.
    engine::Text* label(const std::string& name, engine::GameObject* parent, const UiPlace& at,
                        const std::string& text, float fontSize, engine::Color color);
    /// An image centred at `at`.
    engine::Image* image(const std::string& name, engine::GameObject* parent, const UiPlace& at,
                         engine::Color color);
    /// A button centred at `at`; `primary` picks the filled look over the quiet one.
    engine::Button* button(const std::string& name, engine::GameObject* parent, const UiPlace& at,
                           const std::string& text, std::function<void()> onClick, bool primary = true);
    /// The hidden padlock badge of a lockable button (UiFactory::padlock).
    engine::Image* padlock(engine::Button* b) { return f_.padlock(b); }

private:
    static engine::GameObject* centred(engine::GameObject* o);
    UiFactory f_;
};

}  // namespace game
