#pragma once
#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {

/// Something the interface draws in its object's rect: the base of Image and Text.
/// Graphics are also what the pointer hits (raycastTarget).
class Graphic : public Component {
public:
    /// White, a pointer target.
    Graphic() = default;
    /// Copies colour and target flag (a component copy, see ComponentOf).
    Graphic(const Graphic&) = default;

    /// Tint, RGBA; the opacity groups above multiply into its alpha when drawn.
    Color color = COLOR_WHITE;
    /// The pointer can hit this graphic (see UiSystem); false lets it pass through.
    bool raycastTarget = true;

    /// `color` with its alpha times the alpha of every opacity group above: what to draw.
    Color drawColor() const;
};

}  // namespace engine
