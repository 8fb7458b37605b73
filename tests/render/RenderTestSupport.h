#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace engine {
class Camera;
class GameObject;
class GlRenderer;
class Material;
class World;
}  // namespace engine

namespace rendertest {

/// An RGBA8 picture, rows from the top, with the few measures the tests compare.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    /// The pixel at column x, row y (from the top), channels in [0, 1].
    engine::Color at(int x, int y) const;
    /// The mean colour of the rectangle given as fractions of the picture (x0, y0 from the top-left).
    engine::Color mean(float x0, float y0, float x1, float y1) const;
    /// Standard deviation of the brightness over the picture, in [0, 1]: 0 is a flat picture.
    float contrast() const;
    /// Share of pixels within `tolerance` (per channel, 0..1) of `c`.
    float share(const engine::Color& c, float tolerance) const;
};

/// The process's off-screen renderer, or nullptr (the caller skips) without OpenGL.
engine::GlRenderer* renderer();
/// Draws `world` at the given size with the off-screen renderer; saved as NAME.png under
/// $SPRINT_RENDER_DUMP when that is set, to look at.
Picture draw(engine::World& world, int width, int height, const std::string& name);
/// A lit material of one colour.
std::shared_ptr<engine::Material> flatMaterial(const engine::Color& c, const std::string& name = "Test");
/// A box of `size` at `position` with `material`.
engine::GameObject* box(engine::World& world, const engine::Vec3& position, const engine::Vec3& size,
                        std::shared_ptr<engine::Material> material, const std::string& name = "Box");
/// A flat square of 2 × `half` on the ground plane (y = 0), centred at `centre`.
engine::GameObject* groundPlane(engine::World& world, const engine::Vec3& centre, float half,
                                std::shared_ptr<engine::Material> material, const std::string& name = "Plane");
/// A main camera at `position` looking at `target`, clearing to `clear`.
engine::GameObject* mainCamera(engine::World& world, const engine::Vec3& position, const engine::Vec3& target,
                               const engine::Color& clear);
/// A directional light travelling along `direction`, with shadows.
engine::GameObject* sun(engine::World& world, const engine::Vec3& direction, float intensity = 1.0f);
/// The pixel of `p` where `camera` shows world point `w` (the camera's aspect as drawn).
engine::Color atWorld(const Picture& p, const engine::Camera& camera, const engine::Vec3& w);
/// Channels within `tolerance` of each other (alpha ignored).
bool near(const engine::Color& a, const engine::Color& b, float tolerance);

}  // namespace rendertest
