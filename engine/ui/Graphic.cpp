/*
 * Multiplies group opacity into a copy, leaving the stored colour unchanged.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

Color Graphic::drawColor() const {
    Color c = color;
    c.a *= CanvasGroup::effectiveAlpha(gameObject());
    return c;
}

}  // namespace engine
