/*
 * Reads a material's blend and cull settings out of its named int properties. Those ints are
 * free-form, so each typed getter checks the number before casting it and falls back to a default.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {

BlendFactor toFactor(int v, BlendFactor fallback) {
    if (v < int(BlendFactor::Zero) || v > int(BlendFactor::OneMinusSrcAlpha)) return fallback;
    return BlendFactor(v);
}

}  // namespace

Material::Material(std::string name, Shader shader) : name_(std::move(name)), shader_(std::move(shader)) {}

// The copy constructor duplicates the property maps and keywords but only the pointer to the main
// texture.
std::shared_ptr<Material> Material::instance() const { return std::make_shared<Material>(*this); }

float Material::getFloat(const std::string& name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

int Material::getInt(const std::string& name, int fallback) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? fallback : it->second;
}

CullFace Material::cull() const {
    const int v = getInt(PROP_CULL, int(CullFace::Off));
    // Only 1 and 2 pass; a stored 7 or -1 reads as Off, so both sides are drawn.
    return v == int(CullFace::Front) || v == int(CullFace::Back) ? CullFace(v) : CullFace::Off;
}

BlendFactor Material::srcBlend() const {
    return toFactor(getInt(PROP_SRC_BLEND, int(BlendFactor::One)), BlendFactor::One);
}

BlendFactor Material::dstBlend() const {
    return toFactor(getInt(PROP_DST_BLEND, int(BlendFactor::Zero)), BlendFactor::Zero);
}

}  // namespace engine
