#pragma once
#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/ShadowMap.h"

namespace engine {

class Camera;
class GlProgram;
class Light;
class GlTextureCache;
class ParticleSimulator;
class RenderSettings;
class ShaderLibrary;

/// Draws one camera's view of a gathered frame into the bound framebuffer: the clear or
/// the directional light's shadow map, opaque queues front to back (so depth testing
/// rejects hidden pixels before they are shaded), the sky into the pixels nothing opaque
/// covered, the transparent queues (2501 and up) back to front, then the particles. Materials
/// drive blending ("_SrcBlend"/"_DstBlend"), depth writes ("_ZWrite"), cut-outs ("_Mode" 1
/// or "_ALPHATEST_ON" with "_Cutoff", default 0.5), premultiplied alpha and, through the
/// shader, the depth test (draws-on-top) and lighting (shader names containing "Unlit").
/// Surfaces are two-sided unless their material's "_Cull" leaves a side out (in the
/// shadow pass too). Posed items with a shadow form cast their shadow from it. The shadow pass leaves out casters whose shadow, followed along the
/// light down to where receivers may lie (ShadowMap::reachFrom), stays outside the view.
/// Items whose bounds lie wholly beyond their draw distance from the camera are left out
/// of both passes. With a light's shadow interval above 1 the map is drawn only every that
/// many passes of the same camera, while it moves less than a unit and turns less than a few
/// degrees between them, and the light keeps its direction.
class SceneRenderer {
public:
    /// Counters of the last render call.
    struct Stats {
        int drawCalls = 0;
        size_t triangles = 0;        ///< drawn by the camera's own passes
        size_t shadowTriangles = 0;  ///< drawn into the shadow map
        int culled = 0;
        int shadowCulled = 0;  ///< casters left out of the shadow map: their shadows miss the view
    };

    SceneRenderer(ShaderLibrary& shaders, GlTextureCache& textures);
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    /// Draws `camera`'s view of `list` into framebuffer `fbo` of `width` × `height`
    /// pixels; skinned items must have been posed (GlSkinCache), others are skipped. The camera's aspect follows the output (a custom projection is corrected
    /// for it). `shadows` allows the shadow pass; `particles` may be null.
    void render(const DrawList& list, Camera& camera, const RenderSettings& settings, GLuint fbo, int width,
                int height, bool shadows, const ParticleSimulator* particles);
    /// The counters of the last render call.
    const Stats& stats() const { return stats_; }

private:
    struct SurfaceUniforms {
        GLint model, normalMatrix, viewProj, lightViewProj, color, mainTex, hasTex, cutoff, unlit,
            premultiply, cameraPos, lightDir, lightColor, ambient, skyColor, shadows, shadowMap, fog,
            fogColor, fogDensity;
    };
    struct Frame;
    static void locate(GlProgram& p, SurfaceUniforms& u);
    void drawSky(const Frame& f, const RenderSettings& settings);
    void shadowPass(const DrawList& list, Frame& f);
    void drawItems(const std::vector<const DrawList::Item*>& items, const Frame& f);
    void drawParticles(const ParticleSimulator& particles, const Frame& f);

    ShaderLibrary* shaders_;
    GlTextureCache* textures_;
    SurfaceUniforms lit_{}, litCutout_{}, depth_{};
    ShadowMap shadowMap_;
    /// The last shadow map drawn: for which camera (component id), from where it looked,
    /// along which light, and how many passes have used it since.
    struct ShadowFit {
        bool valid = false;
        uint64_t world = 0;  ///< DrawList::worldSerial
        const Camera* cameraObject = nullptr;
        uint64_t camera = 0;
        const Light* sun = nullptr;
        Vec3 position{0.0f}, forward{0.0f}, lightDir{0.0f};
        int uses = 0;
    } shadowFit_;
    /// Whether the shadow map drawn last can serve `f`'s pass for `camera`, under `interval`.
    bool shadowMapReusable(const DrawList& list, const Camera& camera, const Frame& f, int interval) const;
    GLuint emptyVao_ = 0;
    GLuint whiteTexture_ = 0;  ///< 1 × 1 white, bound for materials without a texture
    GLuint particleVao_ = 0;
    GLuint particleVbo_ = 0;
    std::vector<float> particleVertices_;
    size_t particleCapacity_ = 0;  ///< bytes of the particle buffer's storage
    Stats stats_;
};

}  // namespace engine
