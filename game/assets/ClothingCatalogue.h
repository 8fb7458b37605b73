#pragma once

namespace engine {
class SkinnedMeshRenderer;
}

namespace game {

class ClothingManager;

/// Fills a clothing catalogue with the game's own outfits: the racer model's meshes for each
/// layer (made for the skeleton the given layer renderer is bound to) and several materials
/// per layer (plain, striped, side-striped, two-tone …), plus the draw-on-top shader.
class ClothingCatalogue {
public:
    /// Name of the draw-on-top shader (drawn after everything, without the depth test).
    static constexpr const char* RENDER_ON_TOP_SHADER = "Standard (On Top)";

    /// Replaces every list of `catalogue`; `layer` is any of a racer template's seven layer
    /// renderers (they share one skeleton). In a world nothing draws (`World::isDrawn()` false
    /// when this runs) the materials carry no pattern textures; names and order are the same.
    static void fill(ClothingManager& catalogue, const engine::SkinnedMeshRenderer& layer);
};

}  // namespace game
