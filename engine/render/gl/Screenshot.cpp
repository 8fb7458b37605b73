/*
 * Draws a world into an off-screen framebuffer, reads the pixels back as top-down RGBA8 and can
 * store them as a PNG. capture runs captureRgba, which borrows the renderer of a process-wide
 * session, draws through render and readFramebuffer, and hands the pixels back for writePng. The
 * session is a plain global pointer without a lock, so whatever touches it has to stay on one
 * thread. After shutdown the next use builds a fresh session.
 */
#include "engine/render/gl/Screenshot.h"

#include <algorithm>
#include <memory>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_FALLBACK
#include <stb_image_write.h>

#include "engine/render/gl/GlFramebuffer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/OffscreenContext.h"

namespace engine {

namespace {

struct Session {
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<GlFramebuffer> target;
    // Kept after a failed creation, so later calls report the same reason.
    std::string error;
};

// Made on first use and kept until `shutdown`: GL teardown from a static destructor at
// exit would race the driver's own exit handlers, which stop its threads.
Session* current = nullptr;

Session& session() {
    // Creation is tried once: after a failure the session stays in place without a renderer, and a
    // new attempt needs shutdown first.
    if (!current) {
        current = new Session();
        current->context = OffscreenContext::create(&current->error);
        if (current->context) {
            current->renderer = GlRenderer::create(&current->error);
            if (!current->renderer) current->error = "renderer: " + current->error;
        }
    }
    return *current;
}

}  // namespace

GlRenderer* Screenshot::offscreenRenderer(std::string* error) {
    Session& s = session();
    // The renderer is tested first because it exists only once the context does, which makes the
    // context pointer valid on the right-hand side.
    if (!s.renderer || !s.context->makeCurrent()) {
        if (error) *error = s.error.empty() ? "cannot make the off-screen context current" : s.error;
        return nullptr;
    }
    return s.renderer.get();
}

std::vector<uint8_t> Screenshot::render(GlRenderer& renderer, World& world, int width, int height) {
    GlFramebuffer fbo;
    if (width <= 0 || height <= 0 || !fbo.ensure(width, height, true)) return {};
    renderer.renderFrame(world, width, height, fbo.id());
    // The read takes whatever is bound for reading, so the target is bound again after
    // renderFrame, which may have left another binding.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo.id());
    std::vector<uint8_t> out = readFramebuffer(width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return out;
}

std::vector<uint8_t> Screenshot::readFramebuffer(int width, int height) {
    std::vector<uint8_t> up = GlFramebuffer::readBound(width, height);
    // GL rows run from the bottom; image files from the top.
    std::vector<uint8_t> out(up.size());
    // A negative width is clamped before the cast; as a size_t it would become a huge row length.
    const size_t row = size_t(std::max(width, 0)) * 4;
    // With a height of 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
    for (int y = 0; y < height; ++y)
        std::copy(up.begin() + ptrdiff_t(size_t(height - 1 - y) * row), up.begin() + ptrdiff_t(size_t(height - y) * row),
                  out.begin() + ptrdiff_t(size_t(y) * row));
    // Blending leaves arbitrary alpha in the framebuffer, which would make the saved picture
    // see-through.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

std::vector<uint8_t> Screenshot::captureRgba(World& world, int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error) *error = "screenshot size must be positive";
        return {};
    }
    GlRenderer* r = offscreenRenderer(error);
    if (!r) return {};
    r->installFontMetrics(world);
    std::vector<uint8_t> px = render(*r, world, width, height);
    // The size was checked above, so empty pixels here point to the framebuffer.
    if (px.empty() && error) *error = "cannot make an off-screen framebuffer";
    return px;
}

bool Screenshot::capture(World& world, int width, int height, const std::string& pngPath, std::string* error) {
    std::vector<uint8_t> px = captureRgba(world, width, height, error);
    if (px.empty()) return false;
    if (!writePng(pngPath, width, height, px)) {
        if (error) *error = "cannot write " + pngPath;
        return false;
    }
    return true;
}

void Screenshot::shutdown() {
    if (!current) return;
    // Renderer and framebuffer go while the context is still current; the context last.
    if (current->context && current->context->makeCurrent()) {
        current->target.reset();
        current->renderer.reset();
    } else {
        // Without a current context their GL names cannot be deleted; the driver frees them.
        (void)current->target.release();
        (void)current->renderer.release();
    }
    // Noted before the reset clears the pointer, since the display is ended only if a context was
    // made.
    const bool hadContext = current->context != nullptr;
    current->context.reset();
    delete current;
    current = nullptr;
    if (hadContext) OffscreenContext::terminateDisplay();
}

bool Screenshot::writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // stb reads width * height * 4 bytes without knowing the buffer's length, so a 2 × 2 picture
    // must bring exactly 16. Widening before the multiplication keeps large sizes from overflowing
    // int.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine
