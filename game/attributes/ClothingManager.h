#pragma once
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Shader.h"
#include "engine/scene/Component.h"

namespace engine {
struct Mesh;
class Material;
class Random;
}  // namespace engine

namespace game {

/// The catalogue of everything a racer can wear: per clothing layer a list of meshes and a
/// list of materials, the rules that draw a random outfit and a random colour scheme, and
/// the shader that draws a racer over everything. One per scene; racers point at it.
///
/// Mesh-list conventions the random outfit relies on: top and bottoms hold their short
/// version at index 0 and their long version at index 1; the last entry of the socks,
/// headband and sleeve lists is the one a random outfit picks most often.
class ClothingManager : public engine::ComponentOf<ClothingManager> {
public:
    /// Layer (article) names in catalogue order; random arrays use this order.
    static constexpr std::array<const char*, 7> ARTICLES = {"dummy", "top", "bottoms", "shoes",
                                                          "socks", "headband", "sleeve"};
    /// Positions of the layers in ARTICLES.
    static constexpr int DUMMY = 0, TOP = 1, BOTTOMS = 2, SHOES = 3, SOCKS = 4, HEADBAND = 5, SLEEVE = 6;
    /// Index of the short and of the long version in the top and bottoms lists.
    static constexpr int SHORT_STYLE = 0, LONG_STYLE = 1;

    using MeshList = std::vector<std::shared_ptr<engine::Mesh>>;
    using MaterialList = std::vector<std::shared_ptr<engine::Material>>;

    /// Size of the random number arrays: the number of layers.
    int numberOfArticles = 7;

    /// Mesh list of each layer (scene); entries may be meshes without triangles ("none").
    MeshList dummyMeshes;
    MeshList topMeshes;
    MeshList bottomsMeshes;
    MeshList shoesMeshes;
    MeshList socksMeshes;
    MeshList headbandMeshes;
    MeshList sleeveMeshes;

    /// Material list of each layer (scene); racers wear copies, never these.
    MaterialList dummyMaterials;
    MaterialList topMaterials;
    MaterialList bottomsMaterials;
    MaterialList shoesMaterials;
    MaterialList socksMaterials;
    MaterialList headbandMaterials;
    MaterialList sleeveMaterials;

    /// Draws over everything, whatever is in front (scene).
    engine::Shader shader_renderOnTop;

    /// Position of `article` in ARTICLES; -1 for any other name.
    static int articleIndex(std::string_view article);

    /// Entry `index` of the layer's mesh list; null for an unknown layer or an index outside the list.
    std::shared_ptr<engine::Mesh> getMesh(std::string_view article, int index) const;
    /// Entry `index` of the layer's material list; null for an unknown layer or an index outside the list.
    std::shared_ptr<engine::Material> getMaterial(std::string_view article, int index) const;
    /// The layer's lists; null for an unknown layer.
    const MeshList* meshList(std::string_view article) const;
    const MaterialList* materialList(std::string_view article) const;
    MeshList* meshList(std::string_view article);
    MaterialList* materialList(std::string_view article);

    /// A random outfit: one mesh index per layer in catalogue order. One outfit in four is in
    /// the long style (long top and bottoms, always the last sleeve); socks, headband and
    /// sleeve favour their last mesh. Draws from the world's random source.
    std::array<int, 7> getRandomMeshNumbers();
    /// The same from `rng`.
    std::array<int, 7> getRandomMeshNumbers(engine::Random& rng) const;
    /// One uniformly drawn material index per layer, in catalogue order.
    std::array<int, 7> getRandomMaterialNumbers();
    std::array<int, 7> getRandomMaterialNumbers(engine::Random& rng) const;
    /// A colour scheme, one opaque colour per layer in catalogue order: a warm skin tone, a
    /// vivid top, and the other layers each one of a few choices among the top colour, the
    /// colours already drawn, black and white.
    std::array<engine::Color, 7> getRandomColors();
    static std::array<engine::Color, 7> getRandomColors(engine::Random& rng);
};

}  // namespace game
