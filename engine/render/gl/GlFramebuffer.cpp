/*
 * Keeps a colour texture and optional depth buffer that are rebuilt when the asked size or depth
 * changes. ensure has to succeed before bind or readPixels, since a zero fbo_ would make those two
 * address the default framebuffer. Reading goes through one helper that also serves whichever
 * framebuffer the caller has bound.
 */
#include "engine/render/gl/GlFramebuffer.h"

#include <algorithm>

namespace engine {

GlFramebuffer::~GlFramebuffer() { release(); }

void GlFramebuffer::release() {
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_) glDeleteTextures(1, &color_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    // Zeroed names make a second release harmless and force the next ensure to build again.
    depth_ = color_ = fbo_ = 0;
    width_ = height_ = 0;
}

bool GlFramebuffer::ensure(int width, int height, bool depth) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A match returns early and keeps the picture; past this point the old contents are lost.
    if (fbo_ && width == width_ && height == height_ && depth == hasDepth_) return true;
    release();
    width_ = width;
    height_ = height;
    hasDepth_ = depth;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (depth) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Framebuffer 0 is bound after a rebuild, so callers bind their target afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // After a failure fbo_ is 0, so a later ensure tries again even at the same size.
    if (!ok) release();
    return ok;
}

void GlFramebuffer::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

std::vector<uint8_t> GlFramebuffer::readPixels() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    std::vector<uint8_t> out = readBound(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return out;
}

std::vector<uint8_t> GlFramebuffer::readBound(int width, int height) {
    std::vector<uint8_t> out(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4);
    if (out.empty()) return out;
    // A larger alignment left set elsewhere would pad rows beyond the buffer: at alignment 8, a
    // 3-pixel row of 12 bytes takes 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

}  // namespace engine
