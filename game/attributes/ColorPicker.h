#pragma once
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

/// The colour part of the character creator. The user picks the layer to colour, opens the
/// skin or the clothing palette (a textured object in the scene) and, while the pointer is
/// held on it, the palette colour under the pointer becomes that layer's colour on the
/// preview racer, whose look is applied again at once. A button draws a whole colour scheme.
class ColorPicker : public engine::ComponentOf<ColorPicker> {
public:
    /// The camera the pointer is cast through (scene).
    engine::Camera* camera = nullptr;
    /// The character creator's preview racer (scene).
    engine::GameObject* previewRacer = nullptr;
    /// The skin picker panel and the object showing the skin palette (scene).
    engine::GameObject* colorPicker_skin = nullptr;
    engine::GameObject* skinTextureObject = nullptr;
    /// The clothing picker panel and the object showing the clothing palette (scene).
    engine::GameObject* colorPicker_clothing = nullptr;
    engine::GameObject* clothingTextureObject = nullptr;
    /// The last colour picked (alpha as read; never used on the racer).
    engine::Color selectedColor = engine::COLOR_WHITE;
    /// A palette is open.
    bool colorPickerOpen = false;
    /// The layer being coloured: "dummy", "headband", "top", "sleeve", "bottoms", "shoes",
    /// "socks", or empty before one is chosen.
    std::string selectedArticle;
    /// Size of the screen the pointer position is measured in, pixels (the interface canvas).
    engine::Vec2 viewport{1920.0f, 1080.0f};

    /// selectedArticle = `article`.
    void setSelectedArticle(std::string_view article);
    /// `s` is kind "_" number (only the kind counts): "skin" shows the skin panel, "clothing"
    /// the clothing panel; an open palette is closed first. Marks the picker open.
    void openColorPicker(std::string_view s);
    /// Hides both panels; the picker is closed.
    void closeColorPicker();
    /// Seven colours from the preview's catalogue become its layers' colours, applied.
    void setRandomColors();
    /// One pick at `screenPoint` (pixels of `viewport`, y down): when the ray through it hits
    /// one of the two palette objects through its mesh collider and the object's material has
    /// a main texture, the texel at the hit's texture coordinates becomes selectedColor and the
    /// selected layer's colour; the preview's clothing is applied again. Returns whether a
    /// palette was hit.
    bool pickAt(const engine::Vec2& screenPoint);
    /// While open and the primary pointer button is held, picks at the pointer.
    void update() override;

    /// Points the reference fields of a copy at the copied objects.
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
