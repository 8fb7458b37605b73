/*
 * Turns a layer name into that layer's mesh or material list, and draws random outfits and colour
 * schemes as arrays indexed by layer. Name lookups go through articleIndex, whose result picks the
 * list in a switch; an unknown name becomes a null list and in the end a null mesh or material.
 * Each random getter comes as a pair: one takes the generator from the world and hands it to the
 * other, which does the drawing. The mesh and material draws depend on the list sizes at the time
 * of the call, so the lists must be filled first.
 */
#include "game/attributes/ClothingManager.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/World.h"

namespace game {

namespace {

// Accepts a null list, so the result of a failed name lookup can be passed straight in.
template <class List>
typename List::value_type entry(const List* list, int index) {
    if (!list || index < 0 || index >= int(list->size())) return nullptr;
    return (*list)[size_t(index)];
}

/// Index of a list's last entry; 0 for an empty list.
int lastOf(size_t count) { return std::max(int(count) - 1, 0); }

}  // namespace

int ClothingManager::articleIndex(std::string_view article) {
    for (size_t i = 0; i < ARTICLES.size(); ++i)
        if (article == ARTICLES[i]) return int(i);
    // No layer constant is negative, so this value falls to the default branch of both list
    // switches.
    return -1;
}

const ClothingManager::MeshList* ClothingManager::meshList(std::string_view article) const {
    // The cast selects the non-const overload, which keeps the switch in one place; without it
    // this call would recurse without end.
    return const_cast<ClothingManager*>(this)->meshList(article);
}

const ClothingManager::MaterialList* ClothingManager::materialList(std::string_view article) const {
    return const_cast<ClothingManager*>(this)->materialList(article);
}

ClothingManager::MeshList* ClothingManager::meshList(std::string_view article) {
    switch (articleIndex(article)) {
        case DUMMY: return &dummyMeshes;
        case TOP: return &topMeshes;
        case BOTTOMS: return &bottomsMeshes;
        case SHOES: return &shoesMeshes;
        case SOCKS: return &socksMeshes;
        case HEADBAND: return &headbandMeshes;
        case SLEEVE: return &sleeveMeshes;
        default: return nullptr;
    }
}

ClothingManager::MaterialList* ClothingManager::materialList(std::string_view article) {
    switch (articleIndex(article)) {
        case DUMMY: return &dummyMaterials;
        case TOP: return &topMaterials;
        case BOTTOMS: return &bottomsMaterials;
        case SHOES: return &shoesMaterials;
        case SOCKS: return &socksMaterials;
        case HEADBAND: return &headbandMaterials;
        case SLEEVE: return &sleeveMaterials;
        default: return nullptr;
    }
}

std::shared_ptr<engine::Mesh> ClothingManager::getMesh(std::string_view article, int index) const {
    return entry(meshList(article), index);
}

std::shared_ptr<engine::Material> ClothingManager::getMaterial(std::string_view article, int index) const {
    return entry(materialList(article), index);
}

std::array<int, 7> ClothingManager::getRandomMeshNumbers() { return getRandomMeshNumbers(world().random()); }

std::array<int, 7> ClothingManager::getRandomMeshNumbers(engine::Random& rng) const {
    std::array<int, 7> n{};
    n[DUMMY] = rng.range(0, int(dummyMeshes.size()));
    const bool longStyle = rng.range(0, 4) == 3;
    n[TOP] = longStyle ? LONG_STYLE : SHORT_STYLE;
    n[BOTTOMS] = longStyle ? LONG_STYLE : SHORT_STYLE;
    n[SHOES] = rng.range(0, int(shoesMeshes.size()));

    const int socksLast = lastOf(socksMeshes.size());
    // The range's upper bound is exclusive, so the second draw leaves out the last entry. With
    // five meshes socksLast is 4: index 4 comes up half the time, and 0 to 3 share the other half
    // at one in eight each.
    n[SOCKS] = rng.range(0, 2) == 0 ? socksLast : rng.range(0, socksLast);

    const int headbandLast = lastOf(headbandMeshes.size());
    n[HEADBAND] = rng.range(0, 4) == 3 ? rng.range(0, headbandLast) : headbandLast;

    // Long sleeves leave no room for an arm sleeve.
    const int sleeveLast = lastOf(sleeveMeshes.size());
    // The long style takes no number from rng here, so what the generator yields next depends on
    // the style drawn.
    if (longStyle)
        n[SLEEVE] = sleeveLast;
    else
        n[SLEEVE] = rng.range(0, 7) == 6 ? rng.range(0, sleeveLast) : sleeveLast;
    return n;
}

std::array<int, 7> ClothingManager::getRandomMaterialNumbers() { return getRandomMaterialNumbers(world().random()); }

std::array<int, 7> ClothingManager::getRandomMaterialNumbers(engine::Random& rng) const {
    std::array<int, 7> n{};
    // The list pointer needs no null check, because each name in ARTICLES has its own case in
    // materialList.
    for (size_t i = 0; i < ARTICLES.size(); ++i) n[i] = rng.range(0, int(materialList(ARTICLES[i])->size()));
    return n;
}

std::array<engine::Color, 7> ClothingManager::getRandomColors() { return getRandomColors(world().random()); }

std::array<engine::Color, 7> ClothingManager::getRandomColors(engine::Random& rng) {
    const engine::Color black = engine::COLOR_BLACK;
    const engine::Color white = engine::COLOR_WHITE;
    std::array<engine::Color, 7> c{};
    // Skin: a narrow band of warm hues; darker tones are the more saturated ones.
    const float skinHue = rng.range(0.35f, 0.37f) - 0.3f;
    // One offset drives both values in opposite directions: q = 0.3 gives saturation 0.9 and
    // brightness 0.3, q = -0.3 gives 0.3 and 0.9.
    const float q = rng.range(-0.4f, 0.4f);
    c[DUMMY] = engine::Color::fromHSV(skinHue, 0.6f + q, 0.6f - q);
    c[TOP] = engine::Color::fromHSV(rng.range(0.0f, 1.0f), 1.0f, 1.0f);
    const engine::Color bottomsChoice[3] = {c[TOP], black, white};
    c[BOTTOMS] = bottomsChoice[rng.range(0, 3)];
    // Each choice list copies colours already drawn, so the order of these steps matters. When the
    // bottoms took the top's colour, two of the three entries here are equal and the shoes match
    // the top two times in three.
    const engine::Color shoesChoice[3] = {c[TOP], c[BOTTOMS], white};
    c[SHOES] = shoesChoice[rng.range(0, 3)];
    const engine::Color socksChoice[2] = {c[SHOES], white};
    c[SOCKS] = socksChoice[rng.range(0, 2)];
    const engine::Color headbandChoice[3] = {c[TOP], c[BOTTOMS], white};
    c[HEADBAND] = headbandChoice[rng.range(0, 3)];
    const engine::Color sleeveChoice[2] = {white, c[TOP]};
    c[SLEEVE] = sleeveChoice[rng.range(0, 2)];
    return c;
}

}  // namespace game
