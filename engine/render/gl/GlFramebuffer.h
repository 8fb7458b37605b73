#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace engine {

/// An off-screen picture on the GPU: an RGBA8 colour texture and, optionally, a 24-bit
/// depth buffer. Needs a current OpenGL context; owns its objects.
class GlFramebuffer {
public:
    GlFramebuffer() = default;
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;
    ~GlFramebuffer();

    /// (Re)creates the buffers at `width` × `height` (each >= 1) unless they already have
    /// that size and depth; false when the driver reports the framebuffer incomplete.
    bool ensure(int width, int height, bool depth);
    /// Binds it for drawing and sets the viewport to its size.
    void bind() const;
    /// The framebuffer object, 0 before ensure.
    GLuint id() const { return fbo_; }
    /// The colour texture (linear filtering, clamped), 0 before ensure.
    GLuint colorTexture() const { return color_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// The colour as RGBA8, rows from the bottom (as GL and engine::Texture store them).
    std::vector<uint8_t> readPixels() const;
    /// Reads the bound read framebuffer's `width` × `height` pixels from (0, 0), rows from the bottom.
    static std::vector<uint8_t> readBound(int width, int height);

private:
    void release();
    GLuint fbo_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool hasDepth_ = false;
};

}  // namespace engine
