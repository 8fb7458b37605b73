#pragma once
#include <memory>

namespace engine {
class Texture;
}

namespace game {

/// The colour picker's two palettes as readable textures: the colour at texture coordinates
/// (u, v) is the pixel there.
class PaletteTextures {
public:
    /// Skin palette size, pixels.
    static constexpr int SKIN_WIDTH = 64, SKIN_HEIGHT = 16;
    /// Clothing palette size, pixels.
    static constexpr int CLOTHING_WIDTH = 128, CLOTHING_HEIGHT = 64;

    /// Skin tones from light (u = 0) to dark (u = 1), a little redder towards v = 0 and more
    /// golden towards v = 1; all opaque.
    static std::shared_ptr<engine::Texture> skin();
    /// Every hue along u; along v from black (v = 0) up to the full colour at v = 0.5, then
    /// fading to white at v = 1; all opaque.
    static std::shared_ptr<engine::Texture> clothing();
};

}  // namespace game
