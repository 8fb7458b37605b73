#pragma once
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class ClothingManager;
class PlayerAttributes;
class PreviewRacerAnimation;

/// The clothing part of the character creator: its buttons step a layer of the preview
/// racer through the catalogue's meshes, draw a random outfit or a random body, and set the
/// preview back down on its platform.
class ClothingPicker : public engine::ComponentOf<ClothingPicker> {
public:
    /// The character creator's preview racer (scene).
    engine::GameObject* previewRacer = nullptr;
    /// The preview's attributes and their catalogue, looked up at creation.
    PlayerAttributes* att = nullptr;
    ClothingManager* clothingManager = nullptr;
    /// The preview's placement (scene).
    PreviewRacerAnimation* pa = nullptr;
    /// The previous/next buttons of the seven layers (scene), two per layer in layer order.
    std::vector<engine::GameObject*> buttons;

    /// Looks up att and clothingManager from previewRacer.
    void awake() override;
    /// "dummy": new random body proportions (the body mesh stays); "top" … "sleeve": the
    /// layer's mesh number steps to the next catalogue entry, wrapping to 0 after the last;
    /// any other name changes nothing. In every case the clothing is applied again.
    void cycleMesh(std::string_view article);
    /// A whole new random set of mesh numbers (materials and colours stay), applied.
    void setRandomClothing();
    /// New random body proportions on the preview racer.
    void setRandomBodyProportions();
    /// Sets the preview back down on its platform.
    void previewResetPos();
    /// Does nothing (a control may still be bound to it).
    void previewLand();

    /// Points the reference fields of a copy at the copied objects.
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
