/*
 * Draws a list of scene items through one camera into a framebuffer. A render gathers the camera,
 * light, sky and fog values into a Frame, redraws or reuses the shadow map, then culls and sorts
 * the items and draws opaque surfaces, sky, transparent surfaces and particles in that order. The
 * shadow map and the record of how it was fitted outlive the call, so later renders can share
 * them. Passes hand GL state on to each other, so a change to depth, blend or cull state in one
 * can affect the next.
 */
#include "engine/render/gl/SceneRenderer.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/Frustum.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/GlTextureCache.h"
#include "engine/render/gl/ParticleSimulator.h"
#include "engine/render/gl/ShaderLibrary.h"
#include "engine/scene/Transform.h"

namespace engine {

// Values worked out once per render and read by the passes. The defaults stand for a scene with no
// sun: black light pointing straight down, and no shadows.
struct SceneRenderer::Frame {
    Mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
    Vec3 camPos{0.0f}, camForward{0.0f, 0.0f, 1.0f}, camRight{1.0f, 0.0f, 0.0f}, camUp{0.0f, 1.0f, 0.0f};
    Frustum viewFrustum;
    Vec3 lightDir{0.0f, -1.0f, 0.0f};
    Vec3 lightColor{0.0f};
    Vec3 ambient{0.0f};
    Vec3 sky{0.0f};
    bool fog = false;
    Vec3 fogColor{0.0f};
    float fogDensity = 0.0f;
    bool shadows = false;
    Mat4 lightViewProj{1.0f};
    GLuint fbo = 0;
    int width = 1;
    int height = 1;
};

namespace {

GLenum glBlend(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can still
    // warn about an unhandled factor.
    return GL_ONE;
}

Vec3 rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }

void applyCull(CullFace c) {
    if (c == CullFace::Off) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(c == CullFace::Front ? GL_FRONT : GL_BACK);
}

// The test is case-sensitive and matches anywhere in the shader's name.
bool isUnlit(const Material& m) { return m.shaderName().find("Unlit") != std::string::npos; }

// Returns -1 when the material does not cut out. drawItems picks the program by the sign, and the
// mode is rounded because it is stored as a float: 0.9999 still counts as 1.
float cutoffOf(const Material& m) {
    const bool cut = int(m.getFloat(Material::PROP_MODE, 0.0f) + 0.5f) == 1 ||
                     m.isKeywordEnabled(Material::KEYWORD_ALPHATEST_ON);
    return cut ? m.getFloat("_Cutoff", 0.5f) : -1.0f;
}

// Without usable bounds the translation column of the model matrix stands in for the centre.
Vec3 itemPosition(const DrawList::Item& i) { return i.cullable ? i.centre : Vec3(i.model[3]); }

/// The item has a draw distance and all of its bounds lie beyond it from `eye`.
bool beyondDrawDistance(const DrawList::Item& i, const Vec3& eye) {
    if (!i.cullable || i.drawDistance <= 0.0f) return false;
    // Distance from the eye to the bounding box on each axis, 0 where the eye is within its span:
    // 10 units from the centre with a half extent of 4 leaves 6.
    const Vec3 outside = glm::max(glm::abs(eye - i.centre) - i.halfExtent, Vec3(0.0f));
    return glm::dot(outside, outside) > i.drawDistance * i.drawDistance;
}

/// The item has a draw distance and the world sphere (`c`, `r`) of one of its runs lies
/// wholly beyond it from `eye`: a big piece of fine detail drawn near the camera keeps
/// its far runs, too fine to show, out of the draw.
bool runBeyondDrawDistance(const DrawList::Item& i, const Vec3& c, float r, const Vec3& eye) {
    if (i.drawDistance <= 0.0f) return false;
    // The sphere is wholly beyond only if its near side is, so its radius is added to the limit: a
    // distance of 50 and a radius of 5 reject centres more than 55 away.
    const float reach = i.drawDistance + r;
    const Vec3 d = c - eye;
    return glm::dot(d, d) > reach * reach;
}

/// Draws `g` (`i`'s mesh or its shadow form) from its bound vertex array; of a mesh in parts only the runs whose
/// world sphere `visible(centre, radius)` accepts, neighbouring runs in one draw. Adds the
/// draws and triangles issued to the counters.
template <class Visible>
void drawMesh(const DrawList::Item& i, const GlMesh& g, Visible&& visible, int& draws, size_t& triangles) {
    // Without parts, or without bounds to cull by, the whole index buffer goes out in one draw.
    if (g.parts.empty() || !i.cullable) {
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++draws;
        triangles += size_t(g.indexCount / 3);
        return;
    }
    // Part radii are in mesh space. The ratio of the item's radius to the mesh's brings them to
    // world size: 6 over 2 triples each one.
    const float scale = g.radius > 0.0f ? i.radius / g.radius : 1.0f;
    GLsizei first = 0, count = 0;
    // Sends the run gathered so far and empties it; with nothing gathered it does nothing, so it
    // can be called after each hidden part.
    auto issue = [&] {
        if (count == 0) return;
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(first) * sizeof(uint32_t)));
        ++draws;
        triangles += size_t(count / 3);
        count = 0;
    };
    for (const GlMesh::Part& p : g.parts) {
        if (!visible(Vec3(i.model * Vec4(p.centre, 1.0f)), p.radius * scale)) {
            issue();
            continue;
        }
        // Only the first part of a run sets the offset, so parts must lie back to back in the
        // index buffer in list order. With parts of 30, 60 and 90 indices and the second hidden,
        // two draws go out: 30 from 0 and 90 from 90.
        if (count == 0) first = p.first;
        count += p.count;
    }
    issue();
}

}  // namespace

// Needs a current GL context, since it creates GL objects and looks up uniforms straight away.
SceneRenderer::SceneRenderer(ShaderLibrary& shaders, GlTextureCache& textures)
    : shaders_(&shaders), textures_(&textures) {
    locate(shaders.lit, lit_);
    locate(shaders.litCutout, litCutout_);
    locate(shaders.depth, depth_);
    // A core profile refuses to draw with no vertex array bound, so the sky, which has no vertex
    // data, binds this empty one.
    glGenVertexArrays(1, &emptyVao_);
    // Sampled as no texture at all (the shader is told there is none), with the sampling
    // state of the game's textures: the software rasteriser builds a shader per sampling
    // state bound, so an empty unit would cost shaders of its own.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The minifying filter reads mipmaps, so without this the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Position (3), colour (4) and u, v, square (3), as appendVertices writes them; both sides
    // must change together.
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    // Each of these calls stores the currently bound array buffer in the vertex array, so the
    // buffer has to be bound first.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(7 * sizeof(float)));
    glBindVertexArray(0);
}

// The GL context must still be current here, or the deletes have nothing to act on.
SceneRenderer::~SceneRenderer() {
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleVbo_);
}

// Looks the locations up once, so the draw loops do no searching by name. Locations belong to one
// program, which is why each program has its own set.
void SceneRenderer::locate(GlProgram& p, SurfaceUniforms& u) {
    u.model = p.uniform("uModel");
    u.normalMatrix = p.uniform("uNormalMatrix");
    u.viewProj = p.uniform("uViewProj");
    u.lightViewProj = p.uniform("uLightViewProj");
    u.color = p.uniform("uColor");
    u.mainTex = p.uniform("uMainTex");
    u.hasTex = p.uniform("uHasTex");
    u.cutoff = p.uniform("uCutoff");
    u.unlit = p.uniform("uUnlit");
    u.premultiply = p.uniform("uPremultiply");
    u.cameraPos = p.uniform("uCameraPos");
    u.lightDir = p.uniform("uLightDir");
    u.lightColor = p.uniform("uLightColor");
    u.ambient = p.uniform("uAmbient");
    u.skyColor = p.uniform("uSkyColor");
    u.shadows = p.uniform("uShadows");
    u.shadowMap = p.uniform("uShadowMap");
    u.fog = p.uniform("uFog");
    u.fogColor = p.uniform("uFogColor");
    u.fogDensity = p.uniform("uFogDensity");
}

void SceneRenderer::render(const DrawList& list, Camera& camera, const RenderSettings& settings, GLuint fbo,
                           int width, int height, bool shadows, const ParticleSimulator* particles) {
    stats_ = Stats{};
    Frame f;
    f.fbo = fbo;
    // A size of zero would make the aspect ratio below divide by zero.
    f.width = std::max(width, 1);
    f.height = std::max(height, 1);
    const float aspect = float(f.width) / float(f.height);
    f.proj = camera.projectionMatrix();
    if (camera.hasCustomProjection()) {
        // A custom projection was made for the camera's aspect: keep its look at ours.
        f.proj[0][0] *= camera.aspect() / aspect;
    } else {
        // This changes the camera itself, and the matrix must be read again afterwards to pick up
        // the new aspect.
        camera.setAspect(aspect);
        f.proj = camera.projectionMatrix();
    }
    f.view = camera.viewMatrix();
    f.viewProj = f.proj * f.view;
    const Transform& ct = camera.transform();
    f.camPos = ct.position();
    f.camForward = ct.forward();
    f.camRight = ct.right();
    f.camUp = ct.up();
    f.viewFrustum = Frustum::of(f.viewProj);

    if (list.sun) {
        f.lightDir = list.sun->direction();
        f.lightColor = rgb(list.sun->color()) * list.sun->intensity();
    }
    f.ambient = rgb(settings.ambientColor) * settings.ambientIntensity;
    Color skyTint = settings.skyColor;
    if (settings.skyMaterial) skyTint = settings.skyMaterial->color() * settings.skyColor;
    f.sky = rgb(skyTint);
    f.fog = settings.fog;
    f.fogColor = rgb(settings.fogColor);
    f.fogDensity = settings.fogDensity;
    // Called even when shadows are off, because drawItems binds the map's texture either way.
    const bool shadowMapReady = shadowMap_.ensure();
    f.shadows = shadows && list.sun && list.sun->shadows() && list.sun->intensity() > 0.0f && shadowMapReady;

    if (f.shadows) {
        const int interval = list.sun->shadowInterval();
        // On reuse the frame must take the matrix the map was drawn with, not one fitted to the
        // camera's present place, or shadows would slide.
        if (shadowMapReusable(list, camera, f, interval)) {
            f.lightViewProj = shadowMap_.lightViewProj();
            ++shadowFit_.uses;
        } else {
            shadowPass(list, f);
            // The last value counts this render as the first use. With an interval of 3 the map
            // serves this render and two more, then is drawn again.
            shadowFit_ = {true, list.worldSerial(), &camera, camera.id(), list.sun, f.camPos, f.camForward, f.lightDir, 1};
        }
    } else if (&camera == shadowFit_.cameraObject) {
        // A render through another camera without shadows leaves the record alone.
        shadowFit_.valid = false;  // its shadows went off: the map it had may be long out of date when they return
    }

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, f.width, f.height);
    // Clears obey the write masks, so both must be open before glClear.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    bool skyAfterOpaque = false;
    switch (camera.clearMode) {
        case Camera::ClearMode::Sky:
            // The sky fills what the opaque pass leaves, rather than being shaded under it.
            glClear(GL_DEPTH_BUFFER_BIT);
            skyAfterOpaque = true;
            break;
        case Camera::ClearMode::SolidColor:
            glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearMode::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearMode::Nothing:
            break;
    }

    std::vector<const DrawList::Item*> opaque, transparent;
    opaque.reserve(list.items.size());
    for (const DrawList::Item& i : list.items) {
        // Items on layers the camera does not show are skipped without counting as culled.
        if (!(i.layerMask & camera.cullingMask)) continue;
        if ((i.cullable && !f.viewFrustum.sphereVisible(i.centre, i.radius)) || beyondDrawDistance(i, f.camPos)) {
            ++stats_.culled;
            continue;
        }
        (i.material->renderQueue() >= Shader::TRANSPARENT_FROM ? transparent : opaque).push_back(&i);
    }
    const Vec3 eye = f.camPos;
    // Works out each distance once, rather than again in every comparison of the sort.
    auto byDistance = [&](const std::vector<const DrawList::Item*>& items) {
        std::vector<std::pair<float, const DrawList::Item*>> keyed;
        keyed.reserve(items.size());
        for (const DrawList::Item* i : items) keyed.emplace_back(glm::length(itemPosition(*i) - eye), i);
        return keyed;
    };
    std::vector<std::pair<float, const DrawList::Item*>> near = byDistance(opaque);
    // Within a queue the nearest come first, so the depth test can reject hidden surfaces behind
    // them. The list order settles ties and keeps the result the same from frame to frame.
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) {
        const int qa = a.second->material->renderQueue(), qb = b.second->material->renderQueue();
        if (qa != qb) return qa < qb;
        if (a.first != b.first) return a.first < b.first;
        return a.second->order < b.second->order;
    });
    for (size_t k = 0; k < near.size(); ++k) opaque[k] = near[k].second;
    std::vector<std::pair<float, const DrawList::Item*>> keyed = byDistance(transparent);
    // Within a queue the farthest come first, because blending needs what lies behind to be drawn
    // already.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int qa = a.second->material->renderQueue(), qb = b.second->material->renderQueue();
        if (qa != qb) return qa < qb;
        if (a.first != b.first) return a.first > b.first;
        return a.second->order < b.second->order;
    });
    for (size_t k = 0; k < keyed.size(); ++k) transparent[k] = keyed[k].second;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    drawItems(opaque, f);
    // The sky must come before transparent items, which blend with whatever colour is already
    // there.
    if (skyAfterOpaque) drawSky(f, settings);
    drawItems(transparent, f);
    // Particle quads can wind either way, streaks above all, so culling must be off for them.
    glDisable(GL_CULL_FACE);
    if (particles) drawParticles(*particles, f);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Movement and turning are measured from where the map was fitted, not from the last render, so
// slow drift adds up: at 0.3 units a render, 0.9 is still accepted and 1.2 is not. An interval of
// 1 or less redraws the map every time.
bool SceneRenderer::shadowMapReusable(const DrawList& list, const Camera& camera, const Frame& f, int interval) const {
    constexpr float MOVE = 1.0f;         // world units the camera may have moved
    constexpr float TURN_COS = 0.9986f;  // cos 3 degrees: how far it may have turned
    const ShadowFit& s = shadowFit_;
    // The id is checked as well as the address, since a new camera could be created where an old
    // one stood.
    return interval > 1 && s.valid && s.uses < interval && s.world == list.worldSerial() && s.cameraObject == &camera &&
           s.camera == camera.id() && s.sun == list.sun &&
           glm::length(f.camPos - s.position) < MOVE && glm::dot(f.camForward, s.forward) > TURN_COS &&
           f.lightDir == s.lightDir;
}

void SceneRenderer::drawSky(const Frame& f, const RenderSettings& settings) {
    (void)settings;
    GlProgram& p = shaders_->sky;
    p.use();
    const Vec3 zenith = f.sky;
    // Moves the sky colour 45% of the way to white: a channel of 0.2 becomes 0.56.
    const Vec3 horizon = glm::mix(zenith, Vec3(1.0f), 0.45f);
    // The ground tint follows the brightness of the sky, but the floor of 0.2 keeps it from going
    // black under a dark one.
    const Vec3 ground = glm::mix(horizon, Vec3(0.32f, 0.36f, 0.30f) * std::max(glm::length(zenith), 0.2f), 0.6f);
    p.set("uInvViewProj", glm::inverse(f.viewProj));
    p.set("uZenith", zenith);
    p.set("uHorizon", horizon);
    p.set("uGround", ground);
    p.set("uSunDir", f.lightDir);
    p.set("uSunColor", f.lightColor * 0.8f);
    // At the far plane, under everything already drawn.
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a sky at depth 1 pass where the buffer still holds its cleared value of
    // 1; plain less would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    // Three vertices with no attributes behind them, so the sky shader has to make their positions
    // itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

void SceneRenderer::shadowPass(const DrawList& list, Frame& f) {
    // The fit has to come first: the matrix, the light's frustum and the reach used below all
    // depend on it.
    shadowMap_.fit(f.camPos, f.camForward, f.lightDir);
    f.lightViewProj = shadowMap_.lightViewProj();
    const Frustum light = Frustum::of(f.lightViewProj);
    // Normalising a zero vector would give NaN and spoil the sweep tests, so a missing direction
    // becomes straight down.
    const Vec3 lightDir = glm::length(f.lightDir) > 1e-6f ? glm::normalize(f.lightDir) : Vec3(0.0f, -1.0f, 0.0f);
    shadowMap_.beginPass();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light, more on steep slopes, so that lit
    // surfaces do not shadow themselves.
    glPolygonOffset(1.5f, 2.0f);
    shaders_->depth.use();
    glUniformMatrix4fv(depth_.viewProj, 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
    // Must match the GL state set above, because the loop touches culling only when a material
    // differs from this.
    CullFace cull = CullFace::Off;
    for (const DrawList::Item& i : list.items) {
        if (!i.castShadows || i.skin) continue;
        // Mostly transparent materials and those drawn over everything cast no shadow.
        if (i.material->color().a < 0.5f || i.material->shader().drawsOnTop()) continue;
        if ((i.cullable && !light.sphereVisible(i.centre, i.radius)) || beyondDrawDistance(i, f.camPos)) continue;
        // A caster whose shadow, followed down to the ground and past it, never enters
        // the camera's view darkens nothing that is drawn.
        if (i.cullable && !f.viewFrustum.sweptSphereVisible(i.centre, i.radius, lightDir,
                                                             std::max(shadowMap_.reachFrom(i.centre), 0.0f) + i.radius)) {
            // Counted apart from the items culled from the view.
            ++stats_.shadowCulled;
            continue;
        }
        if (i.material->cull() != cull) applyCull(cull = i.material->cull());
        glUniformMatrix4fv(depth_.model, 1, GL_FALSE, glm::value_ptr(i.model));
        // The substitute mesh, where there is one, is drawn with the item's own model matrix, so
        // it must share the mesh's space.
        const GlMesh& caster = i.shadowMesh ? *i.shadowMesh : *i.mesh;
        glBindVertexArray(caster.vao);
        drawMesh(
            i, caster,
            [&](const Vec3& c, float r) {
                // The tests made on the whole item, repeated per run. A negative reach counts as 0
                // so the sweep never goes backwards, and the radius is added to cover the far side
                // of the sphere.
                return light.sphereVisible(c, r) && !runBeyondDrawDistance(i, c, r, f.camPos) &&
                       f.viewFrustum.sweptSphereVisible(c, r, lightDir, std::max(shadowMap_.reachFrom(c), 0.0f) + r);
            },
            stats_.drawCalls, stats_.shadowTriangles);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    // With colour writes left off, the passes that follow would draw nothing visible.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void SceneRenderer::drawItems(const std::vector<const DrawList::Item*>& items, const Frame& f) {
    const GlProgram* current = nullptr;
    const SurfaceUniforms* u = nullptr;
    // Sorting goes by distance, so only neighbours that share a material save the state changes
    // below.
    const Material* lastMaterial = nullptr;
    for (const DrawList::Item* i : items) {
        // Skinned items arrive posed; one left unposed has no bones to follow.
        if (i->skin) continue;
        const bool cutout = cutoffOf(*i->material) >= 0.0f;
        GlProgram& p = cutout ? shaders_->litCutout : shaders_->lit;
        if (&p != current) {
            current = &p;
            u = cutout ? &litCutout_ : &lit_;
            p.use();
            // Uniforms belong to a program, so after a switch the material's values must be sent
            // again even if the material is the same.
            lastMaterial = nullptr;
            glUniformMatrix4fv(u->viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
            glUniformMatrix4fv(u->lightViewProj, 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
            glUniform3fv(u->cameraPos, 1, glm::value_ptr(f.camPos));
            glUniform3fv(u->lightDir, 1, glm::value_ptr(f.lightDir));
            glUniform3fv(u->lightColor, 1, glm::value_ptr(f.lightColor));
            glUniform3fv(u->ambient, 1, glm::value_ptr(f.ambient));
            glUniform3fv(u->skyColor, 1, glm::value_ptr(f.sky));
            glUniform1i(u->fog, f.fog ? 1 : 0);
            glUniform3fv(u->fogColor, 1, glm::value_ptr(f.fogColor));
            glUniform1f(u->fogDensity, f.fogDensity);
            glUniform1i(u->mainTex, 0);
            glUniform1i(u->shadowMap, 1);
            // The shadow map stays bound without shadows too (the shader does not read it),
            // so passes with and without shadows share their shaders.
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
            // The material's texture is bound without choosing a unit, so unit 0 has to be left
            // active.
            glActiveTexture(GL_TEXTURE0);
        }
        const Material& m = *i->material;
        if (&m != lastMaterial) {
            lastMaterial = &m;
            const Color& c = m.color();
            glUniform4f(u->color, c.r, c.g, c.b, c.a);
            const GLuint tex = textures_->get(m.mainTexture());
            glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture_);
            glUniform1i(u->hasTex, tex ? 1 : 0);
            glUniform1f(u->cutoff, cutoffOf(m));
            glUniform1i(u->unlit, isUnlit(m) ? 1 : 0);
            glUniform1i(u->premultiply, m.isKeywordEnabled(Material::KEYWORD_ALPHAPREMULTIPLY_ON) ? 1 : 0);
            if (m.blends()) {
                glEnable(GL_BLEND);
                // The material's factors apply to colour only. Alpha always builds up as coverage:
                // 0.5 over 0.5 gives 0.75.
                glBlendFuncSeparate(glBlend(m.srcBlend()), glBlend(m.dstBlend()), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            glDepthMask(m.zWrite() ? GL_TRUE : GL_FALSE);
            applyCull(m.cull());
            if (m.shader().drawsOnTop())
                glDisable(GL_DEPTH_TEST);
            else
                glEnable(GL_DEPTH_TEST);
        }
        // Set for each item, since two items sharing a material can differ in whether they receive
        // shadows.
        glUniform1i(u->shadows, f.shadows && i->receiveShadows ? 1 : 0);
        glUniformMatrix4fv(u->model, 1, GL_FALSE, glm::value_ptr(i->model));
        glUniformMatrix3fv(u->normalMatrix, 1, GL_FALSE, glm::value_ptr(i->normalMatrix));
        glBindVertexArray(i->mesh->vao);
        drawMesh(
            *i, *i->mesh, [&](const Vec3& c, float r) {
                return f.viewFrustum.sphereVisible(c, r) && !runBeyondDrawDistance(*i, c, r, f.camPos);
            }, stats_.drawCalls,
            stats_.triangles);
    }
    // The last material may have turned the depth test off to draw on top.
    glEnable(GL_DEPTH_TEST);
}

void SceneRenderer::drawParticles(const ParticleSimulator& particles, const Frame& f) {
    // Emptying the vector keeps its memory for the next frame.
    particleVertices_.clear();
    particles.appendVertices(f.camPos, f.camRight, f.camUp, particleVertices_);
    if (particleVertices_.empty()) return;
    GlProgram& p = shaders_->particles;
    p.use();
    p.set("uViewProj", f.viewProj);
    glBindVertexArray(particleVao_);
    // The vertex array does not restore this binding, and the uploads below go to whichever buffer
    // is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const size_t bytes = particleVertices_.size() * sizeof(float);
    if (bytes > particleCapacity_) {
        // Grows only: new storage every frame costs fresh pages from the system.
        particleCapacity_ = std::max(bytes, particleCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), particleVertices_.data());
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by the scene but write no depth, so they do not cut holes in one
    // another.
    glDepthMask(GL_FALSE);
    // Ten floats make one vertex.
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(particleVertices_.size() / 10));
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

}  // namespace engine
