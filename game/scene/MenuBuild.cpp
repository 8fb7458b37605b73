/*
 * Makes the small interface pieces that the menu builders have in common. A slider is put together
 * from a track object and two anchored rects, which are handed to the Slider component once they
 * exist.
 */
#include "game/scene/MenuBuild.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// A button without a "Text" child is left as it is, but a child of that name must carry a Text
// component.
void MenuBuild::setFont(engine::Button* b, float size) {
    if (GameObject* t = b->gameObject().findChild("Text")) t->getComponent<engine::Text>()->fontSize = size;
}

engine::RectLayout* MenuBuild::anchoredRect(const std::string& name, GameObject* parent, Vec2 aMin, Vec2 aMax,
                                            Vec2 sizeDelta) {
    GameObject* o = world.createObject(name, parent);
    auto* r = o->addComponent<engine::RectLayout>();
    r->anchorMin = aMin;
    r->anchorMax = aMax;
    r->sizeDelta = sizeDelta;
    r->anchoredPosition = Vec2(0.0f);
    return r;
}

engine::Slider* MenuBuild::slider(GameObject* parent, const SliderLayout& slider) {
    GameObject* o = ui.rect(slider.name, parent, {slider.anchor, slider.centre, slider.size});
    o->addComponent<engine::Image>()->color = Color(0.82f, 0.85f, 0.92f, 1.0f);
    auto* s = o->addComponent<engine::Slider>();
    s->setRange(slider.minValue, slider.maxValue);
    // With no size of its own, the fill takes its extent from the anchors: on a track 320 wide it
    // starts 160 wide.
    engine::RectLayout* fill = anchoredRect("Fill", o, Vec2(0.0f), Vec2(0.5f, 1.0f), Vec2(0.0f));
    fill->gameObject().addComponent<engine::Image>()->color = menu::BLUE;
    fill->gameObject().getComponent<engine::Image>()->raycastTarget = false;
    // Both anchors share x = 0.5, so the width is 28, while the height is the track's plus 16: a
    // track 36 high gets a handle 52 high.
    engine::RectLayout* handle = anchoredRect("Handle", o, Vec2(0.5f, 0.0f), Vec2(0.5f, 1.0f), Vec2(28, 16));
    auto* knob = handle->gameObject().addComponent<engine::Image>();
    knob->color = menu::WHITE;
    knob->sprite = "button";
    knob->raycastTarget = false;
    s->fillRect = fill;
    s->handleRect = handle;
    return s;
}

}  // namespace game
