#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class Texture;

/// Uploads textures (RGBA8, mipmapped, repeating) on first use and again whenever their
/// revision changes; keeps them while the Texture lives. A GPU-only texture gets storage
/// of its size (no mipmaps, clamped) for the renderer to copy into. Needs the GL context that was
/// current at the first call for every later call.
class GlTextureCache {
public:
    GlTextureCache() = default;
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;
    ~GlTextureCache();

    /// The GL texture of `texture`; 0 for a null or empty one.
    GLuint get(const std::shared_ptr<Texture>& texture);
    /// Frees the uploads of textures that no longer exist.
    void collect();
    /// Number of textures held on the GPU.
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Texture> owner;
        uint64_t revision = 0;
        int width = 0;
        int height = 0;
        GLuint id = 0;
        bool gpuOnly = false;  ///< storage without uploaded pixels or mipmaps
    };
    GLuint gpuOnly(Entry& e, const std::shared_ptr<Texture>& texture);
    std::unordered_map<const Texture*, Entry> entries_;
};

}  // namespace engine
