#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/Frustum.h"
#include "engine/render/gl/GlMeshCache.h"

namespace engine {

class DrawList;
struct Mesh;

/// Poses skinned meshes on the CPU, once per frame, into world-space vertex buffers that
/// every pass of the frame (shadow, each camera) draws with the plain surface shader. A
/// software rasteriser runs vertex shaders lane by lane and gathers bone matrices per
/// lane, which costs many times what one pass over the vertices here costs, and the
/// posed copy is shared by all passes. Needs the GL context of the first call.
class GlSkinCache {
public:
    GlSkinCache() = default;
    GlSkinCache(const GlSkinCache&) = delete;
    GlSkinCache& operator=(const GlSkinCache&) = delete;
    ~GlSkinCache();

    /// A skinned item this far (world units) outside every view is still posed: it may
    /// throw a shadow into one.
    static constexpr float SHADOW_REACH = 12.0f;

    /// Poses every skinned item of `list` that has bone matrices and turns it into a plain
    /// item drawn from its posed buffer (identity model and normal matrices). Items with
    /// bounds outside every frustum of `views` (widened by SHADOW_REACH) are left unposed,
    /// and passes skip them; with no views every item is posed.
    /// `masks[i]` is the culling mask of view i (every layer when missing). Items whose
    /// bounds' centre lies further than their far distance from `viewer` (when given) are
    /// posed from their lighter mesh. Items with a shadow mesh also have it posed, into a
    /// buffer of its own that takes the place of their `shadowMesh`.
    void pose(DrawList& list, const std::vector<Frustum>& views = {}, const std::vector<uint32_t>& masks = {},
              const Vec3* viewer = nullptr);
    /// Frees the buffers of renderers not posed in the last few frames.
    void collect();
    /// Number of posed buffers held.
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        GlMesh gpu;                 ///< own vao and vbo; ibo borrowed from the mesh cache
        std::weak_ptr<const Mesh> source;
        std::vector<Vec3> normals;  ///< the source's normals, or computed ones when it has none
        size_t bytes = 0;           ///< size of the vertex buffer's storage
        std::vector<Mat4> posedWith;  ///< the bone matrices of the buffer's pose
        uint64_t lastFrame = 0;
    };
    /// Key bit of an item's shadow form in entries_, beside its shown form under its id alone.
    static constexpr uint64_t SHADOW_FORM = uint64_t(1) << 63;
    static void release(Entry& e);
    /// `e`'s buffer posed from `source` (uploaded as `upload`, whose element buffer it
    /// borrows) by `boneCount` matrices `bones`; rewritten only when they moved.
    const GlMesh* posed(Entry& e, const std::shared_ptr<const Mesh>& source, const GlMesh& upload, const Mat4* bones,
                        int boneCount);
    void write(const Mesh& m, Entry& e, const Mat4* bones, int boneCount);

    std::unordered_map<uint64_t, Entry> entries_;  ///< by renderer id
    std::vector<float> scratch_;
    uint64_t frame_ = 0;
};

}  // namespace engine
