/*
 * Clamps the fill fraction; NaN, which fails f == f, skips clamp01.
 */
#include "engine/ui/Image.h"

#include "engine/core/Math.h"

namespace engine {

void Image::setFillAmount(float f) { fillAmount_ = f == f ? clamp01(f) : 0.0f; }

}  // namespace engine
