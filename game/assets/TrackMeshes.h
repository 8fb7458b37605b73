#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace game {

class MeshBuilder;

/// The athletics track as flat meshes on the ground plane, laid out by TrackGeometry: the
/// running surface, the white lane lines, the start and finish markings, the lane numbers,
/// the kerb and the infield. World units (half a metre each); the surface lies at y = 0,
/// markings just above it so they never flicker against it.
class TrackMeshes {
public:
    /// Surface inside lane 1's inner line (the kerb's width) and beyond lane 8's outer line.
    static constexpr float INNER_MARGIN = 0.6f;
    static constexpr float OUTER_MARGIN = 2.0f;
    /// Width of a painted line (5 cm) and its height above the surface.
    static constexpr float LINE_WIDTH = 0.1f;
    static constexpr float PAINT_HEIGHT = 0.012f;
    /// The finishing straight runs on south of curve 2 this far, for the 100 m start.
    static constexpr float EXTENSION = 48.0f;
    /// Height of a painted lane number.
    static constexpr float NUMBER_HEIGHT = 1.8f;

    /// The running surface: both straights, both curves and the straight's extension; u runs
    /// across it (0 at the inner edge, 1 at the outer), v along it, one unit per 4 world units.
    static std::shared_ptr<engine::Mesh> surface();
    /// The nine lane lines round the whole track and along the extension.
    static std::shared_ptr<engine::Mesh> laneLines();
    /// The finish line and every event's start line in every lane.
    static std::shared_ptr<engine::Mesh> markings();
    /// Lane numbers behind the 60 m and 100 m starts, past the finish line and behind each
    /// lane's 200 m and 400 m start, readable by a runner arriving at them: one quad each,
    /// its uv on that digit of numberGlyphs (drawn cut out).
    static std::shared_ptr<engine::Mesh> laneNumbers();
    /// The ten digits' 5 × 7 glyphs side by side, white with the paint in alpha (1 painted,
    /// 0 bare), each cell GLYPH_TEXELS square with a bare margin round every glyph.
    static std::shared_ptr<engine::Texture> numberGlyphs();
    /// Texels along a glyph cell's side in numberGlyphs.
    static constexpr int GLYPH_TEXELS = 8;
    /// Adds digit `d` (0 to 9) as one quad at `at`, its top along `forward`, `height` tall,
    /// mapped onto that digit's glyph in numberGlyphs.
    static void digitQuad(MeshBuilder& b, int d, const engine::Vec3& at, const engine::Vec3& forward, float height);
    /// The raised kerb along the inner edge.
    static std::shared_ptr<engine::Mesh> kerb();
    /// The infield inside the kerb; uv = ground position / 20.
    static std::shared_ptr<engine::Mesh> infield();
    /// Adds digit `d` (0 to 9) lying flat at `at`, its top pointing along `forward`, `height` tall.
    static void digit(MeshBuilder& b, int d, const engine::Vec3& at, const engine::Vec3& forward, float height);
    /// Points round the track at `radius` from the curve centres, anticlockwise from the
    /// south end of the finishing straight; `curveSegments` per curve. With `distances`,
    /// the distance from the first point to each.
    static std::vector<engine::Vec3> loop(float radius, int curveSegments, std::vector<float>* distances = nullptr);
};

}  // namespace game
