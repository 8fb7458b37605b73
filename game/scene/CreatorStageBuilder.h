#pragma once
#include "engine/core/Math.h"

namespace engine {
class Camera;
class GameObject;
class World;
}  // namespace engine

namespace game {

class ClothingPicker;
class ColorPicker;
class PreviewRacerAnimation;

/// Builds the character creator's stage, away from the stadium: the preview racer on its
/// platform, the camera that shows it, the two colour palettes in front of that camera, and
/// the clothing picker, colour picker and preview placement wired to them. The creator's
/// buttons are the screens' business; they call the pickers.
class CreatorStageBuilder {
public:
    /// Where the stage stands: far enough from the stadium that neither sees the other.
    static constexpr engine::Vec3 STAGE_POSITION{0.0f, 0.0f, 700.0f};
    /// Height of the platform's top, and how far a foot bone stands above its sole: the
    /// platform's collider reaches that much higher, so the soles rest on the visible top.
    static constexpr float PLATFORM_HEIGHT = 0.3f;
    static constexpr float FOOT_BONE_ABOVE_SOLE = 0.1f;

    /// The stage's parts.
    struct Stage {
        engine::GameObject* root = nullptr;          ///< "Creator Stage"
        engine::GameObject* previewRacer = nullptr;  ///< "Preview Racer", facing the camera
        engine::GameObject* platform = nullptr;
        engine::GameObject* cameraObject = nullptr;  ///< inactive until the creator shows it
        engine::Camera* camera = nullptr;
        engine::GameObject* skinPanel = nullptr;      ///< inactive until opened
        engine::GameObject* clothingPanel = nullptr;  ///< inactive until opened
        PreviewRacerAnimation* placement = nullptr;
        ClothingPicker* clothingPicker = nullptr;
        ColorPicker* colorPicker = nullptr;
    };

    /// A racer that only shows a look: a copy of `racerTemplate` under `parent` named `name`,
    /// tagged "Preview", standing upright, with every component but its attributes and its
    /// layer renderers switched off (no body, colliders, runner, sounds or sweat).
    static engine::GameObject* makePreviewRacer(engine::World& world, const engine::GameObject& racerTemplate,
                                                engine::GameObject* parent, const char* name);
    /// Builds the stage; `racerTemplate` must already use the clothing catalogue. The preview
    /// wears the default look and stands on its platform.
    static Stage build(engine::World& world, const engine::GameObject& racerTemplate);
};

}  // namespace game
