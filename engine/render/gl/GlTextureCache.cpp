/*
 * Keeps one GL texture per Texture, keyed by address, and sends pixels only when identity,
 * revision, size or kind has changed. get() makes the smaller levels with MipChain and uploads the
 * whole chain, or passes GPU-only textures to gpuOnly(), which just allocates storage. An entry's
 * GL name is reused through such changes until collect() or the destructor deletes it.
 */
#include "engine/render/gl/GlTextureCache.h"

#include "engine/render/Texture.h"
#include "engine/render/gl/MipChain.h"

namespace engine {

GlTextureCache::~GlTextureCache() {
    for (auto& [key, e] : entries_)
        if (e.id) glDeleteTextures(1, &e.id);
}

GLuint GlTextureCache::get(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return 0;
    Entry& e = entries_[texture.get()];
    if (texture->gpuOnly()) return gpuOnly(e, texture);
    // A new Texture can get the address of a dead one and so find its entry; the weak owner tells
    // them apart.
    const bool same = e.owner.lock() == texture && e.id != 0 && !e.gpuOnly;
    if (same && e.revision == texture->revision()) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    // Rows are packed without padding. A row of 3 texels is 12 bytes, which a leftover alignment
    // of 8 would read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The smaller levels are made here rather than by glGenerateMipmap: on the software
    // rasteriser the first generation builds a blit pipeline, a tenth of a second before
    // the first picture.
    const std::vector<MipChain::Level> levels = MipChain::below(texture->pixels(), texture->width(), texture->height());
    // Also true for a first upload, a new owner or a former GPU-only entry: all levels then need
    // new storage, and the filter and wrap settings must be set again.
    const bool resized = !(same && e.width == texture->width() && e.height == texture->height());
    const auto upload = [resized](GLint level, int w, int h, const uint8_t* rgba) {
        if (resized)
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        else
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    };
    upload(0, texture->width(), texture->height(), texture->pixels().data());
    // Level 0 is the picture itself, so levels[l] goes to l + 1: an 8 × 4 picture gets 4 × 2, 2 ×
    // 1 and 1 × 1 as levels 1 to 3.
    for (size_t l = 0; l < levels.size(); ++l)
        upload(GLint(l + 1), levels[l].width, levels[l].height, levels[l].rgba.data());
    if (resized) {
        // Must match the levels sent; with a mipmap filter, a missing level below the maximum
        // makes the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels.size()));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    e.gpuOnly = false;
    e.owner = texture;
    e.revision = texture->revision();
    e.width = texture->width();
    e.height = texture->height();
    return e.id;
}

GLuint GlTextureCache::gpuOnly(Entry& e, const std::shared_ptr<Texture>& texture) {
    // Storage only: the renderer copies pictures into it; sampled without mipmaps, which
    // would have to be rebuilt after every copy.
    const bool same = e.owner.lock() == texture && e.id != 0 && e.gpuOnly;
    // A new revision alone doesn't reallocate, which would discard the picture copied in.
    if (same && e.width == texture->width() && e.height == texture->height()) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // GL's default minifying filter expects mipmaps, and with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.owner = texture;
    e.revision = texture->revision();
    e.width = texture->width();
    e.height = texture->height();
    e.gpuOnly = true;
    return e.id;
}

void GlTextureCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            // Entry has no destructor that frees the GL name, so it is deleted before the erase.
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
