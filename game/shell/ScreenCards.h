#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace game {

/// The cards shown over a screen (tips, the unlock announcement, dialogs, help): each
/// belongs to the screens it was opened for and closes when another screen is shown,
/// and while it is shown a dim backdrop under it takes the pointer from the controls
/// behind it.
class ScreenCards : public engine::ComponentOf<ScreenCards> {
public:
    /// Whether the card belongs to screen `name` (as GlobalController::currentScreen names it).
    using BelongsTo = std::function<bool(const std::string& name)>;

    /// Registers `card` (a child of the canvas) with its rule and how to close it (its
    /// manager's hide, so the manager's state follows); a `modal` card gets a backdrop, a
    /// sibling filling the canvas, kept just under the card.
    void add(engine::GameObject* card, BelongsTo belongsTo, std::function<void()> close, bool modal = true);
    /// Closes every shown card that does not belong to `name`; called as the screen shows.
    void screenShown(const std::string& name);
    /// A registered card is shown now (its backdrop with it).
    bool anyShown() const;

    /// Shows each backdrop exactly while its card is shown, just under it.
    void lateUpdate() override;

private:
    struct Card {
        engine::GameObject* card = nullptr;
        engine::GameObject* backdrop = nullptr;
        BelongsTo belongsTo;
        std::function<void()> close;
    };
    void follow(Card& c);
    std::vector<Card> cards_;  ///< registration order; cards and backdrops live as long as the scene
};

}  // namespace game
