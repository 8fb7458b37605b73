#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

/// The message strip that slides in at the top of the screen.
class NotificationBlipController : public engine::ComponentOf<NotificationBlipController> {
public:
    engine::GameObject* blip = nullptr;  ///< scene: the strip
    engine::Text* text = nullptr;        ///< scene: its label

    void setText(const std::string& s);
    void show();
    void hide();

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
