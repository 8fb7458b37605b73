#pragma once
#include "engine/scene/Component.h"

namespace game {

/// A plain window shown and hidden as a whole (welcome, help, credits).
class WindowController : public engine::Component {
public:
    engine::GameObject* window = nullptr;  ///< scene: the window object

    /// Shows the window.
    void show();
    /// Hides the window.
    void hide();
    /// True while the window is shown.
    bool isShown() const;

    void remapReferences(const engine::CloneMap& map) override;
};

/// The welcome window shown over the empty screen at start-up.
class WelcomeManager : public engine::ComponentOf<WelcomeManager, WindowController> {};
/// The help window: how to run.
class HelpWindowController : public engine::ComponentOf<HelpWindowController, WindowController> {};
/// The credits window.
class CreditsWindowController : public engine::ComponentOf<CreditsWindowController, WindowController> {};

}  // namespace game
