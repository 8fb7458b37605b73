#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace engine {

/// The faces the interface draws with: a default face (WenQuanYi Micro Hei, which holds
/// ASCII and CJK) and, per character it lacks, a fallback face that fontconfig finds by
/// asking for a face whose character set holds that character. Each face file is opened
/// once; the face chosen for a character is remembered. Not thread-safe.
class FontLibrary {
public:
    /// A character's face: an index into faces(), and the glyph index in it.
    struct Glyph {
        int face = -1;       ///< -1: no face has the character
        uint32_t index = 0;  ///< the glyph in that face
    };

    /// Opens FreeType and the default face; nullptr with the reason in `error` when no
    /// face can be opened at all.
    static std::unique_ptr<FontLibrary> create(std::string* error = nullptr);
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    /// The face and glyph to draw `cp` with: the default face when it has the character,
    /// else the first fallback that has it.
    Glyph glyphFor(char32_t cp);
    /// True when some face has a glyph for `cp`.
    bool hasGlyph(char32_t cp) { return glyphFor(cp).face >= 0; }
    /// Every opened face; entry 0 is the default.
    const std::vector<FT_Face>& faces() const { return faces_; }
    /// The file of face `i`.
    const std::string& facePath(int i) const { return paths_[size_t(i)]; }
    /// Horizontal advance of `cp` at 1 pixel per em (unhinted), bold widening included.
    float unitAdvance(char32_t cp, bool bold);
    /// Ascender (up, > 0), descender (down, <= 0) and line height of the default face at
    /// 1 pixel per em.
    float unitAscender() const { return ascender_; }
    float unitDescender() const { return descender_; }
    float unitLineHeight() const { return lineHeight_; }
    /// Extra width a synthetic bold glyph gets, per pixel of font size.
    static constexpr float BOLD_WIDENING = 0.04f;

private:
    FontLibrary() = default;
    int openFace(const std::string& path, int index);
    int fallbackFor(char32_t cp);

    FT_Library ft_ = nullptr;
    std::vector<FT_Face> faces_;
    std::vector<std::string> paths_;
    std::unordered_map<std::string, int> byFile_;  ///< "path#index" to face
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> advances_;  ///< (cp, bold) to unit advance
    float ascender_ = 0.8f;
    float descender_ = -0.2f;
    float lineHeight_ = 1.2f;
};

}  // namespace engine
