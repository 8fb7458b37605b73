#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/core/Math.h"

namespace engine {

class World;

/// Smooths motion on displays that refresh faster than the logic runs: it keeps every
/// object's local pose at the last two logic frames and, for drawing only, poses the world
/// part of the way from the earlier to the later one, then puts the later poses back bit
/// for bit, so the simulation never sees the drawn poses.
class FrameInterpolator {
public:
    /// A local move longer than this (world units) in one logic frame is a jump (a racer
    /// placed in its lane, a camera cut) and is drawn at once rather than swept through.
    static constexpr float JUMP_DISTANCE = 4.0f;

    /// Records every object's local pose as the logic frame just left it; the previous
    /// record becomes the earlier frame. Call after each logic frame.
    void capture(const World& world);
    /// Poses every object recorded in both frames at `alpha` in [0, 1] between them (0: the
    /// earlier frame, 1: the later). Objects without two records, or that jumped, keep
    /// their pose. Call restore before the next logic frame.
    void apply(World& world, float alpha);
    /// Puts back the poses of the later frame exactly.
    void restore(World& world);
    /// Forgets both records (after a pause or a scene change).
    void clear();
    /// Number of objects in the later record.
    size_t size() const { return later_.size(); }

private:
    struct Pose {
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
    };
    std::unordered_map<uint64_t, Pose> earlier_, later_;  ///< by object id
    bool applied_ = false;
};

}  // namespace engine
