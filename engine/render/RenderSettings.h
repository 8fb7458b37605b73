#pragma once
#include <memory>

#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/scene/World.h"

namespace engine {

/// The scene-wide look: the sky, the ambient light and the fog. One per world, read by
/// the renderer every frame.
class RenderSettings : public WorldSystem {
public:
    /// The settings of `world`, created with the defaults on first use.
    static RenderSettings& of(World& world);

    std::shared_ptr<Material> skyMaterial;        ///< drawn behind everything; null: skyColor alone
    Color skyColor{0.53f, 0.72f, 0.92f, 1.0f};    ///< the sky without a material, and its tint with one
    Color ambientColor{0.21f, 0.23f, 0.26f, 1.0f};  ///< light reaching every surface from all around
    float ambientIntensity = 1.0f;                ///< >= 0
    bool fog = false;                       ///< fog on
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};  ///< what distant surfaces fade to
    float fogDensity = 0.01f;  ///< exponential-squared fog per world unit, >= 0
};

}  // namespace engine
