#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/render/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

/// Which faces a surface leaves out, as stored in the "_Cull" int property. A face is a
/// front face when its corners run counter-clockwise on screen.
enum class CullFace {
    Off = 0,    ///< both sides drawn
    Front = 1,  ///< front faces left out
    Back = 2,   ///< back faces left out: for closed shapes, whose back faces never show
};

/// Blend factors as stored in the "_SrcBlend" and "_DstBlend" int properties.
enum class BlendFactor {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

/// How a surface is drawn: a shader, a colour, a main texture, named float and int
/// properties, enabled keywords and a render queue. Plain data shared through
/// std::shared_ptr by every renderer that uses it: changing it changes all of them, so
/// per-object looks take their own copy with instance(). Textures stay shared by copies.
class Material {
public:
    /// Property and keyword names the renderer reads for blending.
    static constexpr const char* PROP_MODE = "_Mode";  ///< float: 0 opaque, 1 cut-out, 2 fade, 3 transparent
    static constexpr const char* PROP_SRC_BLEND = "_SrcBlend";  ///< int: a BlendFactor
    static constexpr const char* PROP_DST_BLEND = "_DstBlend";  ///< int: a BlendFactor
    static constexpr const char* PROP_ZWRITE = "_ZWrite";       ///< int: 1 writes depth, 0 does not
    static constexpr const char* PROP_CULL = "_Cull";           ///< int: a CullFace
    static constexpr const char* KEYWORD_ALPHATEST_ON = "_ALPHATEST_ON";
    static constexpr const char* KEYWORD_ALPHABLEND_ON = "_ALPHABLEND_ON";
    static constexpr const char* KEYWORD_ALPHAPREMULTIPLY_ON = "_ALPHAPREMULTIPLY_ON";

    /// A white material named `name` drawn with `shader`, at the shader's render queue.
    explicit Material(std::string name = std::string(), Shader shader = Shader());

    /// A fresh copy of every value; changes to it never reach this material, nor back.
    std::shared_ptr<Material> instance() const;

    /// The asset name, for logs and look-ups.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// The main colour, multiplied with the main texture.
    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }

    /// The shader and its name.
    const Shader& shader() const { return shader_; }
    const std::string& shaderName() const { return shader_.name(); }
    /// Changes the shader; colour, properties, keywords and an explicitly set queue stay.
    void setShader(Shader shader) { shader_ = std::move(shader); }

    /// The main texture; null draws the colour alone.
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture> t) { mainTexture_ = std::move(t); }

    /// Named float properties; a missing one reads as `fallback`.
    float getFloat(const std::string& name, float fallback = 0.0f) const;
    void setFloat(const std::string& name, float value) { floats_[name] = value; }
    bool hasFloat(const std::string& name) const { return floats_.count(name) > 0; }
    const std::map<std::string, float>& floats() const { return floats_; }
    /// Named int properties; a missing one reads as `fallback`.
    int getInt(const std::string& name, int fallback = 0) const;
    void setInt(const std::string& name, int value) { ints_[name] = value; }
    bool hasInt(const std::string& name) const { return ints_.count(name) > 0; }
    const std::map<std::string, int>& ints() const { return ints_; }

    /// Shader keywords: variants the renderer switches on by name.
    void enableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
    void disableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
    bool isKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) > 0; }
    const std::set<std::string>& keywords() const { return keywords_; }

    /// Draw order: lower first. The explicitly set queue, else the shader's.
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_.renderQueue(); }
    /// Sets the queue; a negative value follows the shader's again.
    void setRenderQueue(int queue) { renderQueue_ = queue < 0 ? -1 : queue; }
    /// True when the queue was set explicitly rather than taken from the shader.
    bool hasCustomRenderQueue() const { return renderQueue_ >= 0; }

    /// Blending as the properties say: One/Zero (no blending) when unset.
    BlendFactor srcBlend() const;
    BlendFactor dstBlend() const;
    /// Blending changes the colour behind (anything but One, Zero).
    bool blends() const { return srcBlend() != BlendFactor::One || dstBlend() != BlendFactor::Zero; }
    /// Depth writes as "_ZWrite" says; on when unset.
    bool zWrite() const { return getInt(PROP_ZWRITE, 1) != 0; }
    /// The faces left out as "_Cull" says; Off (two-sided) when unset or unknown.
    CullFace cull() const;

private:
    std::string name_;
    Shader shader_;
    Color color_ = COLOR_WHITE;
    std::shared_ptr<Texture> mainTexture_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::set<std::string> keywords_;
    int renderQueue_ = -1;  ///< -1: follow the shader; else >= 0
};

}  // namespace engine
