/*
 * Turns a world's canvases into one vertex list, split into batches by texture, and draws it with
 * a single shader. prepare walks the object trees on the CPU, where the drawing helpers append
 * quads through rect, segment and glyphQuad, and uploads the result; draw then replays the
 * batches, so prepare must come first. A Context carries the canvas-to-window map, pixel scale and
 * dimming down the tree. Batch texture 0 stands for the glyph atlas. Quads stay in painter's
 * order, because a batch is closed when a quad needs a different texture instead of being sorted.
 */
#include "engine/render/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/FontLibrary.h"
#include "engine/render/gl/FreeTypeFontMetrics.h"
#include "engine/render/gl/GlTextureCache.h"
#include "engine/render/gl/GlyphAtlas.h"
#include "engine/render/gl/ShaderLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Chart.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"
#include "engine/ui/VirtualButton.h"

namespace engine {

namespace {

// These numbers must match the mode tests in UI_FS. They travel in the vertices, so shapes of
// different modes can share a batch.
constexpr int MODE_FLAT = 0, MODE_GLYPH = 1, MODE_TEXTURE = 2, MODE_SHADOW = 3;
constexpr float SHADOW_OFFSET = 6.0f;   ///< canvas pixels down
constexpr float SHADOW_BLUR = 14.0f;    ///< canvas pixels
constexpr float SHADOW_ALPHA = 0.16f;
constexpr float CARET_WIDTH = 3.0f;
constexpr double CARET_BLINK = 0.5;     ///< seconds on, then off
constexpr uint64_t LAYOUT_SWEEP_FRAMES = 120;  ///< unseen this long, a label's layout is dropped
const Color LIST_BACK(1.0f, 1.0f, 1.0f, 0.98f);
const Color LIST_HOVER(0.18f, 0.42f, 1.0f, 0.16f);
const Color LIST_INK(0.1f, 0.1f, 0.12f, 1.0f);

// The third component of 1 lets the matrix's translation act on the point.
Vec2 apply(const glm::mat3& m, Vec2 p) {
    const Vec3 r = m * Vec3(p, 1.0f);
    return Vec2(r.x, r.y);
}

// glm stores columns first, so m[2] is the translation column.
glm::mat3 translate2(Vec2 t) {
    glm::mat3 m(1.0f);
    m[2][0] = t.x;
    m[2][1] = t.y;
    return m;
}

// The weights add up to 1, so a grey keeps its own value.
float luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

constexpr int PADLOCK_SIZE = 128;  ///< pixels of the padlock sprite's square texture

// Signed distance to a rounded box, negative inside, by the same formula as roundedBox in UI_FS.
// At the centre of a box with half sides 0.34 and 0.25 and radius 0.07, q is (-0.27, -0.18) and
// the result -0.25, the distance to the nearest side.
float roundedBoxDistance(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    const Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// The padlock: a rounded body, a shackle ring over it (a half ring on two legs) and a
// keyhole cut through the body, as coverage in the alpha of a white texture, so an
// Image tints it with its colour. Distances in fractions of the texture, y up.
std::shared_ptr<Texture> makePadlockTexture() {
    auto tex = std::make_shared<Texture>("padlock", PADLOCK_SIZE, PADLOCK_SIZE, Color(1.0f, 1.0f, 1.0f, 0.0f));
    const Vec2 ringCentre(0.5f, 0.58f);
    constexpr float RING_RADIUS = 0.2f, RING_HALF_WIDTH = 0.055f;
    const Vec2 keyCentre(0.5f, 0.36f);
    // Filled with 255, so the colour is already white and the loop writes just the alpha byte.
    std::vector<uint8_t> rgba(size_t(PADLOCK_SIZE * PADLOCK_SIZE * 4), 255);
    for (int y = 0; y < PADLOCK_SIZE; ++y)
        for (int x = 0; x < PADLOCK_SIZE; ++x) {
            const Vec2 p((float(x) + 0.5f) / float(PADLOCK_SIZE), (float(y) + 0.5f) / float(PADLOCK_SIZE));
            const float body = roundedBoxDistance(p, Vec2(0.5f, 0.32f), Vec2(0.34f, 0.25f), 0.07f);
            // Above the ring's centre the shackle is a half ring; below it, two straight legs
            // that end inside the body.
            const float shackle =
                p.y >= ringCentre.y
                    ? std::abs(glm::length(p - ringCentre) - RING_RADIUS) - RING_HALF_WIDTH
                    : std::max(std::abs(std::abs(p.x - ringCentre.x) - RING_RADIUS) - RING_HALF_WIDTH, 0.45f - p.y);
            // The smaller distance joins a round hole and a slot below it into one shape.
            const float keyhole = std::min(glm::length(p - keyCentre) - 0.065f,
                                           roundedBoxDistance(p, Vec2(0.5f, 0.26f), Vec2(0.03f, 0.09f), 0.03f));
            // min unites body and shackle; max with the negated keyhole cuts it out of them.
            // Scaling to pixels makes the edge in the next step one pixel wide.
            const float d = std::max(std::min(body, shackle), -keyhole) * float(PADLOCK_SIZE);  // pixels
            // A pixel centre right on the outline (d = 0) gets half coverage, stored as 128; half
            // a pixel inside it is solid.
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            rgba[size_t((y * PADLOCK_SIZE + x) * 4 + 3)] = uint8_t(std::lround(cover * 255.0f));
        }
    tex->setPixels(std::move(rgba));
    return tex;
}

// One laid-out line of a label: its characters with their runs, width and height.
struct Line {
    // The pointers lead into the label's own run list, so a Line must not outlive a change to the
    // text.
    std::vector<std::pair<char32_t, const TextRun*>> chars;
    float width = 0.0f;
    float height = 0.0f;
    float maxSize = 0.0f;
};

// Starts with one line even for empty text, so layoutOf can rely on lines.back(); a text of a
// single line break gives two. Lines break at line breaks in the text alone, not at the
// rectangle's width.
std::vector<Line> layoutLines(const Text& text, const FreeTypeFontMetrics& m) {
    std::vector<Line> lines(1);
    for (const TextRun& run : text.runs())
        for (char32_t cp : Utf8::decode(run.text)) {
            if (cp == U'\n') {
                lines.emplace_back();
                continue;
            }
            Line& l = lines.back();
            l.chars.emplace_back(cp, &run);
            l.width += m.runAdvance(cp, run);
            l.maxSize = std::max(l.maxSize, run.size);
        }
    for (Line& l : lines) {
        // A line without characters takes the label's own size, so blank lines still take up
        // height.
        if (l.maxSize <= 0.0f) l.maxSize = text.fontSize;
        l.height = m.lineHeight(l.maxSize) * text.lineSpacing;
    }
    return lines;
}

}  // namespace

// Needs a current GL context, and metrics must not be null, as its fonts are used at once. The
// atlas is built from the metrics_ member, since the parameter has been moved from; metrics_
// therefore has to be declared before atlas_.
UiRenderer::UiRenderer(ShaderLibrary& shaders, GlTextureCache& textures, std::shared_ptr<FreeTypeFontMetrics> metrics)
    : shaders_(&shaders), textures_(&textures), metrics_(std::move(metrics)),
      atlas_(std::make_unique<GlyphAtlas>(metrics_->fonts())) {
    sprites_["padlock"] = makePadlockTexture();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr GLsizei stride = sizeof(Vertex);
    auto attrib = [](GLuint loc, GLint n, size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset * sizeof(float)));
    };
    // Offsets count floats: position 2, texture coordinate 2, colour 4, local point 2, half size 2
    // and parameters 4 make the 16 floats of a Vertex. The locations are those of UI_VS, so a new
    // field changes both places.
    attrib(0, 2, 0);
    attrib(1, 2, 2);
    attrib(2, 4, 4);
    attrib(3, 2, 8);
    attrib(4, 2, 10);
    attrib(5, 4, 12);
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// A null texture removes the name, after which images using it fall back to a plain coloured
// shape. The built-in padlock can be replaced the same way.
void UiRenderer::setSprite(const std::string& name, std::shared_ptr<Texture> texture) {
    if (texture)
        sprites_[name] = std::move(texture);
    else
        sprites_.erase(name);
}

void UiRenderer::prepare(World& world, int width, int height) {
    stats_ = Stats{};
    // A minimised window may report size 0, and the shader divides by the screen size.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    realTime_ = world.time().realTime();
    atlas_->beginFrame();
    ++frame_;
    batchTexture_ = 0;
    vertices_.clear();
    batches_.clear();
    batchStart_ = 0;
    for (Canvas* c : UiSystem::of(world).canvasesInDrawOrder()) drawCanvas(world, *c, width_, height_);
    // Comes after the canvases so that the open list covers whatever they drew.
    drawOpenDropdown(world);
    // Closes the last batch; without it the quads added since the last texture change would be
    // uploaded but not drawn.
    flush();
    upload();
    // Labels gone from the screen a while give their layouts back.
    if (frame_ % LAYOUT_SWEEP_FRAMES == 0)
        for (auto it = layouts_.begin(); it != layouts_.end();)
            it = frame_ - it->second.lastFrame > LAYOUT_SWEEP_FRAMES ? layouts_.erase(it) : std::next(it);
}

// Turns blending off and depth writes back on at the end, but leaves depth testing and face
// culling disabled, so a following 3D pass must set those itself.
void UiRenderer::draw() {
    if (batches_.empty()) return;
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // The y flip and negative scales reverse a quad's winding, so culling could drop it.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses its own factors so the target's coverage stays right: 0.5 drawn over an opaque
    // pixel keeps alpha 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shaders_->ui.use();
    shaders_->ui.set("uScreen", Vec2(float(width_), float(height_)));
    shaders_->ui.set("uTex", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // A value that matches no texture in use, so the first batch binds its own.
    GLuint bound = ~GLuint(0);
    for (const Batch& b : batches_) {
        const GLuint tex = b.texture ? b.texture : atlas_->texture();
        if (tex != bound) glBindTexture(GL_TEXTURE_2D, bound = tex);
        glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
        ++stats_.batches;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Builds the map from canvas units with y up to window pixels with y down. With scale 2, no offset
// and a reference height of 600, canvas point (10, 600) lands at (20, 0) and (0, 0) at (0, 1200).
void UiRenderer::drawCanvas(World& world, Canvas& canvas, int width, int height) {
    canvas.fitToWindow(Vec2(float(width), float(height)));
    Context ctx;
    const float s = canvas.scaleFactor;
    ctx.toWindow[0][0] = s;
    ctx.toWindow[1][1] = -s;
    ctx.toWindow[2][0] = canvas.windowOffset.x;
    ctx.toWindow[2][1] = canvas.windowOffset.y + canvas.referenceResolution.y * s;
    ctx.pixelScale = s;
    // As root, the canvas object uses its rectangle as it is and ignores its own scale and
    // rotation, which fitToWindow's values stand in for.
    drawNode(world, canvas.gameObject(), canvas.rect(), ctx, true);
}

// Draws an object's components, then its children over them. r stays in unrotated canvas units,
// while scale and rotation go into ctx.toWindow. ctx is a copy, so changes reach the children but
// not the siblings.
void UiRenderer::drawNode(World& world, GameObject& o, const UiRect& parentRect, Context ctx, bool isRoot) {
    UiRect r = parentRect;
    const RectLayout* layout = o.getComponent<RectLayout>();
    if (!isRoot && layout) r = layout->computeRect(parentRect);

    // Button state and the on-screen run buttons, which also show a held key.
    const Button* button = o.getComponent<Button>();
    const VirtualButton* vb = o.getComponent<VirtualButton>();
    // A missing or inactive button counts as Normal, so it neither dims nor tints.
    Button::State state = button && button->isActiveAndEnabled() ? button->state() : Button::State::Normal;
    if (vb && vb->isActiveAndEnabled() && (vb->held() || world.input().getButton(vb->buttonName)) &&
        state != Button::State::Disabled)
        state = Button::State::Pressed;

    Vec3 scale = o.transform().localScale();
    const float rotZ = o.transform().localEulerAngles().z;
    if (state == Button::State::Pressed) scale *= PRESSED_SCALE;
    if (!isRoot && (scale != Vec3(1.0f) || std::abs(rotZ) > 1e-4f)) {
        // The pivot is a fraction of the rectangle: 0.5 in a width of 200 turns about the point
        // 100 from its left edge. Without a layout the centre serves.
        const Vec2 pivot = layout ? Vec2(r.x + r.width * layout->pivot.x, r.y + r.height * layout->pivot.y) : r.center();
        glm::mat3 rs(1.0f);
        const float a = rotZ * DEG2RAD;
        rs[0][0] = std::cos(a) * scale.x;
        rs[0][1] = std::sin(a) * scale.x;
        rs[1][0] = -std::sin(a) * scale.y;
        rs[1][1] = std::cos(a) * scale.y;
        // The rightmost factor acts first: the pivot moves to the origin, is scaled and turned
        // there, and moves back before the parent's map applies. Another order would swing the
        // object around the canvas corner.
        ctx.toWindow = ctx.toWindow * translate2(pivot) * rs * translate2(-pivot);
        // Glyph bitmaps have one size, so unequal scales are averaged geometrically: 2 by 0.5
        // gives 1.
        ctx.pixelScale *= std::sqrt(std::abs(scale.x * scale.y));
    }
    // Being part of the context, the dimming and grey reach the whole subtree; a disabled button
    // inside another is halved twice.
    if (state == Button::State::Disabled) {
        ctx.dim *= 0.5f;
        ctx.grey = true;
    }

    Color tint(1.0f, 1.0f, 1.0f, 1.0f);
    // Factors above 1 brighten; drawImage caps the result at 1.
    if (state == Button::State::Highlighted) tint = Color(1.08f, 1.08f, 1.08f, 1.0f);
    if (state == Button::State::Pressed) tint = Color(0.82f, 0.82f, 0.86f, 1.0f);
    const Graphic* target = button ? button->targetGraphic : nullptr;
    // An on-screen button becomes a circle or capsule; -1 leaves the radius to the image's own
    // shape.
    const float roundRadius = vb ? std::min(r.width, r.height) * 0.5f : -1.0f;

    const InputField* field = o.getComponent<InputField>();
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* img = dynamic_cast<const Image*>(c.get())) {
            // Without a target graphic the tint goes to the object's first Image, so further
            // images on it keep their colours.
            const bool tinted = button && (target == img || (!target && img->gameObject().getComponent<Image>() == img));
            drawImage(*img, r, ctx, tinted ? tint : COLOR_WHITE, roundRadius);
        } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
            drawText(*text, r, ctx, COLOR_WHITE, nullptr);
        } else if (auto* chart = dynamic_cast<const ChartView*>(c.get())) {
            drawChart(*chart, r, ctx);
        } else if (auto* slider = dynamic_cast<const Slider*>(c.get())) {
            // Fallback look for a slider that brings no parts of its own; otherwise its child
            // objects draw it.
            if (!slider->fillRect && !slider->handleRect && !o.getComponent<Image>()) {
                const float alpha = CanvasGroup::effectiveAlpha(o) * ctx.dim;
                const UiRect track{r.x, r.center().y - 6.0f, r.width, 12.0f};
                rect(track, ctx, Color(0.75f, 0.78f, 0.85f, alpha), 6.0f);
                UiRect fillR = track;
                fillR.width *= slider->normalizedValue();
                rect(fillR, ctx, Color(0.18f, 0.42f, 1.0f, alpha), 6.0f);
                const float k = r.height * 0.8f;
                // The knob is centred on the value, so at both ends it sticks out by half its
                // size: with a height of 40 it is 32 wide and overhangs by 16.
                const UiRect knob{r.x + r.width * slider->normalizedValue() - k * 0.5f, r.center().y - k * 0.5f, k, k};
                rect(knob, ctx, Color(1.0f, 1.0f, 1.0f, alpha), k * 0.5f);
            }
        }
    }
    // The caret shows in the first half of a one-second cycle: at 12.3 s the remainder 0.3 is
    // below 0.5 and it is drawn, at 12.7 s it is not.
    if (field && field->isActiveAndEnabled() && field->isFocused() && field->textComponent &&
        std::fmod(realTime_, CARET_BLINK * 2.0) < CARET_BLINK) {
        const Text& t = *field->textComponent;
        const GameObject& to = t.gameObject();
        // The text's rectangle is computed straight from the field's, which fits a text that is
        // the field's direct child.
        UiRect tr = r;
        if (&to != &o)
            if (const RectLayout* tl = to.getComponent<RectLayout>()) tr = tl->computeRect(r);
        Vec2 caret;
        // With a tint of alpha 0 this call draws nothing and just returns the caret point from the
        // layout, which the normal drawing of the text can share.
        drawText(t, tr, ctx, Color(1, 1, 1, 0), &caret);
        const float h = metrics_->lineHeight(t.fontSize) * 0.9f;
        Color cc = t.color;
        cc.a *= CanvasGroup::effectiveAlpha(to) * ctx.dim;
        // caret.y marks the bar's middle, hence the half height below it.
        rect(UiRect{caret.x + 1.0f, caret.y - h * 0.5f, CARET_WIDTH, h}, ctx, cc, 0.0f);
    }

    for (GameObject* child : o.children()) {
        // Skips the whole subtree, as the recursion does not go below an inactive child.
        if (!child->activeSelf()) continue;
        if (child->getComponent<Canvas>()) continue;  // drawn in its own turn
        drawNode(world, *child, r, ctx, false);
    }
}

void UiRenderer::drawImage(const Image& img, const UiRect& r0, const Context& ctx, Color tint, float roundRadius) {
    Color c = img.drawColor();
    c.r = std::min(c.r * tint.r, 1.0f);
    c.g = std::min(c.g * tint.g, 1.0f);
    c.b = std::min(c.b * tint.b, 1.0f);
    c.a *= ctx.dim;
    if (ctx.grey) {
        // Maps black to 0.3 and white to 0.9, so disabled images look washed out yet keep some
        // contrast.
        const float l = luminance(c) * 0.6f + 0.3f;
        c = Color(l, l, l, c.a);
    }
    if (c.a <= 0.0f || r0.width <= 0.0f || r0.height <= 0.0f) return;
    UiRect r = r0;
    float fill = 1.0f;
    Vec4 uv(0.0f, 0.0f, 1.0f, 1.0f);
    if (img.type == Image::Type::Filled) {
        const float f = img.fillAmount();
        if (f <= 0.0f) return;
        if (img.fillMethod == Image::FillMethod::Horizontal) {
            // The rectangle and its texture range shrink together, so a fill of 0.25 shows the
            // left quarter of the picture instead of squeezing all of it.
            r.width *= f;
            uv.z = f;
        } else if (img.fillMethod == Image::FillMethod::Vertical) {
            r.height *= f;
            uv.w = f;
        } else {
            // Other methods keep the full rectangle and let the shader cut a sector.
            fill = f;
        }
    }
    float radius = 0.0f;
    bool shadow = false;
    // These names pick a shape made by the shader. A texture registered under the same name is
    // still drawn, with the radius chosen here.
    if (img.sprite == "panel") {
        radius = CORNER_RADIUS;
        shadow = true;
    } else if (img.sprite == "button") {
        radius = CORNER_RADIUS;
    } else if (img.sprite == "circle") {
        radius = std::min(r.width, r.height) * 0.5f;
    }
    if (roundRadius >= 0.0f) radius = roundRadius;
    // The shadow goes in before the panel so the panel covers its middle. Partly filled or faint
    // panels get none, since it would show through them.
    if (shadow && fill >= 1.0f && c.a > 0.3f) {
        const float grow = SHADOW_BLUR * 0.5f;
        // Grows by 7 on each side and moves down by 6: a panel spanning 100 to 150 in y gets a
        // shadow box from 87 to 151.
        const UiRect sr{r.x - grow, r.y - SHADOW_OFFSET - grow, r.width + 2 * grow, r.height + 2 * grow};
        rect(sr, ctx, Color(0.0f, 0.0f, 0.05f, SHADOW_ALPHA * c.a), radius + grow, MODE_SHADOW, SHADOW_BLUR);
    }
    auto sprite = img.sprite.empty() ? sprites_.end() : sprites_.find(img.sprite);
    if (sprite != sprites_.end()) {
        const GLuint tex = textures_->get(sprite->second);
        if (tex) {
            if (img.preserveAspect && sprite->second->height() > 0 && r.height > 0.0f) {
                // The picture is fitted inside and centred: a 2:1 sprite in a 100 × 100 rectangle
                // becomes 100 × 50, moved up by 25.
                const float want = float(sprite->second->width()) / float(sprite->second->height());
                if (r.width / r.height > want) {
                    const float w = r.height * want;
                    r.x += (r.width - w) * 0.5f;
                    r.width = w;
                } else {
                    const float h = r.width / want;
                    r.y += (r.height - h) * 0.5f;
                    r.height = h;
                }
            }
            rect(r, ctx, c, radius, MODE_TEXTURE, 0.0f, fill, uv, tex);
            return;
        }
    }
    // Also reached when the sprite's name is not registered or its texture gives no GL name.
    rect(r, ctx, c, radius, MODE_FLAT, 0.0f, fill);
}

// Returns the label's cached glyph positions, rebuilt when something they depend on has changed.
// The key is the Text's address, so comparing the contents also covers a new label placed where an
// old one lived.
UiRenderer::TextLayout& UiRenderer::layoutOf(const Text& text, const UiRect& r, float s) {
    TextLayout& t = layouts_[&text];
    t.lastFrame = frame_;
    const int alignment = int(text.alignment);
    const std::vector<TextRun>& runs = text.runs();
    // Exact comparison is meant: an unchanged label yields the same floats again. The scale counts
    // because each glyph's pixel size is rounded from it. A new field that moves glyphs has to be
    // added here and to the assignments below.
    if (t.alignment == alignment && t.fontSize == text.fontSize && t.lineSpacing == text.lineSpacing &&
        t.scale == s && t.rect.x == r.x && t.rect.y == r.y && t.rect.width == r.width && t.rect.height == r.height &&
        t.runs == runs)
        return t;
    t.runs = runs;
    t.fontSize = text.fontSize;
    t.lineSpacing = text.lineSpacing;
    t.scale = s;
    t.alignment = alignment;
    t.rect = r;
    t.glyphs.clear();
    const std::vector<Line> lines = layoutLines(text, *metrics_);
    float total = 0.0f;
    for (const Line& l : lines) total += l.height;
    // Depends on the enum's order, row by row: a value of 5 gives column 2 and row 1, so right and
    // middle.
    const int col = alignment % 3, row = alignment / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float top = r.yMax();
    // With a height of 100 and 40 of text, the first line starts 70 above the bottom, leaving 30
    // free on both sides.
    if (row == 1) top = r.y + (r.height + total) * 0.5f;
    if (row == 2) top = r.y + total;
    FontLibrary& fonts = metrics_->fonts();
    // Declared outside the loop because the caret needs the pen's place after the last character.
    Vec2 pen(r.x, top);
    for (const Line& l : lines) {
        float x = r.x;
        if (col == 1) x = r.x + (r.width - l.width) * 0.5f;
        if (col == 2) x = r.xMax() - l.width;
        const float lh = metrics_->lineHeight(l.maxSize);
        // Extra line spacing is split above and below the text. With top 100, line height 30,
        // natural height 20 and ascender 15, the baseline is 100 - 5 - 15 = 80.
        const float baseline = top - (l.height - lh) * 0.5f - metrics_->ascender(l.maxSize);
        pen = Vec2(x, baseline);
        for (const auto& [cp, run] : l.chars) {
            const float adv = metrics_->runAdvance(cp, *run);
            // A monospace cell holds its glyph centred.
            const float inset = run->monospace ? (adv - metrics_->advance(cp, run->size, run->bold)) * 0.5f : 0.0f;
            // Spaces and control characters store no glyph but still move the pen.
            if (cp > 0x20 && cp != 0x7F) {
                const FontLibrary::Glyph g = fonts.glyphFor(cp);
                // A glyph without a font face is stored too, so drawText can show a box in its
                // place. The pixel size follows the scale, 28 units at 1.5 giving 42, and is at
                // least 1.
                LaidGlyph lg{pen.x, pen.y, inset, adv, run->color, run->size, g.face, g.index,
                             std::max(1, int(std::lround(run->size * s))), run->bold, run->italic, {}, 0};
                t.glyphs.push_back(lg);
            }
            pen.x += adv;
        }
        top -= l.height;
    }
    // Raised to a little under half the ascender, about the middle of the letters.
    t.caret = Vec2(pen.x, pen.y + metrics_->ascender(lines.back().maxSize) * 0.45f);
    return t;
}

void UiRenderer::drawText(const Text& text, const UiRect& r, const Context& ctx, Color tint, Vec2* caretOut) {
    const float alpha = CanvasGroup::effectiveAlpha(text.gameObject()) * ctx.dim * tint.a;
    // Written as a negation so that NaN counts as invisible too. A caret request goes on, because
    // the caret comes out of the layout.
    if (!(alpha > 0.0f) && !caretOut) return;
    // A label scaled down to nothing would otherwise divide by zero below.
    const float s = std::max(ctx.pixelScale, 1e-3f);
    TextLayout& t = layoutOf(text, r, s);
    if (caretOut) *caretOut = t.caret;
    if (!(alpha > 0.0f)) return;
    // While the atlas keeps its generation, glyphs use the entries stored with them and skip the
    // lookup; a new generation makes them stale.
    const uint64_t generation = atlas_->generation();
    for (LaidGlyph& lg : t.glyphs) {
        Color c = lg.color;
        c.a *= alpha;
        if (ctx.grey) {
            const float g = luminance(c) * 0.6f + 0.3f;
            c = Color(g, g, g, c.a);
        }
        if (lg.face < 0) {
            ++stats_.missingGlyphs;
            // Placeholder for a character no font has: a faint box over 70 % of the advance, with
            // 15 % left free on either side.
            const float h = lg.size * 0.7f;
            rect(UiRect{lg.penX + lg.advance * 0.15f, lg.penY, lg.advance * 0.7f, h}, ctx,
                 Color(c.r, c.g, c.b, c.a * 0.35f), 0.0f);
            continue;
        }
        if (!(c.a > 0.0f)) continue;
        // Looked up on first sight, as drawing it uncached would: the atlas holds the same glyphs.
        if (lg.entryGeneration != generation) {
            lg.entry = atlas_->get(lg.face, lg.index, lg.pixels, lg.bold, lg.italic);
            lg.entryGeneration = generation;
        }
        const GlyphAtlas::Entry& e = lg.entry;
        if (!e.valid) continue;
        // Bitmap box in canvas units around the pen (y up).
        const float x0 = lg.penX + lg.inset + float(e.left) / s, x1 = x0 + float(e.w) / s;
        const float y1 = lg.penY + float(e.top) / s, y0 = y1 - float(e.h) / s;
        // Starts at the top left, since the bitmap's first row is its top; glyphQuad pairs its
        // texture corners in the same order.
        const Vec2 corners[4] = {apply(ctx.toWindow, Vec2(x0, y1)), apply(ctx.toWindow, Vec2(x1, y1)),
                                 apply(ctx.toWindow, Vec2(x1, y0)), apply(ctx.toWindow, Vec2(x0, y0))};
        const Vec4 uv(float(e.x) / GlyphAtlas::WIDTH, float(e.y) / GlyphAtlas::HEIGHT,
                      float(e.x + e.w) / GlyphAtlas::WIDTH, float(e.y + e.h) / GlyphAtlas::HEIGHT);
        glyphQuad(corners, uv, c);
        ++stats_.glyphs;
    }
}

// Draws the expanded dropdown's list: shadow, background, then rows. It uses the canvas's own map,
// so scales and rotations of the objects between canvas and dropdown are not applied.
void UiRenderer::drawOpenDropdown(World& world) {
    Dropdown* d = UiSystem::of(world).expandedDropdown();
    if (!d || !d->isActiveAndEnabled()) return;
    Canvas* canvas = d->gameObject().getComponentInParent<Canvas>();
    if (!canvas) return;
    Context ctx;
    const float s = canvas->scaleFactor;
    ctx.toWindow[0][0] = s;
    ctx.toWindow[1][1] = -s;
    ctx.toWindow[2][0] = canvas->windowOffset.x;
    ctx.toWindow[2][1] = canvas->windowOffset.y + canvas->referenceResolution.y * s;
    ctx.pixelScale = s;
    const int n = int(d->options().size());
    if (n == 0) return;
    // Grows one box over the rows by their lowest and highest edges, so it works whether they run
    // up or down. Left edge and width come from the first row.
    UiRect all = d->optionRect(0);
    for (int i = 1; i < n; ++i) {
        const UiRect o = d->optionRect(i);
        const float y0 = std::min(all.y, o.y), y1 = std::max(all.yMax(), o.yMax());
        all.y = y0;
        all.height = y1 - y0;
    }
    const float alpha = CanvasGroup::effectiveAlpha(d->gameObject());
    // The 7 is half of SHADOW_BLUR and the 13 adds SHADOW_OFFSET, as in drawImage; changing those
    // constants means changing these numbers.
    const UiRect shadow{all.x - 7, all.y - 13, all.width + 14, all.height + 14};
    rect(shadow, ctx, Color(0, 0, 0.05f, SHADOW_ALPHA * alpha), 20.0f, MODE_SHADOW, SHADOW_BLUR);
    rect(all, ctx, Color(LIST_BACK.r, LIST_BACK.g, LIST_BACK.b, LIST_BACK.a * alpha), 12.0f);
    const float size = d->captionText ? d->captionText->fontSize : 28.0f;
    for (int i = 0; i < n; ++i) {
        const UiRect row = d->optionRect(i);
        if (i == d->hoveredOption() || i == d->value()) {
            Color h = LIST_HOVER;
            // The hovered row has the full highlight, the selected one 60 %; a row that is both
            // counts as hovered.
            h.a *= (i == d->hoveredOption() ? 1.0f : 0.6f) * alpha;
            rect(UiRect{row.x + 4, row.y + 2, row.width - 8, row.height - 4}, ctx, h, 8.0f);
        }
        Text label;
        label.setText(d->options()[size_t(i)]);
        label.richText = false;
        label.fontSize = size;
        label.color = LIST_INK;
        label.color.a *= alpha;
        label.alignment = Text::Alignment::MiddleLeft;
        // The label is not in the scene: lay it out without an object.
        const std::vector<TextRun>& runs = label.runs();
        FontLibrary& fonts = metrics_->fonts();
        float x = row.x + 24.0f;
        // Comes to centre + half the line height - ascender: for a centre at 100, line height 20
        // and ascender 15 the baseline is 95.
        const float baseline = row.center().y - metrics_->lineHeight(size) * 0.5f +
                               (metrics_->lineHeight(size) - metrics_->ascender(size));
        for (const TextRun& run : runs)
            for (char32_t cp : Utf8::decode(run.text)) {
                const float adv = metrics_->advance(cp, run.size, run.bold);
                const FontLibrary::Glyph g = fonts.glyphFor(cp);
                if (g.face >= 0 && cp > 0x20) {
                    const GlyphAtlas::Entry& e =
                        atlas_->get(g.face, g.index, std::max(1, int(std::lround(run.size * s))), run.bold, false);
                    if (e.valid) {
                        const float x0 = x + float(e.left) / s, x1 = x0 + float(e.w) / s;
                        const float y1 = baseline + float(e.top) / s, y0 = y1 - float(e.h) / s;
                        const Vec2 corners[4] = {apply(ctx.toWindow, Vec2(x0, y1)), apply(ctx.toWindow, Vec2(x1, y1)),
                                                 apply(ctx.toWindow, Vec2(x1, y0)), apply(ctx.toWindow, Vec2(x0, y0))};
                        glyphQuad(corners,
                                  Vec4(float(e.x) / GlyphAtlas::WIDTH, float(e.y) / GlyphAtlas::HEIGHT,
                                       float(e.x + e.w) / GlyphAtlas::WIDTH, float(e.y + e.h) / GlyphAtlas::HEIGHT),
                                  run.color);
                        ++stats_.glyphs;
                    }
                }
                // Outside the test, so spaces and characters without a glyph leave a gap of their
                // own width.
                x += adv;
            }
    }
}

// The layout works in coordinates relative to the chart's lower left corner, so the rectangle's
// origin is added to each primitive. Of a disabled parent's look just the dimming applies here;
// the colours are not turned grey.
void UiRenderer::drawChart(const ChartView& view, const UiRect& r, const Context& ctx) {
    const float alpha = CanvasGroup::effectiveAlpha(view.gameObject()) * ctx.dim * view.color.a;
    if (alpha <= 0.0f) return;
    const Vec2 origin(r.x, r.y);
    for (const ChartPrimitive& p : ChartLayout::layout(view.chart, r.size())) {
        Color c = p.color;
        c.a *= alpha;
        if (c.a <= 0.0f) continue;
        switch (p.kind) {
            case ChartPrimitive::Kind::Fill:
                rect(UiRect{p.rect.x + r.x, p.rect.y + r.y, p.rect.width, p.rect.height}, ctx, c, 0.0f);
                break;
            case ChartPrimitive::Kind::Line:
                // Each pair of points becomes its own capsule, whose round caps close the joints.
                // Fewer than two points draw nothing, and a translucent line looks denser where
                // caps overlap.
                for (size_t i = 1; i < p.points.size(); ++i)
                    segment(origin + p.points[i - 1], origin + p.points[i], p.width, ctx, c);
                break;
            case ChartPrimitive::Kind::Label:
                plainLabel(p.text, origin + p.anchor, p.size, p.align, ctx, c);
                break;
        }
    }
}

// Draws a line as a rotated rounded box whose radius is half its width, which turns both ends into
// half circles. The flat mode of UI_FS does the rounding, so no extra geometry is needed.
void UiRenderer::segment(Vec2 a, Vec2 b, float width, const Context& ctx, const Color& c) {
    const Vec2 d = b - a;
    const float len = glm::length(d);
    // A segment without length has no direction to divide by; the negated tests also turn away
    // NaN.
    if (!(len > 1e-6f) || !(width > 0.0f)) return;
    const Vec2 along = d / len, across(-along.y, along.x);
    const float hw = width * 0.5f, hl = len * 0.5f + hw;  // the caps reach half a width past each end
    const Vec2 mid = (a + b) * 0.5f;
    const Vec2 local[4] = {Vec2(-hl, -hw), Vec2(hl, -hw), Vec2(hl, hw), Vec2(-hl, hw)};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 w = apply(ctx.toWindow, mid + along * local[i].x + across * local[i].y);
        // The local point is given along and across the line, so the shader sees an upright box
        // however the line is turned.
        v[i] = Vertex{w.x, w.y, 0, 0, c.r, c.g, c.b, c.a, local[i].x, local[i].y, hl, hw, hw, float(MODE_FLAT), 0, 1};
    }
    if (batchTexture_ != 0) {
        flush();
        batchTexture_ = 0;
    }
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    ++stats_.quads;
}

// Draws one line of text around an anchor without runs or a cached layout, so it is measured and
// looked up again on each call. A line break in the text does not start a new line.
void UiRenderer::plainLabel(const std::string& text, Vec2 anchor, float size, int align, const Context& ctx,
                            const Color& c) {
    if (text.empty() || !(size > 0.0f)) return;
    const std::u32string cps = Utf8::decode(text);
    float width = 0.0f;
    for (char32_t cp : cps) width += metrics_->advance(cp, size, false);
    // For an anchor at 100 and a width of 80 the text starts at 100, 60 or 20 for align 0, 1 or 2.
    float x = anchor.x - (align == 1 ? width * 0.5f : align == 2 ? width : 0.0f);
    const float baseline = anchor.y - metrics_->lineHeight(size) * 0.5f +
                           (metrics_->lineHeight(size) - metrics_->ascender(size));
    const float s = std::max(ctx.pixelScale, 1e-3f);
    FontLibrary& fonts = metrics_->fonts();
    for (char32_t cp : cps) {
        const float adv = metrics_->advance(cp, size, false);
        const FontLibrary::Glyph g = fonts.glyphFor(cp);
        if (g.face >= 0 && cp > 0x20) {
            const GlyphAtlas::Entry& e = atlas_->get(g.face, g.index, std::max(1, int(std::lround(size * s))), false, false);
            if (e.valid) {
                const float x0 = x + float(e.left) / s, x1 = x0 + float(e.w) / s;
                const float y1 = baseline + float(e.top) / s, y0 = y1 - float(e.h) / s;
                const Vec2 corners[4] = {apply(ctx.toWindow, Vec2(x0, y1)), apply(ctx.toWindow, Vec2(x1, y1)),
                                         apply(ctx.toWindow, Vec2(x1, y0)), apply(ctx.toWindow, Vec2(x0, y0))};
                glyphQuad(corners,
                          Vec4(float(e.x) / GlyphAtlas::WIDTH, float(e.y) / GlyphAtlas::HEIGHT,
                               float(e.x + e.w) / GlyphAtlas::WIDTH, float(e.y + e.h) / GlyphAtlas::HEIGHT),
                          c);
                ++stats_.glyphs;
            }
        } else if (g.face < 0 && cp > 0x20) {
            // Counted like in drawText, but the character leaves a gap instead of a box.
            ++stats_.missingGlyphs;
        }
        x += adv;
    }
}

void UiRenderer::rect(const UiRect& r, const Context& ctx, const Color& c, float radius, int mode, float blur,
                      float fill, Vec4 uv, GLuint texture) {
    // Just textured quads ask for a certain texture. Flat shapes and shadows do not sample one, so
    // they join whichever batch is open and save a switch.
    if (mode == MODE_TEXTURE && texture != batchTexture_) {
        flush();
        batchTexture_ = texture;
    }
    const Vec2 half(r.width * 0.5f, r.height * 0.5f);
    // Runs from the lower left, so a sprite's first texture row ends up at the bottom, unlike
    // glyph bitmaps.
    const Vec2 corner[4] = {Vec2(r.x, r.y), Vec2(r.xMax(), r.y), Vec2(r.xMax(), r.yMax()), Vec2(r.x, r.yMax())};
    const Vec2 uvs[4] = {Vec2(uv.x, uv.y), Vec2(uv.z, uv.y), Vec2(uv.z, uv.w), Vec2(uv.x, uv.w)};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 w = apply(ctx.toWindow, corner[i]);
        // Measured before the window map, so the radius and blur stay in canvas units and turn
        // with the shape.
        const Vec2 local = corner[i] - r.center();
        v[i] = Vertex{w.x,     w.y,     uvs[i].x, uvs[i].y, c.r,          c.g,         c.b,  c.a,
                      local.x, local.y, half.x,   half.y,   radius, float(mode), blur, fill};
    }
    // Two triangles share the diagonal from corner 0 to corner 2.
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    ++stats_.quads;
}

void UiRenderer::glyphQuad(const Vec2 corners[4], const Vec4& uv, const Color& c) {
    // Glyphs sample the atlas, so a sprite's batch has to be closed first.
    if (batchTexture_ != 0) {
        flush();
        batchTexture_ = 0;
    }
    const Vec2 uvs[4] = {Vec2(uv.x, uv.y), Vec2(uv.z, uv.y), Vec2(uv.z, uv.w), Vec2(uv.x, uv.w)};
    Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = Vertex{corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, c.r, c.g, c.b, c.a, 0, 0, 1, 1,
                      0,            float(MODE_GLYPH), 0, 1};
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// Records the vertices added since the last call as one batch, and nothing if there are none. It
// must run before batchTexture_ changes, or the earlier quads would be drawn with the new texture.
void UiRenderer::flush() {
    if (vertices_.size() == batchStart_) return;
    batches_.push_back({batchTexture_, batchStart_, vertices_.size() - batchStart_});
    batchStart_ = vertices_.size();
}

void UiRenderer::upload() {
    // Runs after the layout of the whole frame, so glyphs first seen in it are in the texture
    // before draw samples them.
    atlas_->upload();
    if (vertices_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Replaces the buffer's storage each time, so its size follows the frame and the driver need
    // not wait for draws still using the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace engine
