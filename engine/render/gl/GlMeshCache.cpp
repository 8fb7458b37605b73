/*
 * Turns meshes into interleaved vertex buffers and filtered index buffers, keyed by the mesh's
 * address. get compares an entry with the mesh's current arrays and uploads again when they
 * differ, so drawing code can call it freely. upload also derives the bounding sphere and, for
 * large unskinned meshes, the separately cullable runs. collect frees entries whose mesh has died,
 * which ends the life of the pointers get returned for them.
 */
#include "engine/render/gl/GlMeshCache.h"

#include <algorithm>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

GlMeshCache::~GlMeshCache() {
    for (auto& [key, e] : entries_) release(e.gpu);
}

void GlMeshCache::release(GlMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    // The reset also clears the names, so releasing a fresh or already released entry deletes
    // nothing.
    g = GlMesh{};
}

const GlMesh* GlMeshCache::get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->positions.empty() || mesh->indices.size() < 3) return nullptr;
    Entry& e = entries_[mesh.get()];
    // The weak owner catches a new mesh allocated at a dead one's address, which would otherwise
    // be drawn with the old upload. A new entry has no owner and so counts as stale too. Values
    // edited in place go unnoticed, because storage and sizes stay the same.
    const bool stale = e.owner.lock() != mesh || e.positions != mesh->positions.data() ||
                       e.indices != mesh->indices.data() || e.vertexCount != mesh->positions.size() ||
                       e.indexCount != mesh->indices.size();
    if (stale) {
        release(e.gpu);
        e.owner = mesh;
        e.positions = mesh->positions.data();
        e.indices = mesh->indices.data();
        e.vertexCount = mesh->positions.size();
        e.indexCount = mesh->indices.size();
        upload(*mesh, e);
    }
    // Map elements keep their address when the table grows, so the pointer holds until collect
    // erases the entry; a later upload changes what it points at.
    return &e.gpu;
}

void GlMeshCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            release(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlMeshCache::upload(const Mesh& m, Entry& e) {
    const size_t n = m.positions.size();
    const std::vector<Vec3> normals = m.normalsOrComputed();
    const bool skinned = m.boneWeights.size() == n && !m.bindPoses.empty();
    const size_t stride = 8;
    // Starting from zeros gives vertices beyond the end of a shorter uvs array the coordinate (0,
    // 0).
    std::vector<float> data(n * stride, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        float* v = &data[i * stride];
        v[0] = m.positions[i].x;
        v[1] = m.positions[i].y;
        v[2] = m.positions[i].z;
        v[3] = normals[i].x;
        v[4] = normals[i].y;
        v[5] = normals[i].z;
        if (i < m.uvs.size()) {
            v[6] = m.uvs[i].x;
            v[7] = m.uvs[i].y;
        }
    }
    // Indices past the vertex array would read out of bounds: drop their triangles. So are
    // triangles with two corners that always stand together (same place, and for a skinned
    // mesh the same bones and weights): they cover no pixel in any pose, yet every one
    // costs a software rasteriser its vertex and set-up work in every pass.
    const bool weighted = m.boneWeights.size() == n;
    auto together = [&](uint32_t a, uint32_t b) {
        if (a == b) return true;
        if (m.positions[a] != m.positions[b]) return false;
        if (!weighted) return true;
        const BoneWeight &wa = m.boneWeights[a], &wb = m.boneWeights[b];
        return std::equal(wa.index, wa.index + 4, wb.index) && std::equal(wa.weight, wa.weight + 4, wb.weight);
    };
    std::vector<uint32_t> idx;
    idx.reserve(m.indices.size());
    // One or two leftover indices at the end form no triangle and are ignored.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        if (together(a, b) || together(b, c) || together(a, c)) continue;
        idx.insert(idx.end(), {a, b, c});
    }

    Vec3 lo, hi;
    m.bounds(lo, hi);
    e.gpu.centre = (lo + hi) * 0.5f;
    // Half the box diagonal reaches its corners: a 2 by 2 by 1 box has diagonal 3 and radius 1.5.
    e.gpu.radius = glm::length(hi - lo) * 0.5f;
    e.gpu.halfExtent = (hi - lo) * 0.5f;
    e.gpu.skinned = skinned;
    e.gpu.indexCount = GLsizei(idx.size());
    e.gpu.parts.clear();
    // A big track piece mostly lies outside the view, yet every triangle of a draw costs a
    // software rasteriser its vertex and set-up work: cut it into runs that cull on their own.
    constexpr size_t PART_TRIANGLES = 32, SPLIT_FROM = 256;
    // Skinned meshes stay whole because spheres taken from the bind pose need not enclose the
    // posed triangles. The count is taken after dropping triangles.
    if (!skinned && idx.size() / 3 >= SPLIT_FROM) {
        for (size_t first = 0; first < idx.size(); first += PART_TRIANGLES * 3) {
            // The last run may be shorter: 300 triangles make nine runs of 32 and one of 12, which
            // starts at index 864.
            const size_t count = std::min(PART_TRIANGLES * 3, idx.size() - first);
            Vec3 plo(m.positions[idx[first]]), phi = plo;
            for (size_t k = first; k < first + count; ++k) {
                plo = glm::min(plo, m.positions[idx[k]]);
                phi = glm::max(phi, m.positions[idx[k]]);
            }
            e.gpu.parts.push_back({GLsizei(first), GLsizei(count), (plo + phi) * 0.5f, glm::length(phi - plo) * 0.5f});
        }
    }

    glGenVertexArrays(1, &e.gpu.vao);
    glBindVertexArray(e.gpu.vao);
    glGenBuffers(1, &e.gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &e.gpu.ibo);
    // The vertex array records this binding, so it has to be bound already and stay bound until
    // the end.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    const GLsizei bytes = GLsizei(stride * sizeof(float));
    auto attrib = [&](GLuint loc, GLint count, size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, count, GL_FLOAT, GL_FALSE, bytes,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
    };
    // Locations 0, 1 and 2 are position, normal and texture coordinate, at bytes 0, 12 and 24 of a
    // 32-byte vertex; the vertex shader's inputs have to agree.
    attrib(0, 3, 0);
    attrib(1, 3, 3);
    attrib(2, 2, 6);
    glBindVertexArray(0);
}

}  // namespace engine
