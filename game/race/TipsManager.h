#pragma once
#include <string>
#include "engine/scene/Component.h"

namespace engine {
class Text;
class GameObject;
}  // namespace engine

namespace game {

class RaceHost;

/// The first-time tips window; while it is open the countdown holds before "set".
class TipsManager : public engine::ComponentOf<TipsManager> {
public:
    RaceHost* gc = nullptr;                      ///< scene: remembers which tips were shown
    engine::GameObject* TipsWindow = nullptr;    ///< scene
    engine::Text* headerText = nullptr;          ///< scene
    engine::Text* bodyText0 = nullptr;           ///< scene
    engine::Text* bodyText1 = nullptr;           ///< scene
    engine::GameObject* controlsButtonL = nullptr;  ///< scene
    engine::GameObject* controlsButtonR = nullptr;  ///< scene
    bool isShowing = false;
    /// The screen the shown tip was opened for; it closes when another screen shows.
    std::string ownerScreen;

    void show();
    void hide();
    /// The window's scene content; marks the first race as seen.
    void showTips_firstRace();
    /// The energy tip; marks the 400m as seen.
    void showTips_400m();
    /// The ghost-download tip; marks the leaderboard as seen.
    void showTips_leaderboard();

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
