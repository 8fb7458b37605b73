// The racer model's layer meshes: well formed, bound to the template's skeleton, sized like
// a runner, and following the bones that carry them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LooksTestWorld.h"
#include "engine/render/Mesh.h"
#include "game/assets/RacerModel.h"

using engine::Vec3;
using game::ClothingManager;
using game::RacerModel;
using sprint_test::LooksTestWorld;

namespace {

/// Which bones of the template's skeleton carry any weight of `mesh`.
std::set<std::string> bonesUsed(const engine::Mesh& mesh, const engine::SkinnedMeshRenderer& smr) {
    std::set<std::string> names;
    for (const engine::BoneWeight& w : mesh.boneWeights)
        for (int k = 0; k < 4; ++k)
            if (w.weight[k] > 0.0f) names.insert(smr.bones[size_t(w.index[k])]->name());
    return names;
}

}  // namespace

TEST(RacerModel, EveryCatalogueMeshIsWellFormedAndBoundToTheSkeleton) {
    LooksTestWorld w;
    const size_t bones = w.att->smr_dummy->bones.size();
    for (const char* article : ClothingManager::ARTICLES) {
        for (const auto& mesh : *w.catalogue->meshList(article)) {
            SCOPED_TRACE(mesh->name);
            ASSERT_EQ(mesh->bindPoses.size(), bones);
            ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
            ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
            ASSERT_EQ(mesh->boneWeights.size(), mesh->positions.size());
            ASSERT_EQ(mesh->indices.size() % 3, 0u);
            for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->positions.size());
            for (const engine::BoneWeight& bw : mesh->boneWeights) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    ASSERT_GE(bw.index[k], 0);
                    ASSERT_LT(size_t(bw.index[k]), bones);
                    sum += bw.weight[k];
                }
                ASSERT_NEAR(sum, 1.0f, 1e-5f);
            }
            for (const Vec3& n : mesh->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
        }
    }
}

TEST(RacerModel, AtRestTheSkinSitsWhereItWasModelledAndStandsLikeARunner) {
    LooksTestWorld w;
    w.att->setClothing(game::PlayerAttributes::DEFAULT);
    engine::SkinnedMeshRenderer& body = *w.att->smr_dummy;
    const std::vector<Vec3> skinned = body.skinnedPositions();
    ASSERT_EQ(skinned.size(), body.sharedMesh->positions.size());
    for (size_t i = 0; i < skinned.size(); ++i) ASSERT_NEAR(glm::length(skinned[i] - body.sharedMesh->positions[i]), 0.0f, 1e-4f);

    // Stood upright (the set pose leans forward): soles on the ground, about 1.8 m tall.
    w.att->torso->parent()->parent()->transform().setLocalEulerAngles(Vec3(360.0f - game::RacerTemplate::SPINE_PITCH, 0, 0));
    float lo = 1e9f, hi = -1e9f;
    for (const Vec3& p : body.skinnedPositions()) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    EXPECT_NEAR(lo, 0.0f, 0.05f) << "soles at the racer's origin";
    EXPECT_GT(hi - lo, 3.4f);
    EXPECT_LT(hi - lo, 3.9f);
}

TEST(RacerModel, PartsFollowTheirBones) {
    LooksTestWorld w;
    w.att->setClothing(game::PlayerAttributes::DEFAULT);
    engine::SkinnedMeshRenderer& shoes = *w.att->smr_shoes;
    const std::vector<Vec3> before = shoes.skinnedPositions();
    // Swing the right thigh forward: the right shoe moves forward and up, the left stays.
    w.att->thighRight->transform().setLocalEulerAngles(Vec3(300.0f, 0.0f, 0.0f));
    const std::vector<Vec3> after = shoes.skinnedPositions();
    float rightMoved = 0.0f, leftMoved = 0.0f;
    for (size_t i = 0; i < before.size(); ++i) {
        const float d = glm::length(after[i] - before[i]);
        if (before[i].x > 0.0f) rightMoved = std::max(rightMoved, d);
        else leftMoved = std::max(leftMoved, d);
    }
    EXPECT_GT(rightMoved, 1.0f);
    EXPECT_LT(leftMoved, 1e-5f);
}

TEST(RacerModel, LongClothesReachTheLowerLimbsAndShortOnesDoNot) {
    LooksTestWorld w;
    const engine::SkinnedMeshRenderer& smr = *w.att->smr_dummy;
    const auto topShort = bonesUsed(*w.catalogue->topMeshes[ClothingManager::SHORT_STYLE], smr);
    const auto topLong = bonesUsed(*w.catalogue->topMeshes[ClothingManager::LONG_STYLE], smr);
    EXPECT_FALSE(topShort.count("lowerArmRight"));
    EXPECT_TRUE(topLong.count("lowerArmRight") && topLong.count("lowerArmLeft"));
    const auto bottomsShort = bonesUsed(*w.catalogue->bottomsMeshes[ClothingManager::SHORT_STYLE], smr);
    const auto bottomsLong = bonesUsed(*w.catalogue->bottomsMeshes[ClothingManager::LONG_STYLE], smr);
    EXPECT_FALSE(bottomsShort.count("shinRight"));
    EXPECT_TRUE(bottomsLong.count("shinRight") && bottomsLong.count("shinLeft"));

    // The arm sleeves are one-sided; the favoured last entries are the bare ones.
    const auto left = bonesUsed(*w.catalogue->sleeveMeshes[0], smr);
    const auto right = bonesUsed(*w.catalogue->sleeveMeshes[1], smr);
    EXPECT_TRUE(left.count("upperArmLeft") && !left.count("upperArmRight"));
    EXPECT_TRUE(right.count("upperArmRight") && !right.count("upperArmLeft"));
    for (const char* article : {"socks", "headband", "sleeve"}) {
        SCOPED_TRACE(article);
        EXPECT_EQ(w.catalogue->meshList(article)->back()->triangleCount(), 0u);
    }
}

TEST(RacerModel, TheSkeletonIsReadByBoneName) {
    LooksTestWorld w;
    const RacerModel::Skeleton s = RacerModel::skeletonOf(*w.att->smr_top);
    EXPECT_TRUE(s.complete());
    EXPECT_EQ(w.att->smr_top->bones[size_t(s.head)], w.att->head);
    EXPECT_EQ(w.att->smr_top->bones[size_t(s.footLeft)], w.att->footLeft);
    EXPECT_NEAR(s.neckInTorso.y, w.att->neck->transform().localPosition().y, 1e-5f);
    EXPECT_NEAR(s.kneeInThigh.y, w.att->shinRight->transform().localPosition().y, 1e-5f);
}

// The racer's materials leave back faces out, which is only right while every face of every
// layer turns its front outwards: corners counter-clockwise seen from outside, which in the
// game's left-handed space makes the edges' cross product point against the outward normal.
// Checked as the racer is drawn: skinned, in a stride of either lead leg, with drawn body
// proportions and outfits, in every catalogue mesh; and each layer's material culls.
TEST(RacerModel, EveryFaceOfEveryLayerTurnsOutwardsInAnyPoseAndBuild) {
    for (int leadLeg : {0, 1})
        for (uint64_t seed : {3u, 5u, 17u}) {
            LooksTestWorld w(seed);
            game::PlayerAttributes& a = *w.att;
            a.leadLeg = leadLeg;
            if (seed != 5u) a.setBodyProportions(game::PlayerAttributes::RANDOM);
            a.setClothing(seed == 5u ? game::PlayerAttributes::DEFAULT : game::PlayerAttributes::RANDOM);
            // The lead leg forward and bent, the other back, the arms swung against them.
            engine::GameObject* front = leadLeg == 1 ? a.thighRight : a.thighLeft;
            engine::GameObject* back = leadLeg == 1 ? a.thighLeft : a.thighRight;
            const bool right = leadLeg == 1;
            auto turn = [](engine::GameObject* bone, float pitch) {
                bone->transform().setLocalEulerAngles(Vec3(pitch, 0.0f, 0.0f));
            };
            turn(front, 330.0f);
            turn(back, 20.0f);
            turn(right ? a.shinRight : a.shinLeft, 30.0f);
            turn(right ? a.upperArmLeft : a.upperArmRight, 330.0f);
            turn(right ? a.lowerArmLeft : a.lowerArmRight, 320.0f);
            for (const char* article : ClothingManager::ARTICLES) {
                engine::SkinnedMeshRenderer& posed = *a.rendererOf(article);
                ASSERT_TRUE(posed.material()) << article;
                EXPECT_EQ(posed.material()->cull(), engine::CullFace::Back) << article << " is drawn two-sided";
                for (const auto& mesh : *w.catalogue->meshList(article)) {
                    SCOPED_TRACE(mesh->name + " lead leg " + std::to_string(leadLeg) + " seed " + std::to_string(seed));
                    posed.sharedMesh = mesh;
                    const std::vector<engine::Mat4> bones = posed.boneMatrices();
                    const std::vector<Vec3> p = posed.skinnedPositions();
                    std::vector<Vec3> n(p.size());
                    for (size_t v = 0; v < p.size(); ++v) {
                        glm::mat3 m(0.0f);
                        const engine::BoneWeight& bw = mesh->boneWeights[v];
                        for (int k = 0; k < 4; ++k) m += bw.weight[k] * glm::mat3(bones[size_t(bw.index[k])]);
                        n[v] = glm::normalize(glm::transpose(glm::inverse(m)) * mesh->normals[v]);
                    }
                    int inward = 0, degenerate = 0;
                    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
                        const uint32_t i0 = mesh->indices[t], i1 = mesh->indices[t + 1], i2 = mesh->indices[t + 2];
                        const Vec3 bind = glm::cross(mesh->positions[i1] - mesh->positions[i0],
                                                     mesh->positions[i2] - mesh->positions[i0]);
                        if (glm::length(bind) < 1e-7f) {
                            ++degenerate;
                            continue;
                        }
                        const Vec3 face = glm::cross(p[i1] - p[i0], p[i2] - p[i0]);
                        inward += glm::dot(face, n[i0] + n[i1] + n[i2]) >= 0.0f;
                    }
                    EXPECT_EQ(degenerate, 0) << "faces without area";
                    EXPECT_EQ(inward, 0) << "of " << mesh->triangleCount() << " faces look inwards";
                }
            }
        }
}

namespace {

/// Distance along the ray from `o` in unit direction `d` to triangle a, b, c (either side),
/// or a negative value when the ray misses it. Edges count as hits.
float rayHit(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 e1 = b - a, e2 = c - a, p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    if (std::fabs(det) < 1e-12f) return -1.0f;
    const float inv = 1.0f / det;
    const Vec3 s = o - a;
    const float u = glm::dot(s, p) * inv;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    constexpr float EDGE = 1e-4f;
    if (u < -EDGE || v < -EDGE || u + v > 1.0f + EDGE) return -1.0f;
    return glm::dot(e2, q) * inv;
}

}  // namespace

// The body's skin leaves out the torso the clothes always cover. That is only right while
// every top with every bottoms closes the torso off: from points on the torso's axis between
// the crotch and where the skin starts, every ray meets the top, the bottoms or the skin, so
// nothing behind the missing skin can show, and meets one of them that casts shadows, so
// light cannot pass through the racer's shadow there either. Checked skinned, in a stride of
// either lead leg, with drawn body proportions, for every top and bottoms of the catalogue.
TEST(RacerModel, EveryTopWithEveryBottomsClosesOffTheTorsoTheSkinLeavesOut) {
    std::vector<Vec3> dirs;  // spread evenly over the sphere, none along an axis
    constexpr int DIRS = 96;
    for (int i = 0; i < DIRS; ++i) {
        const float y = 1.0f - 2.0f * (float(i) + 0.5f) / float(DIRS), r = std::sqrt(1.0f - y * y);
        const float phi = float(i) * 2.39996323f + 0.1f;
        dirs.emplace_back(r * std::cos(phi), y, r * std::sin(phi));
    }
    for (int leadLeg : {0, 1})
        for (uint64_t seed : {3u, 5u}) {
            LooksTestWorld w(seed);
            game::PlayerAttributes& a = *w.att;
            a.leadLeg = leadLeg;
            if (seed != 5u) a.setBodyProportions(game::PlayerAttributes::RANDOM);
            a.setClothing(game::PlayerAttributes::DEFAULT);
            engine::GameObject* front = leadLeg == 1 ? a.thighRight : a.thighLeft;
            engine::GameObject* back = leadLeg == 1 ? a.thighLeft : a.thighRight;
            front->transform().setLocalEulerAngles(Vec3(330.0f, 0.0f, 0.0f));
            back->transform().setLocalEulerAngles(Vec3(20.0f, 0.0f, 0.0f));
            (leadLeg == 1 ? a.upperArmLeft : a.upperArmRight)->transform().setLocalEulerAngles(Vec3(330.0f, 0, 0));

            const RacerModel::Skeleton s = RacerModel::skeletonOf(*a.smr_dummy);
            ASSERT_GE(s.torso, 0);
            const engine::Mat4 meshToTorso = glm::inverse(s.boneToMesh[size_t(s.torso)]);
            // Torso-space heights of the vertices that follow the torso alone.
            auto torsoHeights = [&](const engine::Mesh& m, float& lo, float& hi) {
                lo = 1e9f, hi = -1e9f;
                for (size_t v = 0; v < m.positions.size(); ++v) {
                    const engine::BoneWeight& bw = m.boneWeights[v];
                    if (bw.index[0] != s.torso || bw.weight[0] < 1.0f) continue;
                    const float y = Vec3(meshToTorso * engine::Vec4(m.positions[v], 1.0f)).y;
                    lo = std::min(lo, y), hi = std::max(hi, y);
                }
            };
            float skinFrom = 0.0f, skinTo = 0.0f;
            torsoHeights(*w.catalogue->dummyMeshes[0], skinFrom, skinTo);
            for (size_t ti = 0; ti < w.catalogue->topMeshes.size(); ++ti)
                for (size_t bi = 0; bi < w.catalogue->bottomsMeshes.size(); ++bi) {
                    const auto& top = w.catalogue->topMeshes[ti];
                    const auto& bottoms = w.catalogue->bottomsMeshes[bi];
                    SCOPED_TRACE(top->name + " with " + bottoms->name + ", lead leg " + std::to_string(leadLeg) +
                                 ", seed " + std::to_string(seed));
                    float crotch = 0.0f, waist = 0.0f;
                    torsoHeights(*bottoms, crotch, waist);
                    ASSERT_LT(crotch, skinFrom);
                    // Every triangle of the three layers as posed.
                    std::vector<Vec3> tris, casters;
                    for (const auto& [article, mesh] : {std::pair{"dummy", w.catalogue->dummyMeshes[0]},
                                                        std::pair{"top", top}, std::pair{"bottoms", bottoms}}) {
                        engine::SkinnedMeshRenderer& layer = *a.rendererOf(article);
                        layer.sharedMesh = mesh;
                        const std::vector<Vec3> p = layer.skinnedPositions();
                        for (uint32_t i : mesh->indices) tris.push_back(p[i]);
                        if (layer.castShadows)
                            for (uint32_t i : mesh->indices) casters.push_back(p[i]);
                    }
                    const engine::Mat4 torsoNow = a.smr_dummy->boneMatrices()[size_t(s.torso)] *
                                                  s.boneToMesh[size_t(s.torso)];
                    auto escaping = [&](const std::vector<Vec3>& surface) {
                        int escaped = 0;
                        constexpr int HEIGHTS = 12;
                        for (int h = 0; h < HEIGHTS; ++h) {
                            const float y =
                                crotch + (skinFrom - crotch) * (0.02f + 0.96f * float(h) / float(HEIGHTS - 1));
                            const Vec3 o(torsoNow * engine::Vec4(0.0f, y, 0.0f, 1.0f));
                            for (const Vec3& d : dirs) {
                                bool hit = false;
                                for (size_t t = 0; t + 2 < surface.size() && !hit; t += 3)
                                    hit = rayHit(o, d, surface[t], surface[t + 1], surface[t + 2]) > 0.0f;
                                escaped += !hit;
                            }
                        }
                        return escaped;
                    };
                    EXPECT_EQ(escaping(tris), 0) << "rays from inside the torso get out between the clothes";
                    EXPECT_EQ(escaping(casters), 0) << "light gets through the torso's shadow";
                }
        }
}
