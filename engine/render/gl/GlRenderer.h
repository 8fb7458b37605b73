#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/gl/DrawList.h"

namespace engine {

class Camera;
class FontLibrary;
class FreeTypeFontMetrics;
class GlFramebuffer;
class GlMeshCache;
class GlSkinCache;
class GlTextureCache;
class ParticleSimulator;
class RenderTarget;
class SceneRenderer;
class ShaderLibrary;
class UiRenderer;
class World;

/// Draws a whole frame of a world with OpenGL 3.3: every active camera with a target
/// texture into its off-screen target (whose CPU copy is refreshed for the game to read),
/// then the cameras of the window by depth, then the interface. Only the window camera
/// drawn first gets the directional light's shadows. Holds GPU copies of meshes and
/// textures between frames. Needs the GL context that was current at create() for every call.
class GlRenderer {
public:
    /// What the last frame cost and drew.
    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        size_t triangles = 0;        ///< by every camera, the shadow pass not counted
        size_t targetTriangles = 0;  ///< of those, by cameras drawing into a target
        size_t shadowTriangles = 0;  ///< into the shadow map
        int culled = 0;
        int shadowCulled = 0;  ///< casters left out of the shadow map: their shadows miss the view
        size_t particles = 0;
        int uiQuads = 0;
        int glyphs = 0;
        int missingGlyphs = 0;
    };

    /// A renderer for the current context; nullptr with the reason in `error` when a
    /// shader does not compile or no font face can be opened.
    static std::unique_ptr<GlRenderer> create(std::string* error = nullptr);
    /// As create(), with the font faces opened beforehand (FontLibrary::create needs no GL
    /// context, so it can run on another thread while the window opens); `fonts` not null.
    static std::unique_ptr<GlRenderer> create(std::shared_ptr<FontLibrary> fonts, std::string* error = nullptr);
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer();

    /// Draws `world` into framebuffer `framebuffer` (0: the window) of `width` × `height`
    /// pixels. Particles move on to the world's game time; canvases are fitted to the size.
    void renderFrame(World& world, int width, int height, GLuint framebuffer = 0);
    /// Gives the world's interface these renderer's font metrics, so labels measure as drawn.
    void installFontMetrics(World& world) const;
    /// The metrics of the faces the interface is drawn with.
    std::shared_ptr<FreeTypeFontMetrics> fontMetrics() const { return metrics_; }
    /// The interface painter (sprites, atlas).
    UiRenderer& ui() { return *ui_; }
    /// The counters of the last frame.
    const Stats& stats() const { return stats_; }

private:
    GlRenderer() = default;
    void renderTargetCamera(World& world, Camera& camera);
    bool drawDue(const Camera& camera) const;
    const Camera* mainCamera() const;
    void copyPending(RenderTarget& target, GlFramebuffer& fbo);

    std::unique_ptr<ShaderLibrary> shaders_;
    std::unique_ptr<GlMeshCache> meshes_;
    std::unique_ptr<GlSkinCache> skins_;
    std::unique_ptr<GlTextureCache> textures_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<ParticleSimulator> particles_;
    std::shared_ptr<FreeTypeFontMetrics> metrics_;
    std::unique_ptr<UiRenderer> ui_;
    DrawList list_;
    struct TargetEntry {
        std::weak_ptr<RenderTarget> owner;
        std::unique_ptr<GlFramebuffer> fbo;
    };
    std::unordered_map<const RenderTarget*, TargetEntry> targets_;
    uint64_t frames_ = 0;
    Stats stats_;
};

}  // namespace engine
