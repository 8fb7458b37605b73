#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Color.h"

namespace engine {
class Texture;
}

namespace game {

/// Small greyscale pattern textures for clothing and scenery. Clothing materials multiply
/// them with the racer's layer colour, so white shows the colour itself and grey a darker
/// shade of it. Coordinates follow the racer meshes: u once round a limb or the body from
/// the back (0.25 the right side, 0.5 the front), v along it from its lower end.
class PatternTextures {
public:
    /// Side of the square clothing patterns, pixels.
    static constexpr int SIZE = 64;

    /// A SIZE × SIZE texture whose pixel at (u, v) (pixel centres) is `shade(u, v)`.
    static std::shared_ptr<engine::Texture> make(const std::string& name,
                                                 const std::function<engine::Color(float u, float v)>& shade,
                                                 int width = SIZE, int height = SIZE);
    /// `count` horizontal bands along v, alternating white and `dark` grey.
    static std::shared_ptr<engine::Texture> stripes(const std::string& name, int count, float dark);
    /// A band of `width` (in u) down each side, at u = 0.25 and 0.75, of `dark` grey.
    static std::shared_ptr<engine::Texture> sideStripes(const std::string& name, float width, float dark);
    /// White above v = `split`, `dark` grey below.
    static std::shared_ptr<engine::Texture> twoTone(const std::string& name, float split, float dark);
    /// From `dark` grey at v = 0 to white at v = 1.
    static std::shared_ptr<engine::Texture> gradient(const std::string& name, float dark);
    /// White with `dark` grey dots on a grid of `cells` per side.
    static std::shared_ptr<engine::Texture> dots(const std::string& name, int cells, float dark);
    /// White with a `dark` band where u is within `width` of 0 or 1 (the underside of a foot).
    static std::shared_ptr<engine::Texture> sole(const std::string& name, float width, float dark);
    /// Near-white grain of fixed pseudo-random speckles between `low` and 1 (surfaces such as
    /// the track and the grass); the same for every run.
    static std::shared_ptr<engine::Texture> grain(const std::string& name, float low, int size = SIZE);
};

}  // namespace game
