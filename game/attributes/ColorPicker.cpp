/*
 * Opens one of two colour palettes and, while the pointer is held, copies the palette colour under
 * it to the selected layer of the preview racer. update calls pickAt, which casts a ray from the
 * camera, reads the texel at the hit and stores it in selectedColor and the racer's attributes.
 * selectedArticle decides which layer is painted, so it has to be set before a pick.
 * setRandomColors bypasses the palettes and recolours the seven layers at once.
 */
#include "game/attributes/ColorPicker.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/ClothingManager.h"
#include "game/attributes/PlayerAttributes.h"

namespace game {

namespace {
/// How far the pointer's ray looks for a palette, world units.
constexpr float PICK_DISTANCE = 1000.0f;
}  // namespace

void ColorPicker::setSelectedArticle(std::string_view article) { selectedArticle = std::string(article); }

void ColorPicker::openColorPicker(std::string_view s) {
    // Only the part before the first underscore counts: "skin_a" gives "skin". With no underscore,
    // find returns npos and the whole string is kept.
    const std::string_view kind = s.substr(0, s.find('_'));
    // Closing first hides both palettes, so switching from one kind to the other never leaves two
    // showing.
    if (colorPickerOpen) closeColorPicker();
    if (kind == "skin" && colorPicker_skin) colorPicker_skin->setActive(true);
    if (kind == "clothing" && colorPicker_clothing) colorPicker_clothing->setActive(true);
    colorPickerOpen = true;
}

void ColorPicker::closeColorPicker() {
    if (colorPicker_skin) colorPicker_skin->setActive(false);
    if (colorPicker_clothing) colorPicker_clothing->setActive(false);
    colorPickerOpen = false;
}

void ColorPicker::setRandomColors() {
    PlayerAttributes* att = previewRacer ? previewRacer->getComponent<PlayerAttributes>() : nullptr;
    if (!att || !att->clothingManager) return;
    const std::array<engine::Color, 7> colors = att->clothingManager->getRandomColors();
    for (size_t i = 0; i < ClothingManager::ARTICLES.size(); ++i)
        *att->colorOf(ClothingManager::ARTICLES[i]) = RGB{colors[i].r, colors[i].g, colors[i].b};
    att->setClothing(PlayerAttributes::FROM_THIS);
}

bool ColorPicker::pickAt(const engine::Vec2& screenPoint) {
    if (!camera) return false;
    const engine::Ray ray = camera->screenPointToRay(screenPoint, viewport);
    engine::RaycastHit hit;
    if (!engine::PhysicsWorld::of(world()).raycast(ray.origin, ray.direction, PICK_DISTANCE, hit)) return false;
    // The null test on the hit comes first because a palette reference may itself be null, and two
    // null pointers would compare equal.
    if (!hit.gameObject || (hit.gameObject != skinTextureObject && hit.gameObject != clothingTextureObject)) return false;
    // Only a mesh collider knows where on the texture the ray landed.
    if (!dynamic_cast<engine::MeshCollider*>(hit.collider)) return false;
    const engine::Renderer* renderer = hit.gameObject->getComponent<engine::Renderer>();
    if (!renderer || !renderer->material() || !renderer->material()->mainTexture()) return false;
    const engine::Texture& palette = *renderer->material()->mainTexture();
    // From here on the pick counts as successful, even with no racer to paint. The earlier exits
    // leave selectedColor as it was.
    selectedColor = palette.getPixelPoint(hit.textureCoord.x, hit.textureCoord.y);

    PlayerAttributes* att = previewRacer ? previewRacer->getComponent<PlayerAttributes>() : nullptr;
    if (!att) return true;
    // The racer's layers are always opaque: the texel's alpha is not taken.
    if (RGB* layer = att->colorOf(selectedArticle)) *layer = RGB{selectedColor.r, selectedColor.g, selectedColor.b};
    // Runs even when selectedArticle names no layer and no colour was changed.
    att->setClothing(PlayerAttributes::FROM_THIS);
    return true;
}

void ColorPicker::update() {
    // Tests for held, not for a fresh press, so dragging across the palette repaints the racer on
    // each update.
    if (colorPickerOpen && world().input().pointerHeld()) pickAt(world().input().pointerPosition());
}

void ColorPicker::remapReferences(const engine::CloneMap& map) {
    map.remap(camera);
    map.remap(previewRacer);
    map.remap(colorPicker_skin);
    map.remap(skinTextureObject);
    map.remap(colorPicker_clothing);
    map.remap(clothingTextureObject);
}

}  // namespace game
