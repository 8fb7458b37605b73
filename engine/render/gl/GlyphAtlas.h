#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class FontLibrary;

/// Rasterised glyphs packed into one R8 texture (coverage), by face, glyph, pixel size
/// and style. Bold is synthesised by widening the outline, italic by shearing it. When
/// the texture is full it is emptied at the next beginFrame, and glyphs that do not fit
/// meanwhile are skipped. Needs a current OpenGL context.
class GlyphAtlas {
public:
    /// Texture size in texels.
    static constexpr int WIDTH = 4096;
    static constexpr int HEIGHT = 2048;

    /// A glyph's place in the texture and how it sits on the pen position, pixels.
    struct Entry {
        bool valid = false;  ///< false: nothing to draw (space, or no room)
        int x = 0, y = 0, w = 0, h = 0;  ///< texels, y down from the first row
        int left = 0;  ///< from the pen to the bitmap's left edge
        int top = 0;   ///< from the baseline up to the bitmap's top edge
    };

    explicit GlyphAtlas(FontLibrary& fonts);
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;
    ~GlyphAtlas();

    /// Empties the texture if it filled up during the last frame.
    void beginFrame();
    /// The glyph `glyphIndex` of face `face` at `pixelSize` (>= 1), rasterised on first use.
    const Entry& get(int face, uint32_t glyphIndex, int pixelSize, bool bold, bool italic);
    /// Sends the texels written since the last upload to the texture.
    void upload();
    /// The R8 texture.
    GLuint texture() const { return texture_; }
    /// Glyphs held.
    size_t size() const { return entries_.size(); }
    /// Changes whenever the texture is emptied: entries got before then are stale.
    uint64_t generation() const { return generation_; }

private:
    void clear();
    FontLibrary* fonts_;
    GLuint texture_ = 0;
    std::vector<uint8_t> pixels_;  ///< WIDTH × HEIGHT coverage, rows from the top
    std::unordered_map<uint64_t, Entry> entries_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;  ///< packing cursor
    int dirtyMinY_ = HEIGHT, dirtyMaxY_ = 0;     ///< rows changed since the last upload
    bool full_ = false;
    uint64_t generation_ = 1;  ///< bumped by every clear
};

}  // namespace engine
