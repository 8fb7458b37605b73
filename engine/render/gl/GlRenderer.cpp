/*
 * Draws a whole frame: the world's cameras first, then the interface over the window. renderFrame
 * gathers the draw list once, and skinning, particles and the cameras' passes all work from it.
 * Cameras with a target texture draw into framebuffers cached per target, ahead of those that draw
 * the window. The frame counter decides which target cameras are due and when GPU copies of dead
 * objects are swept, so it advances only after the drawing. The GL context has to be current
 * throughout.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/FontLibrary.h"
#include "engine/render/gl/FreeTypeFontMetrics.h"
#include "engine/render/gl/Frustum.h"
#include "engine/render/gl/GlFramebuffer.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/GlSkinCache.h"
#include "engine/render/gl/GlTextureCache.h"
#include "engine/render/gl/ParticleSimulator.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/ShaderLibrary.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
constexpr uint64_t COLLECT_EVERY = 120;  ///< frames between sweeps of dead GPU copies
}

std::unique_ptr<GlRenderer> GlRenderer::create(std::string* error) {
    std::shared_ptr<FontLibrary> fonts = FontLibrary::create(error);
    if (!fonts) return nullptr;
    return create(std::move(fonts), error);
}

// Shaders and the texture cache are made before the scene and interface renderers, which are
// constructed from them. A shader that fails to build gives nullptr with the reason in `error`.
std::unique_ptr<GlRenderer> GlRenderer::create(std::shared_ptr<FontLibrary> fonts, std::string* error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->shaders_ = std::make_unique<ShaderLibrary>();
    if (!r->shaders_->build(error)) return nullptr;
    r->metrics_ = std::make_shared<FreeTypeFontMetrics>(std::move(fonts));
    r->meshes_ = std::make_unique<GlMeshCache>();
    r->skins_ = std::make_unique<GlSkinCache>();
    r->textures_ = std::make_unique<GlTextureCache>();
    r->scene_ = std::make_unique<SceneRenderer>(*r->shaders_, *r->textures_);
    r->particles_ = std::make_unique<ParticleSimulator>();
    r->ui_ = std::make_unique<UiRenderer>(*r->shaders_, *r->textures_, r->metrics_);
    return r;
}

GlRenderer::~GlRenderer() = default;

// The world gets the same metrics object as the interface renderer, so layout and drawing measure
// text alike.
void GlRenderer::installFontMetrics(World& world) const { UiSystem::of(world).setFontMetrics(metrics_); }

void GlRenderer::renderTargetCamera(World& world, Camera& camera) {
    const std::shared_ptr<RenderTarget>& target = camera.targetTexture;
    TargetEntry& e = targets_[target.get()];
    // The key is an address that a new target may reuse, so the owner is checked too; replacing
    // the framebuffer frees the old one's GL objects.
    if (e.owner.lock() != target || !e.fbo) {
        e.owner = target;
        e.fbo = std::make_unique<GlFramebuffer>();
    }
    // When the framebuffer is incomplete the camera is skipped, and its requested copies are not
    // taken from the queue.
    if (!e.fbo->ensure(target->width(), target->height(), target->depthBits() > 0)) return;
    copyPending(*target, *e.fbo);
    // Comes after the copies, so those are served even in frames where the camera does not draw.
    if (!drawDue(camera)) return;
    scene_->render(list_, camera, RenderSettings::of(world), e.fbo->id(), target->width(), target->height(), false,
                   particles_.get());
    stats_.drawCalls += scene_->stats().drawCalls;
    stats_.triangles += scene_->stats().triangles;
    stats_.targetTriangles += scene_->stats().triangles;
    ++stats_.cameras;
    // Reading back makes the CPU wait for the GPU to finish the picture, so it is done only for
    // targets that ask for it.
    if (target->cpuReadback)
        target->setCpuPixels(e.fbo->readPixels());
    else
        target->markDrawnOnGpu();
}

const Camera* GlRenderer::mainCamera() const {
    // Camera::main's choice among the gathered cameras, without searching every object by tag.
    const Camera* best = nullptr;
    for (const Camera* c : list_.cameras) {
        if (c->gameObject().tag() != Camera::MAIN_CAMERA_TAG || !c->isActiveAndEnabled()) continue;
        const uint64_t o = c->gameObject().id();
        // The lowest object id wins, whatever the list order: of objects 7 and 4, 4 is taken. Two
        // cameras on one object are settled by the lower camera id.
        if (!best || o < best->gameObject().id() || (o == best->gameObject().id() && c->id() < best->id())) best = c;
    }
    return best;
}

bool GlRenderer::drawDue(const Camera& camera) const {
    // Window cameras draw every frame. A target camera with interval 3 draws when the counter is a
    // multiple of 3; an interval of 0 or less acts as 1.
    return !camera.targetTexture || frames_ % uint64_t(std::max(camera.drawInterval, 1)) == 0;
}

void GlRenderer::copyPending(RenderTarget& target, GlFramebuffer& fbo) {
    // Copies asked for since the last drawing take that picture before it is drawn over.
    std::vector<std::weak_ptr<Texture>> copies = target.takePendingCopies();
    if (!copies.empty()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo.id());
        for (const std::weak_ptr<Texture>& w : copies) {
            const std::shared_ptr<Texture> t = w.lock();
            if (!t) continue;
            const GLuint id = textures_->get(t);
            // A destroyed destination, or one without a GL texture, is passed over and the other
            // copies go on.
            if (!id) continue;
            glBindTexture(GL_TEXTURE_2D, id);
            // Copies the overlap from the lower-left corner: a 256 by 256 target into a 128 by 512
            // texture fills 128 by 256 and leaves the rest.
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, std::min(t->width(), target.width()),
                                std::min(t->height(), target.height()));
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
}

void GlRenderer::renderFrame(World& world, int width, int height, GLuint framebuffer) {
    stats_ = Stats{};
    list_.gather(world, *meshes_);
    // Everything the interface uploads goes up before the frame's first draw could read it.
    ui_->prepare(world, width, height);
    std::vector<Frustum> views;
    std::vector<uint32_t> masks;
    // views and masks stay parallel: the same index means the same camera in both. The height test
    // avoids dividing by zero for a window without height.
    for (Camera* c : list_.cameras) {
        if (!drawDue(*c)) continue;  // nothing of it is drawn this frame: pose nothing for it
        // The window's camera takes the window's shape when it draws; its frustum here may
        // still have last frame's, which SHADOW_REACH more than covers.
        if (!c->targetTexture && !c->hasCustomProjection() && height > 0) c->setAspect(float(width) / float(height));
        views.push_back(Frustum::of(c->projectionMatrix() * c->viewMatrix()));
        masks.push_back(c->cullingMask);
    }
    Vec3 viewer(0.0f);
    const Camera* main = mainCamera();
    if (main) viewer = main->transform().position();
    // Without a main camera the skin cache is told there is no viewer, while the particles below
    // get the origin.
    skins_->pose(list_, views, masks, main ? &viewer : nullptr);
    particles_->update(list_.effects, world.time().time(), viewer);
    stats_.particles = particles_->particleCount();

    // Target pictures are drawn first, so window cameras whose scene shows one sample this frame's
    // result.
    for (Camera* c : list_.cameras)
        if (c->targetTexture) renderTargetCamera(world, *c);

    // Marks the first window camera for the scene renderer, and still being true after the loop
    // means that none drew.
    bool first = true;
    for (Camera* c : list_.cameras) {
        if (c->targetTexture) continue;
        scene_->render(list_, *c, RenderSettings::of(world), framebuffer, width, height, first, particles_.get());
        stats_.drawCalls += scene_->stats().drawCalls;
        stats_.triangles += scene_->stats().triangles;
        stats_.shadowTriangles += scene_->stats().shadowTriangles;
        stats_.culled += scene_->stats().culled;
        stats_.shadowCulled += scene_->stats().shadowCulled;
        ++stats_.cameras;
        first = false;
    }
    // Target passes may have left another framebuffer bound, and the interface belongs on the
    // window's.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (first) {
        // No camera draws the window: the interface goes over a plain backdrop.
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // glClear obeys the depth mask, so with writes left off by an earlier pass the depth would
        // keep its old values.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    ui_->draw();
    stats_.uiQuads = ui_->stats().quads;
    stats_.glyphs = ui_->stats().glyphs;
    stats_.missingGlyphs = ui_->stats().missingGlyphs;

    // Advancing here keeps drawDue's answer the same for posing and drawing within one frame.
    if (++frames_ % COLLECT_EVERY == 0) {
        meshes_->collect();
        skins_->collect();
        textures_->collect();
        // Erasing an entry also destroys its framebuffer, so this too needs the context.
        std::erase_if(targets_, [](const auto& kv) { return kv.second.owner.expired(); });
    }
}

}  // namespace engine
