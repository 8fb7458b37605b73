/*
 * Rasterises glyphs with FreeType on first request and packs them in shelves, left to right and
 * then downwards, into a CPU copy of the texture. get() changes only that copy and widens the
 * range of dirty rows; upload() sends the range, so it has to follow the get() calls and precede
 * drawing. A glyph without room sets full_, which makes the next beginFrame() start over.
 */
#include "engine/render/gl/GlyphAtlas.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "engine/render/gl/FontLibrary.h"

namespace engine {

namespace {
constexpr int PAD = 1;
constexpr FT_Fixed ITALIC_SHEAR = 0x0366A;  ///< about 0.21 in 16.16: a 12 degree slant
}  // namespace

GlyphAtlas::GlyphAtlas(FontLibrary& fonts) : fonts_(&fonts), pixels_(size_t(WIDTH) * HEIGHT, 0) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, WIDTH, HEIGHT, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

// Marks every row dirty, so that the next upload() also wipes old glyphs from the texture, where
// they could show through the padding of new ones.
void GlyphAtlas::clear() {
    entries_.clear();
    std::fill(pixels_.begin(), pixels_.end(), uint8_t(0));
    shelfX_ = shelfY_ = shelfH_ = 0;
    dirtyMinY_ = 0;
    dirtyMaxY_ = HEIGHT;
    full_ = false;
    ++generation_;
}

void GlyphAtlas::beginFrame() {
    if (full_) clear();
}

const GlyphAtlas::Entry& GlyphAtlas::get(int face, uint32_t glyphIndex, int pixelSize, bool bold, bool italic) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The size limit of 512 keeps the size field within bits 2 to 11, clear of the glyph at bit
    // 16. Face 0, glyph 5, size 20, bold gives 327680 + 80 + 1.
    const uint64_t key = (uint64_t(uint32_t(face)) << 48) ^ (uint64_t(glyphIndex) << 16) ^
                         (uint64_t(pixelSize) << 2) ^ (bold ? 1u : 0u) ^ (italic ? 2u : 0u);
    // The entry goes in invalid before any work, so blank glyphs and failed loads are remembered
    // and not tried again.
    auto [it, fresh] = entries_.try_emplace(key);
    Entry& e = it->second;
    if (!fresh) return e;
    if (face < 0 || face >= int(fonts_->faces().size())) return e;
    FT_Face f = fonts_->faces()[size_t(face)];
    FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize));
    // Moves x by about 0.21 of y: a point 10 pixels above the baseline shifts 2.1 to the right.
    // The transform stays with the shared face, hence the reset after loading.
    FT_Matrix shear{0x10000, italic ? ITALIC_SHEAR : 0, 0, 0x10000};
    FT_Set_Transform(f, &shear, nullptr);
    const bool loaded = FT_Load_Glyph(f, glyphIndex, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) == 0;
    FT_Set_Transform(f, nullptr, nullptr);
    if (!loaded) return e;
    // Has to happen before rendering, while the glyph is still an outline. The factor 64 converts
    // pixels to FreeType's 26.6 units.
    if (bold && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&f->glyph->outline, FT_Pos(float(pixelSize) * FontLibrary::BOLD_WIDENING * 64.0f));
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return e;
    const FT_Bitmap& bm = f->glyph->bitmap;
    const int w = int(bm.width), h = int(bm.rows);
    if (w == 0 || h == 0) return e;
    // At shelfX_ 4090 a glyph 10 wide needs 4101 of 4096 texels, so a new shelf opens below the
    // tallest glyph of this one.
    if (shelfX_ + w + PAD > WIDTH) {
        shelfX_ = 0;
        shelfY_ += shelfH_ + PAD;
        shelfH_ = 0;
    }
    if (shelfY_ + h + PAD > HEIGHT || w + PAD > WIDTH) {
        full_ = true;
        // Forgotten rather than kept invalid, so the glyph is tried again after the clear. The
        // static entry gives the returned reference something that outlives the erase.
        entries_.erase(it);
        static const Entry none;
        return none;
    }
    for (int row = 0; row < h; ++row) {
        // Source rows lie `pitch` bytes apart, which may differ from the glyph's width.
        const uint8_t* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
        std::copy(src, src + w, &pixels_[size_t(shelfY_ + row) * WIDTH + size_t(shelfX_)]);
    }
    e.valid = true;
    e.x = shelfX_;
    e.y = shelfY_;
    e.w = w;
    e.h = h;
    e.left = f->glyph->bitmap_left;
    e.top = f->glyph->bitmap_top;
    dirtyMinY_ = std::min(dirtyMinY_, shelfY_);
    dirtyMaxY_ = std::max(dirtyMaxY_, shelfY_ + h);
    shelfX_ += w + PAD;
    shelfH_ = std::max(shelfH_, h);
    return e;
}

void GlyphAtlas::upload() {
    if (dirtyMaxY_ <= dirtyMinY_) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyMinY_, WIDTH, dirtyMaxY_ - dirtyMinY_, GL_RED, GL_UNSIGNED_BYTE,
                    &pixels_[size_t(dirtyMinY_) * WIDTH]);
    // An inverted range means nothing is dirty, and lets min and max in get() start from the first
    // glyph written.
    dirtyMinY_ = HEIGHT;
    dirtyMaxY_ = 0;
}

}  // namespace engine
