#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"

namespace game {

/// The one button of the title menu: it opens the game's scene.
class MainMenuUi : public engine::ComponentOf<MainMenuUi> {
public:
    /// The scene the title menu leads to.
    static constexpr const char* TRACK_SCENE = "Track";
    /// Loads a scene by name; set by the program that owns the worlds. Without one the
    /// click is logged and does nothing.
    std::function<void(const std::string& sceneName)> loadScene;

    /// The start button: loads the "Track" scene.
    void OnClickStart();
};

}  // namespace game
