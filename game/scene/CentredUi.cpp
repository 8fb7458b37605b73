/*
 * Each element is made by the wrapped UiFactory and then passed to centred, which moves its pivot
 * to the middle of its rect. That one step turns the factory's corner or edge placement into
 * centre placement; nothing else about the element is changed here.
 */
#include "game/scene/CentredUi.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace game {

using engine::GameObject;

// Passed on without centring: an element that fills its parent is given no position to measure
// from its middle.
GameObject* CentredUi::fill(const std::string& name, GameObject* parent) { return f_.fill(name, parent); }

GameObject* CentredUi::rect(const std::string& name, GameObject* parent, const UiPlace& at) {
    return centred(f_.rect(name, parent, at));
}

GameObject* CentredUi::panel(const std::string& name, GameObject* parent, const UiPlace& at, engine::Color color) {
    return centred(f_.panel(name, parent, at, color));
}

engine::Text* CentredUi::label(const std::string& name, GameObject* parent, const UiPlace& at,
                               const std::string& text, float fontSize, engine::Color color) {
    engine::Text* t = f_.label(name, parent, at, text, fontSize, color);
    centred(&t->gameObject());
    return t;
}

engine::Image* CentredUi::image(const std::string& name, GameObject* parent, const UiPlace& at, engine::Color color) {
    engine::Image* i = f_.image(name, parent, at, color);
    centred(&i->gameObject());
    return i;
}

engine::Button* CentredUi::button(const std::string& name, GameObject* parent, const UiPlace& at,
                                  const std::string& text, std::function<void()> onClick, bool primary) {
    engine::Button* b = f_.button(name, parent, at, text, std::move(onClick), primary);
    centred(&b->gameObject());
    return b;
}

// The object must carry a RectLayout, since the lookup is used unchecked. It returns its argument
// so that rect and panel can wrap the factory call directly.
GameObject* CentredUi::centred(GameObject* o) {
    o->getComponent<engine::RectLayout>()->pivot = engine::Vec2(0.5f);
    return o;
}

}  // namespace game
