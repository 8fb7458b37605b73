/*
 * Edits the mesh numbers or body proportions held by the preview racer's PlayerAttributes, then
 * has setClothing apply the numbers. awake must run first: until it has found att, the editing
 * methods return without doing anything. Changes to the body also put the preview back in position
 * through pa.
 */
#include "game/attributes/ClothingPicker.h"

#include "engine/scene/GameObject.h"
#include "game/attributes/ClothingManager.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/attributes/PreviewRacerAnimation.h"

namespace game {

void ClothingPicker::awake() {
    if (!previewRacer) return;
    att = previewRacer->getComponent<PlayerAttributes>();
    clothingManager = att ? att->clothingManager : nullptr;
}

void ClothingPicker::cycleMesh(std::string_view article) {
    if (!att) return;
    const int layer = ClothingManager::articleIndex(article);
    if (layer == ClothingManager::DUMMY) {
        att->setBodyProportions(PlayerAttributes::RANDOM);
        previewResetPos();
    } else if (layer > ClothingManager::DUMMY && clothingManager) {
        // An unknown name gives layer -1 and skips this branch, so the list is never null here.
        const int count = int(clothingManager->meshList(article)->size());
        int& number = *att->meshNumberOf(article);
        // With three meshes the number runs 0, 1, 2, 0. An empty list or a number already past the
        // end also gives 0.
        number = number + 1 >= count ? 0 : number + 1;
    }
    att->setClothing(PlayerAttributes::FROM_THIS);
}

void ClothingPicker::setRandomClothing() {
    if (!att || !clothingManager) return;
    const std::array<int, 7> numbers = clothingManager->getRandomMeshNumbers();
    for (size_t i = 0; i < ClothingManager::ARTICLES.size(); ++i) *att->meshNumberOf(ClothingManager::ARTICLES[i]) = numbers[i];
    att->setClothing(PlayerAttributes::FROM_THIS);
}

void ClothingPicker::setRandomBodyProportions() {
    if (!att) return;
    att->setBodyProportions(PlayerAttributes::RANDOM);
    // New legs, new height: the preview stands on its platform again.
    previewResetPos();
}

void ClothingPicker::previewResetPos() {
    if (pa) pa->resetPos();
}

void ClothingPicker::previewLand() {}

void ClothingPicker::remapReferences(const engine::CloneMap& map) {
    map.remap(previewRacer);
    map.remap(att);
    map.remap(pa);
    // Bound by reference so that remap changes the pointers stored in the vector, not copies of
    // them.
    for (engine::GameObject*& b : buttons) map.remap(b);
}

}  // namespace game
