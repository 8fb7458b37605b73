/*
 * Builds named interface objects out of layout, image, text and button components. The
 * object-making methods funnel into rect, which creates the object and places it, and then add
 * their own components; fill stretches its object over the parent instead. button nests a label
 * called "Text" inside itself, and padlock later looks that child up by name to match its colour,
 * so the name ties the two together.
 */
#include "game/scene/UiFactory.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "game/menus/ButtonPadlock.h"

namespace game {

using engine::GameObject;

namespace {
// The look of the interface: white cards, saturated blue primary buttons.
const engine::Color PRIMARY(0.1843f, 0.4196f, 1.0f, 1.0f);  // #2F6BFF
// Secondary buttons are nearly opaque white with PRIMARY as the text colour; primary ones swap the
// pair.
const engine::Color SECONDARY(1.0f, 1.0f, 1.0f, 0.95f);
const engine::Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);
}  // namespace

GameObject* UiFactory::fill(const std::string& name, GameObject* parent) {
    GameObject* o = world_->createObject(name, parent);
    o->addComponent<engine::RectLayout>()->stretch();
    return o;
}

GameObject* UiFactory::rect(const std::string& name, GameObject* parent, const UiPlace& at) {
    GameObject* o = world_->createObject(name, parent);
    o->addComponent<engine::RectLayout>()->placeAt(at.anchor, at.position, at.size);
    return o;
}

GameObject* UiFactory::panel(const std::string& name, GameObject* parent, const UiPlace& at, engine::Color color) {
    GameObject* o = rect(name, parent, at);
    auto* img = o->addComponent<engine::Image>();
    img->color = color;
    img->sprite = "panel";
    return o;
}

engine::Text* UiFactory::label(const std::string& name, GameObject* parent, const UiPlace& at,
                               const std::string& text, float fontSize, engine::Color color) {
    GameObject* o = rect(name, parent, at);
    auto* t = o->addComponent<engine::Text>();
    t->setText(text);
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = engine::Text::Alignment::MiddleCenter;
    // Pointer hits pass through the text, so a label lying over a button does not take the click
    // from it.
    t->raycastTarget = false;
    return t;
}

engine::Image* UiFactory::image(const std::string& name, GameObject* parent, const UiPlace& at,
                                engine::Color color) {
    GameObject* o = rect(name, parent, at);
    auto* img = o->addComponent<engine::Image>();
    img->color = color;
    return img;
}

engine::Button* UiFactory::button(const std::string& name, GameObject* parent, const UiPlace& at,
                                  const std::string& text, std::function<void()> onClick, bool primary) {
    GameObject* o = rect(name, parent, at);
    o->setTag("Button");
    auto* img = o->addComponent<engine::Image>();
    img->color = primary ? PRIMARY : SECONDARY;
    img->sprite = "button";
    auto* b = o->addComponent<engine::Button>();
    // An empty std::function throws when called, so it is never added as a listener.
    if (onClick) b->onClick.addListener(std::move(onClick));
    // Centre anchor, no offset and the button's own size make the label cover the button exactly.
    engine::Text* t = label("Text", o, {engine::Vec2(0.5f), engine::Vec2(0.0f), at.size}, text, 40.0f,
                            primary ? WHITE : PRIMARY);
    (void)t;
    return b;
}

engine::Image* UiFactory::padlock(engine::Button* button) {
    GameObject& b = button->gameObject();
    const engine::Vec2 size = engine::RectLayout::rectOf(b).size();
    // The badge is 36% of the button's height, held between 26 and 40: a height of 100 gives 36,
    // 60 gives 21.6 and so 26, 120 gives 43.2 and so 40.
    const float side = std::clamp(size.y * 0.36f, 26.0f, 40.0f);
    engine::Color color = WHITE;
    if (GameObject* label = b.findChild("Text"))
        if (auto* t = label->getComponent<engine::Text>()) color = t->color;
    // Anchored to the middle of the right edge and pulled in by 0.3 of its side: a badge of 36
    // ends 10.8 short of the edge.
    const UiPlace at{engine::Vec2(1.0f, 0.5f), engine::Vec2(-side * 0.3f, 0.0f), engine::Vec2(side)};
    engine::Image* img = image(ButtonPadlock::CHILD, &b, at, color);
    img->sprite = "padlock";
    img->raycastTarget = false;
    img->gameObject().setActive(false);
    return img;
}

}  // namespace game
