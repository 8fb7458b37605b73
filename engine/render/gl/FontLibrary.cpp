/*
 * Finds a font face for each character and measures how far it advances, in units of the em.
 * create() opens the default face as entry 0 and takes the line metrics from it. unitAdvance()
 * asks glyphFor() for a face and glyph; that searches the open faces in order and turns to
 * fontconfig through fallbackFor() when none has the character. Faces are only ever appended until
 * destruction, so a face number stays valid, and results, failures included, are cached.
 */
#include "engine/render/gl/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr const char* DEFAULT_FAMILY = "WenQuanYi Micro Hei";
constexpr const char* DEFAULT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int ADVANCE_PPEM = 64;  ///< size at which advances are measured, then scaled

// The file and face index fontconfig matches for `pattern` (consumed), or "" when none.
std::string match(FcPattern* pattern, int& index) {
    // Both substitutions have to come before FcFontMatch: they apply the configured rules and fill
    // in the defaults that matching relies on.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    if (found) {
        FcChar8* file = nullptr;
        // The string belongs to the matched pattern, so it is copied into path before that pattern
        // is destroyed.
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        FcPatternDestroy(found);
    }
    return path;
}

}  // namespace

std::unique_ptr<FontLibrary> FontLibrary::create(std::string* error) {
    std::unique_ptr<FontLibrary> lib(new FontLibrary());
    if (FT_Init_FreeType(&lib->ft_) != 0) {
        if (error) *error = "FreeType does not start";
        return nullptr;
    }
    FcInit();
    int index = 0;
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(DEFAULT_FAMILY));
    std::string path = match(p, index);
    int face = -1;
    // fontconfig answers any family with its closest face: insist on ours first.
    if (lib->openFace(DEFAULT_FILE, 0) == 0) face = 0;
    // Reached when the fixed file did not open; whatever face fontconfig finds closest is then
    // accepted.
    if (face < 0 && !path.empty()) face = lib->openFace(path, index);
    if (face < 0) {
        if (error) *error = "no font face found (install fonts-wqy-microhei)";
        return nullptr;
    }
    FT_Face f = lib->faces_[0];
    // Dividing by the units per em makes the metrics independent of size: a height of 1200 in a
    // 1000-unit face gives 1.2.
    const float em = float(f->units_per_EM > 0 ? f->units_per_EM : 1000);
    lib->ascender_ = float(f->ascender) / em;
    lib->descender_ = float(f->descender) / em;
    lib->lineHeight_ = float(f->height) / em;
    // Implausible metrics are replaced by usual proportions, so that lines keep a usable height.
    if (!(lib->lineHeight_ > 0.5f)) lib->lineHeight_ = 1.2f;
    if (!(lib->ascender_ > 0.3f)) lib->ascender_ = 0.8f;
    if (!(lib->descender_ <= 0.0f)) lib->descender_ = -0.2f;
    return lib;
}

FontLibrary::~FontLibrary() {
    // Faces go before the library that created them, since closing the library frees whatever
    // faces it still holds.
    for (FT_Face f : faces_) FT_Done_Face(f);
    if (ft_) FT_Done_FreeType(ft_);
}

int FontLibrary::openFace(const std::string& path, int index) {
    // The index is part of the key because one collection file can hold several faces.
    const std::string key = path + "#" + std::to_string(index);
    if (auto it = byFile_.find(key); it != byFile_.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(ft_, path.c_str(), index, &face) != 0) {
        // Failures are remembered as well, so a bad file is not opened again for each character.
        byFile_[key] = -1;
        return -1;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    faces_.push_back(face);
    paths_.push_back(path);
    const int id = int(faces_.size()) - 1;
    byFile_[key] = id;
    return id;
}

int FontLibrary::fallbackFor(char32_t cp) {
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, FcChar32(cp));
    FcPattern* p = FcPatternCreate();
    FcPatternAddCharSet(p, FC_CHARSET, set);
    FcCharSetDestroy(set);
    int index = 0;
    const std::string path = match(p, index);
    if (path.empty()) return -1;
    const int face = openFace(path, index);
    // fontconfig returns its closest match even when that font lacks the character, so the face
    // itself is asked; glyph index 0 means missing.
    if (face < 0 || FT_Get_Char_Index(faces_[size_t(face)], FT_ULong(cp)) == 0) return -1;
    return face;
}

FontLibrary::Glyph FontLibrary::glyphFor(char32_t cp) {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
    Glyph g;
    // Stops at the first face with the character, so the default face wins over fallbacks opened
    // later.
    for (size_t i = 0; i < faces_.size() && g.face < 0; ++i)
        if (FT_UInt gi = FT_Get_Char_Index(faces_[i], FT_ULong(cp))) {
            g.face = int(i);
            g.index = gi;
        }
    if (g.face < 0) {
        const int f = fallbackFor(cp);
        if (f >= 0) {
            g.face = f;
            g.index = FT_Get_Char_Index(faces_[size_t(f)], FT_ULong(cp));
        } else if (cp >= 0x20) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", unsigned(cp));
            Log::write(std::string("font: no face has ") + hex);
        }
    }
    // A miss is stored too (face below 0), so the search and the log line happen once per
    // character.
    glyphs_[cp] = g;
    return g;
}

float FontLibrary::unitAdvance(char32_t cp, bool bold) {
    // The lowest bit holds the weight: code point 65 gives key 130 for regular and 131 for bold.
    const uint64_t key = (uint64_t(cp) << 1) | (bold ? 1u : 0u);
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    float adv = 0.0f;
    // Control characters below 0x20 and DEL keep an advance of 0, without a glyph search.
    if (cp >= 0x20 && cp != 0x7F) {
        Glyph g = glyphFor(cp);
        if (g.face >= 0) {
            FT_Face f = faces_[size_t(g.face)];
            FT_Set_Pixel_Sizes(f, 0, ADVANCE_PPEM);
            // linearHoriAdvance is in 16.16 fixed-point pixels at the size set above: 2097152 /
            // 65536 = 32 pixels, and 32 / 64 = 0.5 em. Without hinting the value scales evenly to
            // other sizes.
            if (FT_Load_Glyph(f, g.index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
                adv = float(f->glyph->linearHoriAdvance) / 65536.0f / float(ADVANCE_PPEM);
        } else {
            adv = 0.5f;  // drawn as an empty box of half an em
        }
        // Zero advances stay zero in bold, so a combining mark without width does not push the
        // text apart.
        if (bold && adv > 0.0f) adv += BOLD_WIDENING;
    }
    advances_[key] = adv;
    return adv;
}

}  // namespace engine
