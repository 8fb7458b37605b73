/*
 * Replaces skinned draw items by plain ones whose vertices were already transformed on the CPU.
 * pose() walks the draw list, picks the near or far mesh and hands each item to posed(), which
 * keeps a vertex array and buffer per key and calls write() only when the bones differ from those
 * of the stored pose. The frame counter that pose() advances is the clock by which collect()
 * measures age.
 */
#include "engine/render/gl/GlSkinCache.h"

#include <algorithm>

#include "engine/render/Mesh.h"
#include "engine/render/gl/DrawList.h"

namespace engine {

namespace {
// Counted in calls of pose(): an entry last posed in call 10 is kept at call 130 and freed by a
// collect() after call 131.
constexpr uint64_t KEEP_FRAMES = 120;  ///< a renderer unseen this long has its buffer freed
// In floats, 3 + 3 + 2. The attribute offsets in posed() and the out[] indices in write() depend
// on this layout.
constexpr size_t STRIDE = 8;           ///< position, normal, texture coordinate
}  // namespace

GlSkinCache::~GlSkinCache() {
    for (auto& [id, e] : entries_) release(e);
}

// Drops the element buffer's name without deleting it, as it belongs to the mesh's upload. Zeroed
// names and sizes make a later posed() build the entry anew.
void GlSkinCache::release(Entry& e) {
    if (e.gpu.vao) glDeleteVertexArrays(1, &e.gpu.vao);
    if (e.gpu.vbo) glDeleteBuffers(1, &e.gpu.vbo);
    e.gpu = GlMesh{};
    e.bytes = 0;
    e.posedWith.clear();
}

void GlSkinCache::pose(DrawList& list, const std::vector<Frustum>& views, const std::vector<uint32_t>& masks,
                       const Vec3* viewer) {
    ++frame_;
    auto inSomeView = [&](const DrawList::Item& item) {
        if (!item.cullable || views.empty()) return true;
        // A sphere of radius 1 is tested as one of radius 13, so that casters just outside the
        // view stay posed.
        for (size_t v = 0; v < views.size(); ++v)
            if ((v >= masks.size() || (masks[v] & item.layerMask)) &&
                views[v].sphereVisible(item.centre, item.radius + SHADOW_REACH))
                return true;
        return false;
    };
    for (DrawList::Item& item : list.items) {
        if (!item.skin || !item.source || !item.mesh) continue;
        if (!inSomeView(item)) continue;
        // Source and mesh change together: vertices come from the one and indices from the other,
        // so a mixed pair would index the wrong vertices.
        if (item.farMesh && viewer && glm::length(item.centre - *viewer) > item.farDistance) {
            item.source = item.farSource;
            item.mesh = item.farMesh;
        }
        const Mat4* bones = list.bonesOf(item);
        // The stored pointer stays good while later items add entries, because an unordered_map
        // doesn't move its elements when it grows. It ends when collect() erases the entry.
        item.mesh = posed(entries_[item.order], item.source, *item.mesh, bones, item.boneCount);
        if (item.shadowSource)
            item.shadowMesh = posed(entries_[item.order | SHADOW_FORM], item.shadowSource, *item.shadowMesh, bones,
                                    item.boneCount);
        // The posed vertices are in world space already; keeping the old matrix would transform
        // them twice.
        item.model = Mat4(1.0f);
        item.normalMatrix = glm::mat3(1.0f);
        // With no skin left, a second pose() of the same list passes over this item.
        item.skin = nullptr;
        item.boneOffset = -1;
        item.boneCount = 0;
    }
}

const GlMesh* GlSkinCache::posed(Entry& e, const std::shared_ptr<const Mesh>& source, const GlMesh& upload,
                                 const Mat4* bones, int boneCount) {
    const Mesh& m = *source;
    // Comparing owners catches a switch between near and far mesh, which share an entry. Clearing
    // posedWith then forces a rewrite even if the bones stood still.
    if (e.source.lock() != source || e.normals.size() != m.positions.size()) {
        e.source = source;
        e.posedWith.clear();
        e.normals = m.normalsOrComputed();
    }
    if (!e.gpu.vao) {
        glGenVertexArrays(1, &e.gpu.vao);
        glGenBuffers(1, &e.gpu.vbo);
    }
    // Runs on first use and whenever the mesh brings another element buffer. Attribute pointers
    // remember the array buffer bound at this moment, so the vertex buffer must be bound before
    // them.
    if (e.gpu.ibo != upload.ibo) {
        // The element buffer is part of the vertex array's state.
        e.gpu.ibo = upload.ibo;
        glBindVertexArray(e.gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ibo);
        const GLsizei bytes = GLsizei(STRIDE * sizeof(float));
        for (GLuint loc = 0; loc < 3; ++loc) {
            const size_t offset[] = {0, 3, 6};
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, loc == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, bytes,
                                  reinterpret_cast<const void*>(offset[loc] * sizeof(float)));
        }
        // Unbound so that a later element buffer binding elsewhere doesn't change this vertex
        // array.
        glBindVertexArray(0);
    }
    // Bones that stand as they stood (a crowd posed at a lower rate, a racer at rest)
    // keep the buffer as it is.
    const size_t count = size_t(boneCount);
    // The count is compared first, so std::equal reads no more than `count` matrices from `bones`.
    const bool same = e.bytes > 0 && e.posedWith.size() == count &&
                      std::equal(e.posedWith.begin(), e.posedWith.end(), bones);
    if (!same) {
        write(m, e, bones, boneCount);
        e.posedWith.assign(bones, bones + count);
    }
    e.gpu.indexCount = upload.indexCount;
    e.gpu.centre = upload.centre;
    e.gpu.radius = upload.radius;
    e.lastFrame = frame_;
    return &e.gpu;
}

// Without a weight set for each vertex the whole mesh follows bones[0], so `bones` must hold at
// least one matrix.
void GlSkinCache::write(const Mesh& m, Entry& e, const Mat4* bones, int boneCount) {
    const size_t n = m.positions.size();
    const bool weighted = m.boneWeights.size() == n && boneCount > 0;
    scratch_.resize(n * STRIDE);
    for (size_t v = 0; v < n; ++v) {
        // Bone matrices are affine: their weighted sum, applied once, gives the weighted sum
        // of what each makes of the vertex, at a fraction of the multiplications.
        Vec3 c0(0.0f), c1(0.0f), c2(0.0f), c3(0.0f);
        auto add = [&](const Mat4& b, float weight) {
            c0 += weight * Vec3(b[0]);
            c1 += weight * Vec3(b[1]);
            c2 += weight * Vec3(b[2]);
            c3 += weight * Vec3(b[3]);
        };
        if (weighted) {
            const BoneWeight& w = m.boneWeights[v];
            // Indices are clamped to the bones present: with 20 bones, index 25 uses bone 19.
            // Weights are used as stored and should add up to 1.
            for (int k = 0; k < 4; ++k)
                if (w.weight[k] != 0.0f) add(bones[std::clamp(w.index[k], 0, boneCount - 1)], w.weight[k]);
        } else {
            add(bones[0], 1.0f);
        }
        const Vec3& p = m.positions[v];
        const Vec3& nn = e.normals[v];
        const Vec3 pos = c0 * p.x + c1 * p.y + c2 * p.z + c3;
        // Leaves out c3, since a direction must not shift with the bone's translation.
        const Vec3 nor = c0 * nn.x + c1 * nn.y + c2 * nn.z;
        float* out = &scratch_[v * STRIDE];
        out[0] = pos.x;
        out[1] = pos.y;
        out[2] = pos.z;
        out[3] = nor.x;
        out[4] = nor.y;
        out[5] = nor.z;
        out[6] = v < m.uvs.size() ? m.uvs[v].x : 0.0f;
        out[7] = v < m.uvs.size() ? m.uvs[v].y : 0.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    const size_t bytes = scratch_.size() * sizeof(float);
    if (bytes != e.bytes) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), scratch_.data(), GL_STREAM_DRAW);
        e.bytes = bytes;
    } else {
        // Same storage every frame: new storage each time costs fresh pages from the system.
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), scratch_.data());
    }
}

void GlSkinCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastFrame > KEEP_FRAMES) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
