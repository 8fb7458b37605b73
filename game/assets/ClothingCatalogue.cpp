/*
 * Stocks a ClothingManager with the meshes and materials a racer can wear. The meshes come from
 * RacerModel, made for the skeleton of the renderer passed in; the materials come from the local
 * helpers, which add generated pattern textures only when the world is drawn. A material is chosen
 * by its position in its list, so the order of the entries is part of the contract.
 */
#include "game/assets/ClothingCatalogue.h"

#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "game/assets/PatternTextures.h"
#include "game/assets/RacerModel.h"
#include "game/attributes/ClothingManager.h"

namespace game {

namespace {

using MaterialList = ClothingManager::MaterialList;

// Makes a new material on each call, so no two choices share one. A null `pattern` is passed on as
// the main texture and stands for a plain look.
std::shared_ptr<engine::Material> material(const std::string& name, std::shared_ptr<engine::Texture> pattern) {
    auto m = std::make_shared<engine::Material>(name);
    m->setMainTexture(std::move(pattern));
    // Every layer is closed or lipped and turns its faces outwards: the inside never shows.
    m->setInt(engine::Material::PROP_CULL, int(engine::CullFace::Back));
    return m;
}

/// A pattern only a drawn world can show: a world nothing draws gets the material without
/// it (same names, same order, so every choice index means what it does when drawn).
template <class Make>
std::shared_ptr<engine::Texture> pattern(bool drawn, Make make) {
    // `make` runs only for a drawn world, so an undrawn one never spends time generating textures.
    return drawn ? make() : nullptr;
}

/// Plain first: the default look and any racer without a material choice wear it.
MaterialList garment(const std::string& layer, bool drawn) {
    // The layer name prefixes materials and textures alike: "Top" gives the material "Top Striped"
    // with the texture "Top Stripes". The lambdas may capture `layer` by reference because
    // pattern() calls them before it returns.
    return {
        material(layer + " Plain", nullptr),
        material(layer + " Striped", pattern(drawn, [&] { return PatternTextures::stripes(layer + " Stripes", 6, 0.6f); })),
        material(layer + " Side Stripes",
                 pattern(drawn, [&] { return PatternTextures::sideStripes(layer + " Side Stripes", 0.08f, 0.3f); })),
        material(layer + " Two Tone",
                 pattern(drawn, [&] { return PatternTextures::twoTone(layer + " Two Tone", 0.45f, 0.55f); })),
    };
}

}  // namespace

void ClothingCatalogue::fill(ClothingManager& c, const engine::SkinnedMeshRenderer& layer) {
    // One skeleton feeds all seven mesh lists, so the layers of an outfit are made for the same
    // bones.
    const RacerModel::Skeleton s = RacerModel::skeletonOf(layer);
    // Taken from ARTICLES, not from the lists below: a new article there also needs its meshes and
    // materials filled here.
    c.numberOfArticles = int(ClothingManager::ARTICLES.size());
    c.dummyMeshes = RacerModel::dummyMeshes(s);
    c.topMeshes = RacerModel::topMeshes(s);
    c.bottomsMeshes = RacerModel::bottomsMeshes(s);
    c.shoesMeshes = RacerModel::shoesMeshes(s);
    c.socksMeshes = RacerModel::socksMeshes(s);
    c.headbandMeshes = RacerModel::headbandMeshes(s);
    c.sleeveMeshes = RacerModel::sleeveMeshes(s);

    // Read once per fill: a world that starts being drawn later keeps the untextured materials
    // until fill runs again.
    const bool drawn = layer.world().isDrawn();
    c.dummyMaterials = {material("Skin", nullptr),
                        material("Skin Shaded", pattern(drawn, [] { return PatternTextures::gradient("Skin Shade", 0.86f); }))};
    c.topMaterials = garment("Top", drawn);
    // garment() has already filled indices 0 to 3, so the dots become choice 4 and the fade choice
    // 5. Add new choices at the end, or existing indices will point to other looks.
    c.topMaterials.push_back(material("Top Dots", pattern(drawn, [] { return PatternTextures::dots("Top Dots", 8, 0.55f); })));
    c.topMaterials.push_back(
        material("Top Fade", pattern(drawn, [] { return PatternTextures::gradient("Top Fade", 0.45f); })));
    c.bottomsMaterials = garment("Bottoms", drawn);
    c.shoesMaterials = {
        material("Shoes Plain", nullptr),
        material("Shoes Dark Sole", pattern(drawn, [] { return PatternTextures::sole("Shoes Sole", 0.14f, 0.2f); })),
        material("Shoes Side Stripes",
                 pattern(drawn, [] { return PatternTextures::sideStripes("Shoes Side Stripes", 0.1f, 0.35f); }))};
    c.socksMaterials = {
        material("Socks Plain", nullptr),
        material("Socks Hooped", pattern(drawn, [] { return PatternTextures::stripes("Socks Hoops", 3, 0.5f); }))};
    c.headbandMaterials = {
        material("Headband Plain", nullptr),
        material("Headband Striped", pattern(drawn, [] { return PatternTextures::stripes("Headband Stripes", 1, 0.55f); }))};
    c.sleeveMaterials = {
        material("Sleeve Plain", nullptr),
        material("Sleeve Striped", pattern(drawn, [] { return PatternTextures::stripes("Sleeve Stripes", 5, 0.55f); })),
        material("Sleeve Fade", pattern(drawn, [] { return PatternTextures::gradient("Sleeve Fade", 0.5f); }))};

    // None of the materials above is given this shader; it is only stored on the manager.
    c.shader_renderOnTop = engine::Shader(RENDER_ON_TOP_SHADER, engine::Shader::RENDER_QUEUE_OVERLAY, true);
}

}  // namespace game
