/*
 * Tracks cards laid over the screens and gives each modal one a backdrop directly beneath it. A
 * screen change closes the cards that do not belong to the new screen. Backdrops are synchronised
 * on registration, after a screen change and in every late update, which catches cards shown,
 * hidden or reordered by other code.
 */
#include "game/shell/ScreenCards.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"

namespace game {

namespace {
const engine::Color BACKDROP(0.0f, 0.0f, 0.04f, 0.45f);
}

void ScreenCards::add(engine::GameObject* card, BelongsTo belongsTo, std::function<void()> close, bool modal) {
    if (!card) return;
    engine::GameObject* backdrop = nullptr;
    if (modal) {
        backdrop = world().createObject(card->name() + " Backdrop", card->parent());
        backdrop->addComponent<engine::RectLayout>()->stretch();
        backdrop->addComponent<engine::Image>()->color = BACKDROP;
    }
    cards_.push_back({card, backdrop, std::move(belongsTo), std::move(close)});
    follow(cards_.back());
}

void ScreenCards::follow(Card& c) {
    if (!c.backdrop) return;
    const bool shown = c.card->activeSelf();
    if (c.backdrop->activeSelf() != shown) c.backdrop->setActive(shown);
    if (!shown) return;
    const int at = c.card->siblingIndex();
    // Moving the backdrop shifts its siblings. With the card at 5 and the backdrop at 2, taking
    // the backdrop out drops the card to 4, so 4 is the target; with the card at 2 and the
    // backdrop at 6, inserting at 2 pushes the card to 3.
    if (c.backdrop->siblingIndex() != at - 1)
        c.backdrop->setSiblingIndex(c.backdrop->siblingIndex() < at ? at - 1 : at);
}

void ScreenCards::screenShown(const std::string& name) {
    for (Card& c : cards_) {
        // A card registered without a belongsTo test belongs to no screen, so each screen change
        // closes it.
        if (!c.card->activeSelf() || (c.belongsTo && c.belongsTo(name))) continue;
        if (c.close)
            c.close();
        else
            c.card->setActive(false);
    }
    for (Card& c : cards_) follow(c);
}

bool ScreenCards::anyShown() const {
    // Unlike follow(), this also needs the card's parents to be active.
    for (const Card& c : cards_)
        if (c.card->activeInHierarchy()) return true;
    return false;
}

void ScreenCards::lateUpdate() {
    for (Card& c : cards_) follow(c);
}

}  // namespace game
