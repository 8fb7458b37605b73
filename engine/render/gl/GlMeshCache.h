#pragma once
#include <epoxy/gl.h>

#include <cstddef>
#include <memory>
#include <vector>
#include <unordered_map>

#include "engine/core/Math.h"

namespace engine {

struct Mesh;

/// A mesh uploaded to the GPU: one vertex array with positions, normals and texture
/// coordinates in the mesh's own space (skinned meshes in their bind pose), and its index buffer.
struct GlMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;  ///< a multiple of 3
    bool skinned = false;    ///< the source mesh has bone weights and bind poses
    Vec3 centre{0.0f};       ///< bounding sphere in the mesh's own space, about its bounds' centre
    float radius = 0.0f;     ///< >= 0
    Vec3 halfExtent{0.0f};   ///< half the bounds' size along each axis of the mesh's own space
    /// A run of whole triangles of the element buffer with its bounding sphere (mesh space).
    struct Part {
        GLsizei first = 0, count = 0;  ///< indices; multiples of 3
        Vec3 centre{0.0f};
        float radius = 0.0f;
    };
    /// Large unskinned meshes: consecutive runs covering the element buffer in order, so a
    /// pass can leave out the runs outside its view and still draw the rest in the same
    /// order. Empty for meshes drawn whole.
    std::vector<Part> parts;
};

/// Uploads meshes on first use and keeps them while their Mesh lives. A mesh is taken
/// as unchanged while its vertex and index arrays keep their size and storage; replace
/// the shared_ptr (or resize an array) to have it uploaded again. Needs the GL context
/// that was current at the first call for every later call.
class GlMeshCache {
public:
    GlMeshCache() = default;
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;
    ~GlMeshCache();

    /// The uploaded form of `mesh`, or nullptr for a null or empty mesh.
    const GlMesh* get(const std::shared_ptr<Mesh>& mesh);
    /// Frees the uploads of meshes that no longer exist.
    void collect();
    /// Number of meshes held on the GPU.
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Mesh> owner;
        const void* positions = nullptr;  ///< storage of the arrays when uploaded
        const void* indices = nullptr;
        size_t vertexCount = 0;
        size_t indexCount = 0;
        GlMesh gpu;
    };
    static void upload(const Mesh& m, Entry& e);
    static void release(GlMesh& g);
    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace engine
