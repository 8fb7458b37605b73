#pragma once
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/GlyphAtlas.h"
#include "engine/ui/TextRun.h"

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class ChartView;
class FreeTypeFontMetrics;
class GameObject;
class GlTextureCache;
class GlyphAtlas;
class Image;
class ShaderLibrary;
class Text;
class Texture;
class World;

/// Draws every active canvas of a world over the bound framebuffer, in the interface's
/// draw order (canvases by sort order; parents before children, siblings in order), each
/// canvas fitted to the output. Images: plain colour, or a registered sprite texture; the
/// sprites "panel" and "button" are rounded rectangles of 16 canvas pixels' radius
/// (panels with a soft shadow), "circle" an ellipse, "padlock" a padlock (body, shackle,
/// keyhole) in the image's colour, and on-screen run buttons are fully round; Filled images show their fill amount. Chart views draw their chart's lines and labels (ChartLayout) in their rect. Texts: rich-text runs with colour, size,
/// bold and italic, laid out as FontMetrics measures them. Buttons show their state:
/// hover lightens, a press darkens and scales the button's subtree to 96 %, a locked
/// button is grey at half opacity. Opacity groups fade everything under them. A focused
/// input field blinks a caret; an open drop-down draws its list over everything; a slider
/// without its own graphics gets a plain track and knob. Transform scale and z rotation
/// are applied about each element's pivot.
class UiRenderer {
public:
    /// Counters of the last render call.
    struct Stats {
        int quads = 0;
        int glyphs = 0;
        int missingGlyphs = 0;  ///< characters no face has, drawn as empty boxes
        int batches = 0;
    };

    /// Radius of the rounded "panel" and "button" sprites, canvas pixels.
    static constexpr float CORNER_RADIUS = 16.0f;
    /// Scale of a pressed button's subtree.
    static constexpr float PRESSED_SCALE = 0.96f;

    UiRenderer(ShaderLibrary& shaders, GlTextureCache& textures, std::shared_ptr<FreeTypeFontMetrics> metrics);
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer();

    /// Lays out the interface of `world` for a `width` × `height` window and uploads what
    /// it draws (glyphs, textures, vertices). Call before the frame's first draw: the
    /// software rasteriser finishes queued drawing before a texture it reads changes.
    void prepare(World& world, int width, int height);
    /// Draws what the last prepare() laid out over the bound framebuffer.
    void draw();
    /// Makes Image::sprite `name` draw `texture` (null removes it; "padlock" is one from the start).
    void setSprite(const std::string& name, std::shared_ptr<Texture> texture);
    /// The counters of the last render call.
    const Stats& stats() const { return stats_; }
    /// The glyph atlas, for tests and diagnostics.
    GlyphAtlas& atlas() { return *atlas_; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a, lx, ly, hx, hy, radius, mode, blur, fill;
    };
    /// Per-subtree drawing state.
    struct Context {
        glm::mat3 toWindow{1.0f};  ///< canvas space (y up) to window pixels (y down)
        float pixelScale = 1.0f;   ///< window pixels per canvas pixel here
        float dim = 1.0f;          ///< alpha factor of a locked ancestor
        bool grey = false;         ///< a locked ancestor greys the subtree
    };
    /// One visible character of a laid-out Text, in canvas units.
    struct LaidGlyph {
        float penX, penY, inset, advance;  ///< pen on the baseline; monospace centring; pen step
        Color color;                       ///< the run's colour, before the label's alpha
        float size;                        ///< the run's size, canvas pixels
        int face;                          ///< < 0: no face has it (drawn as an empty box)
        uint32_t index;
        int pixels;                        ///< rasterised size
        bool bold, italic;
        GlyphAtlas::Entry entry;           ///< valid while entryGeneration is the atlas's
        uint64_t entryGeneration = 0;      ///< 0: not looked up yet
    };
    /// A Text laid out in a rect at a pixel scale; reused while all of its key is unchanged.
    struct TextLayout {
        std::vector<TextRun> runs;  ///< key: what and how
        float fontSize = 0.0f, lineSpacing = 0.0f, scale = 0.0f;
        int alignment = -1;
        UiRect rect;
        std::vector<LaidGlyph> glyphs;
        Vec2 caret{0.0f};
        uint64_t lastFrame = 0;
    };
    /// The layout of `text` in `r` at `scale` window pixels per canvas pixel, from the cache
    /// when nothing it depends on changed.
    TextLayout& layoutOf(const Text& text, const UiRect& r, float scale);
    void drawCanvas(World& world, Canvas& canvas, int width, int height);
    void drawNode(World& world, GameObject& o, const UiRect& parentRect, Context ctx, bool isRoot);
    void drawImage(const Image& img, const UiRect& r, const Context& ctx, Color tint, float roundRadius);
    void drawText(const Text& text, const UiRect& r, const Context& ctx, Color tint, Vec2* caretOut);
    void drawOpenDropdown(World& world);
    void drawChart(const ChartView& chart, const UiRect& r, const Context& ctx);
    /// One stroke from a to b (canvas units) of `width`, with round caps.
    void segment(Vec2 a, Vec2 b, float width, const Context& ctx, const Color& c);
    /// A single-line plain label; `anchor` is the middle of the line at its left end,
    /// centre or right end for align 0, 1, 2.
    void plainLabel(const std::string& text, Vec2 anchor, float size, int align, const Context& ctx, const Color& c);
    void rect(const UiRect& r, const Context& ctx, const Color& c, float radius, int mode = 0, float blur = 0.0f,
              float fill = 1.0f, Vec4 uv = Vec4(0, 0, 1, 1), GLuint texture = 0);
    void glyphQuad(const Vec2 corners[4], const Vec4& uv, const Color& c);
    /// Closes the batch being built (its vertices keep their place in vertices_).
    void flush();
    /// Uploads the glyphs and every vertex of the frame once.
    void upload();

    ShaderLibrary* shaders_;
    GlTextureCache* textures_;
    std::shared_ptr<FreeTypeFontMetrics> metrics_;
    std::unique_ptr<GlyphAtlas> atlas_;
    std::map<std::string, std::shared_ptr<Texture>> sprites_;
    std::vector<Vertex> vertices_;  ///< the whole frame's, batch after batch
    /// One run of vertices_ drawn with one texture.
    struct Batch {
        GLuint texture;  ///< 0: the glyph atlas
        size_t first, count;
    };
    std::vector<Batch> batches_;
    size_t batchStart_ = 0;  ///< first vertex of the batch being built
    GLuint batchTexture_ = 0;  ///< 0: the glyph atlas
    GLuint vao_ = 0, vbo_ = 0;
    int width_ = 1, height_ = 1;
    double realTime_ = 0.0;
    std::unordered_map<const Text*, TextLayout> layouts_;  ///< by label; dropped when unseen a while
    uint64_t frame_ = 0;
    Stats stats_;
};

}  // namespace engine
