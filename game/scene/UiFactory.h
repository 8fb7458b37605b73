#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace engine {
class World;
class GameObject;
class Text;
class Image;
class Button;
}  // namespace engine

namespace game {

/// Where an interface object sits (engine::RectLayout::placeAt): a rect of `size` whose
/// point `anchor` lies `position` from the same point of its parent. `anchor` is in fractions
/// of the rect (0..1); `position` and `size` in pixels of the reference canvas, y up.
/// (Not engine::UiRect, which is a finished rect in canvas space.)
struct UiPlace {
    engine::Vec2 anchor;
    engine::Vec2 position;
    engine::Vec2 size;
};

/// Small helpers that make named interface objects with their layout, so the
/// screens read as a list of controls. Positions are in the 1920×1080 reference
/// canvas, y up, measured from the parent's anchor point.
class UiFactory {
public:
    explicit UiFactory(engine::World& world) : world_(&world) {}

    /// An empty rect object filling its parent.
    engine::GameObject* fill(const std::string& name, engine::GameObject* parent);
    /// A rect object placed by `at` (see UiPlace).
    engine::GameObject* rect(const std::string& name, engine::GameObject* parent, const UiPlace& at);
    /// A panel: a rect with a coloured image behind its children.
    engine::GameObject* panel(const std::string& name, engine::GameObject* parent, const UiPlace& at,
                              engine::Color color);
    /// A text label of `fontSize` points, centred in its rect.
    engine::Text* label(const std::string& name, engine::GameObject* parent, const UiPlace& at,
                        const std::string& text, float fontSize,
                        engine::Color color = engine::Color(0.1f, 0.1f, 0.12f, 1.0f));
    /// An image.
    engine::Image* image(const std::string& name, engine::GameObject* parent, const UiPlace& at,
                         engine::Color color);
    /// A button tagged "Button" with a background image and a child "Text" label; `onClick` may be empty.
    engine::Button* button(const std::string& name, engine::GameObject* parent, const UiPlace& at,
                           const std::string& text, std::function<void()> onClick, bool primary = true);
    /// The same button with its rect given as three loose values; forwards to the form above.
    /// Kept for callers written before UiPlace.
    engine::Button* button(const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size, const std::string& text,
                           std::function<void()> onClick, bool primary = true) {
        return button(name, parent, UiPlace{anchor, position, size}, text, std::move(onClick), primary);
    }
    /// The hidden padlock badge of a lockable button (see ButtonPadlock): a small padlock
    /// in the label's colour inside the button's right end.
    engine::Image* padlock(engine::Button* button);

private:
    engine::World* world_;
};

}  // namespace game
