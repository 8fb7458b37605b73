#pragma once
#include <memory>
#include <string>
#include <vector>


namespace engine {
class GameObject;
class Material;
struct Mesh;
class World;
}  // namespace engine

namespace game {

/// Merges many small meshes that each follow their own object (a crowd's bodies and arms)
/// into a few skinned meshes, each piece bound to its object as a bone, so the renderer
/// draws a handful of batches instead of one draw per piece while the objects still move
/// the pieces. Every piece shares one material.
class SkinnedBatch {
public:
    /// Bones per batch: within what one skinned draw can take.
    static constexpr int MAX_BONES = 48;

    /// Adds `mesh` (in `bone`'s space) following `bone`, with `far` (may be null: `mesh`)
    /// as its lighter form for the batches' far meshes; a null bone or mesh is ignored.
    void add(engine::GameObject* bone, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Mesh> far = nullptr);
    /// Number of pieces added.
    size_t size() const { return pieces_.size(); }

    /// Creates the batches as children of `parent` named `name`, binding every piece where
    /// its bone stands now, in the order added, at most `maxBones` (1..MAX_BONES) bones a
    /// batch. `margin` (world units) widens each batch's bounding sphere for how far the
    /// bones move from there. With `farDistance` > 0 and some piece's far form, each batch
    /// also gets a far mesh of the pieces' far forms on the same bones, drawn beyond that
    /// distance (world units) from the camera. Returns the batch objects; the pieces are kept.
    std::vector<engine::GameObject*> build(engine::World& world, engine::GameObject* parent, const std::string& name,
                                           std::shared_ptr<engine::Material> material, float margin,
                                           int maxBones = MAX_BONES, float farDistance = 0.0f) const;

private:
    struct Piece {
        engine::GameObject* bone;
        std::shared_ptr<engine::Mesh> mesh;
        std::shared_ptr<engine::Mesh> far;  ///< may be null: mesh stands in
    };
    std::vector<Piece> pieces_;
};

}  // namespace game
