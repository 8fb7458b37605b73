/*
 * Filters a light's settings before storing them and reads its direction from the transform.
 */
#include "engine/render/Light.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace engine {

void Light::setIntensity(float i) { intensity_ = i > 0.0f ? i : 0.0f; }

void Light::setRange(float r) {
    // NaN fails this comparison too, so the old range stays.
    if (r > 0.0f) range_ = r;
}

void Light::setSpotAngle(float degrees) {
    if (!std::isnan(degrees)) spotAngle_ = clampf(degrees, 1.0f, 179.0f);
}

Vec3 Light::direction() const { return transform().forward(); }

}  // namespace engine
