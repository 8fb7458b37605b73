#include "game/assets/RacerModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/assets/SkinnedMeshBuilder.h"

namespace game {

using engine::Vec3;
using Ring = SkinnedMeshBuilder::Ring;
using Tube = SkinnedMeshBuilder::Tube;
using MeshList = std::vector<std::shared_ptr<engine::Mesh>>;

namespace {

// Vertices around a body ring, and around the small round parts: eight racers are drawn
// three times a frame (shadow, view, big screen), so the counts are kept to what reads.
constexpr int RING_SIDES = 10;
constexpr int JOINT_SIDES = 8;
constexpr int DETAIL_SIDES = 6;
// Around each ring of the shadow's outline: a shadow-map texel is a few centimetres wide.
constexpr int SHADOW_SIDES = 5;

// Clothing stands off the skin by these amounts (world units) so each layer covers the one below.
constexpr float SKIN = 0.0f;
constexpr float TIGHT = 0.018f;
constexpr float SOCK = 0.012f;
constexpr float SLEEVE = 0.016f;
constexpr float LOOSE = 0.028f;
constexpr float SHOE = 0.028f;
constexpr float BAND = 0.016f;

// Torso profile in torso space, for the template's 0.95 neck height and 0.42 shoulder offset:
// height above the torso bone, half-width, half-depth. From the crotch up to the neck.
struct ProfilePoint {
    float y, rx, rz;
};
constexpr ProfilePoint TORSO[] = {{-0.36f, 0.17f, 0.13f}, {-0.26f, 0.27f, 0.17f}, {-0.08f, 0.30f, 0.18f},
                                  {0.22f, 0.26f, 0.16f},  {0.52f, 0.31f, 0.19f},  {0.74f, 0.37f, 0.19f},
                                  {0.86f, 0.36f, 0.16f},  {0.93f, 0.24f, 0.12f},  {0.97f, 0.11f, 0.09f}};

// Height of every top's collar in the torso profile. Below it every outfit closes the torso
// off (each top reaches down past the highest waistband of any bottoms, which close at the
// crotch), so the body's skin starts a little below it, tucked under the collar: skin drawn
// under the clothes would never show.
constexpr float COLLAR = 0.93f;
constexpr float SKIN_UNDER_COLLAR = 0.05f;

// Limb profiles along their tube (t from the tube's start to its end).
const std::vector<Ring> UPPER_ARM = {{0.0f, 0.095f, 0.095f}, {0.1f, 0.1f, 0.1f}, {0.55f, 0.088f, 0.092f},
                                     {1.0f, 0.07f, 0.072f, 0.5f}};
const std::vector<Ring> LOWER_ARM = {{0.0f, 0.07f, 0.072f, 0.5f}, {0.4f, 0.066f, 0.07f}, {1.0f, 0.046f, 0.05f}};
const std::vector<Ring> THIGH = {{0.0f, 0.15f, 0.15f}, {0.12f, 0.17f, 0.17f}, {0.55f, 0.14f, 0.15f},
                                 {1.0f, 0.1f, 0.105f, 0.5f}};
const std::vector<Ring> SHIN = {{0.0f, 0.1f, 0.105f, 0.5f},
                                {0.3f, 0.105f, 0.115f, 0.0f, -0.02f},
                                {0.85f, 0.062f, 0.065f},
                                {1.0f, 0.056f, 0.06f, 0.3f}};
const std::vector<Ring> FOOT = {{0.0f, 0.055f, 0.06f}, {0.15f, 0.066f, 0.07f}, {0.6f, 0.075f, 0.055f},
                                {0.9f, 0.06f, 0.04f}, {1.0f, 0.04f, 0.028f}};
const std::vector<Ring> NECK = {{0.0f, 0.1f, 0.1f}, {1.0f, 0.09f, 0.095f}};

// Head ellipsoid in head space.
const Vec3 HEAD_CENTRE(0.0f, 0.2f, 0.02f);
const Vec3 HEAD_RADII(0.19f, 0.25f, 0.22f);

Vec3 positionOf(const engine::Mat4& m) { return Vec3(m[3]); }

/// `m` without scale: its axes made unit length.
engine::Mat4 rigid(engine::Mat4 m) {
    for (int c = 0; c < 3; ++c) m[c] = engine::Vec4(engine::vecNormalized(Vec3(m[c])), 0.0f);
    return m;
}

Ring lerpRing(const Ring& a, const Ring& b, float t) {
    const float f = b.t == a.t ? 0.0f : (t - a.t) / (b.t - a.t);
    return Ring{t, engine::lerpf(a.rx, b.rx, f), engine::lerpf(a.rz, b.rz, f), engine::lerpf(a.blend, b.blend, f),
                engine::lerpf(a.dz, b.dz, f)};
}

/// The part of `profile` between t0 and t1 (ends interpolated), radii grown by `grow`.
std::vector<Ring> slice(const std::vector<Ring>& profile, float t0, float t1, float grow) {
    std::vector<Ring> out;
    auto at = [&](float t) {
        for (size_t i = 0; i + 1 < profile.size(); ++i)
            if (t <= profile[i + 1].t) return lerpRing(profile[i], profile[i + 1], std::max(t, profile[i].t));
        return profile.back();
    };
    out.push_back(at(t0));
    for (const Ring& r : profile)
        if (r.t > t0 && r.t < t1) out.push_back(r);
    out.push_back(at(t1));
    for (Ring& r : out) {
        r.rx += grow;
        r.rz += grow;
    }
    return out;
}

/// Builds the parts of one layer on the skeleton.
class Parts {
public:
    /// Parts with `sides` vertices round each ring; fewer than RING_SIDES also leave out
    /// the face's small details.
    explicit Parts(const RacerModel::Skeleton& s, int sides = RING_SIDES)
        : s_(s), b_(s.boneToMesh, sides), jointSides_(std::min(JOINT_SIDES, sides)), detail_(sides >= RING_SIDES) {
        sy_ = s.neckInTorso.y / 0.95f;
        sx_ = std::fabs(s.shoulderInTorso.x) / 0.42f;
    }

    /// The torso between heights y0 and y1 of the template profile.
    void torso(float y0, float y1, float grow, bool capBottom, bool capTop, float vStart = 0.0f, float vEnd = 1.0f) {
        if (s_.torso < 0) return;
        const float lo = TORSO[0].y, hi = TORSO[std::size(TORSO) - 1].y;
        std::vector<Ring> profile;
        for (const ProfilePoint& p : TORSO) profile.push_back(Ring{(p.y - lo) / (hi - lo), p.rx * sx_, p.rz * sy_});
        Tube t;
        t.bone = s_.torso;
        t.a = Vec3(0.0f, lo * sy_, 0.0f);
        t.b = Vec3(0.0f, hi * sy_, 0.0f);
        t.rings = slice(profile, (y0 - lo) / (hi - lo), (y1 - lo) / (hi - lo), grow);
        t.capStart = capBottom;
        t.capEnd = capTop;
        t.lipStart = t.lipEnd = grow;
        t.vStart = vStart;
        t.vEnd = vEnd;
        b_.tube(t);
    }

    void neck(float grow) {
        if (s_.neck < 0) return;
        limb(s_.neck, Vec3(0.0f, -0.06f, 0.0f), s_.headInNeck + Vec3(0.0f, 0.04f, 0.0f), NECK, 0.0f, 1.0f, grow, -1,
             false, false);
    }

    void head(float grow) {
        if (s_.head < 0) return;
        b_.ellipsoid(s_.head, HEAD_CENTRE, HEAD_RADII + Vec3(grow));
        if (grow == SKIN && detail_) {
            b_.ellipsoid(s_.head, Vec3(0.0f, 0.16f, 0.235f), Vec3(0.035f, 0.05f, 0.045f), 0.0f, 1.0f, DETAIL_SIDES);
            for (float side : {1.0f, -1.0f})
                b_.ellipsoid(s_.head, Vec3(0.185f * side, 0.19f, 0.0f), Vec3(0.022f, 0.05f, 0.035f), 0.0f, 1.0f,
                             DETAIL_SIDES);
        }
    }

    /// A band round the head between heights y0 and y1 of head space.
    void headband(float y0, float y1) {
        if (s_.head < 0) return;
        auto ringAt = [&](float y, float t) {
            const float f = std::sqrt(std::max(1.0f - std::pow((y - HEAD_CENTRE.y) / HEAD_RADII.y, 2.0f), 0.04f));
            return Ring{t, HEAD_RADII.x * f + BAND, HEAD_RADII.z * f + BAND, 0.0f, 0.0f};
        };
        Tube t;
        t.bone = s_.head;
        t.a = Vec3(0.0f, y0, HEAD_CENTRE.z);
        t.b = Vec3(0.0f, y1, HEAD_CENTRE.z);
        t.rings = {ringAt(y0, 0.0f), ringAt(0.5f * (y0 + y1), 0.5f), ringAt(y1, 1.0f)};
        t.capStart = t.capEnd = false;
        t.lipStart = t.lipEnd = BAND;
        b_.tube(t);
    }

    /// One arm (right or left) between fractions of its upper (0 to 1) and lower (1 to 2) parts.
    void arm(bool right, float from, float to, float grow, bool shoulder, bool hand) {
        const int upper = right ? s_.upperArmRight : s_.upperArmLeft;
        const int lower = right ? s_.lowerArmRight : s_.lowerArmLeft;
        const Vec3 elbow = s_.elbowInUpperArm;
        const Vec3 dir = engine::vecNormalized(elbow);
        if (upper >= 0 && shoulder) b_.ellipsoid(upper, Vec3(0.0f, -0.02f, 0.0f), Vec3(0.1f + grow), 0.0f, 1.0f, jointSides_);
        if (upper >= 0 && from < 1.0f)
            limb(upper, -dir * 0.06f, elbow, UPPER_ARM, from, std::min(to, 1.0f), grow, lower, from > 0.0f, to < 1.0f);
        const Vec3 wrist = dir * (engine::vecLength(elbow) * 0.83f);
        if (lower >= 0 && to > 1.0f)
            limb(lower, Vec3(0.0f), wrist, LOWER_ARM, std::max(from - 1.0f, 0.0f), std::min(to - 1.0f, 1.0f), grow, upper,
                 from > 1.0f, true);
        if (lower >= 0 && hand) b_.ellipsoid(lower, wrist + dir * 0.09f, Vec3(0.045f, 0.1f, 0.075f) + Vec3(grow), 0.0f, 1.0f, jointSides_);
    }

    /// One leg between fractions of its thigh (0 to 1) and shin (1 to 2).
    void leg(bool right, float from, float to, float grow, bool capThighTop) {
        const int thigh = right ? s_.thighRight : s_.thighLeft;
        const int shin = right ? s_.shinRight : s_.shinLeft;
        const int foot = right ? s_.footRight : s_.footLeft;
        if (thigh >= 0 && from < 1.0f)
            limb(thigh, Vec3(0.0f, 0.14f, 0.0f), s_.kneeInThigh, THIGH, from, std::min(to, 1.0f), grow, shin,
                 capThighTop || from > 0.0f, to < 1.0f);
        if (shin >= 0 && to > 1.0f)
            limb(shin, Vec3(0.0f), s_.ankleInShin, SHIN, std::max(from - 1.0f, 0.0f), std::min(to - 1.0f, 1.0f), grow,
                 foot, from > 1.0f, to < 2.0f);
    }

    void ankle(bool right, float grow) {
        const int foot = right ? s_.footRight : s_.footLeft;
        if (foot >= 0) b_.ellipsoid(foot, Vec3(0.0f, 0.01f, 0.0f), Vec3(0.062f, 0.075f, 0.07f) + Vec3(grow), 0.0f, 1.0f, jointSides_);
    }

    /// The foot from heel to toe; `sole` adds a flat sole of that thickness under it.
    void foot(bool right, float grow, float sole) {
        const int foot = right ? s_.footRight : s_.footLeft;
        if (foot < 0) return;
        Tube t;
        t.bone = foot;
        t.a = Vec3(0.0f, -0.03f, -0.13f);
        t.b = Vec3(0.0f, -0.03f, 0.4f);
        t.front = Vec3(0.0f, 1.0f, 0.0f);
        t.rings = slice(FOOT, 0.0f, 1.0f, grow);
        b_.tube(t);
        if (sole > 0.0f) {
            Tube s = t;
            s.a.y = s.b.y = -0.1f - grow + sole * 0.5f;
            s.a.z -= grow;
            s.b.z += grow;
            s.rings = {{0.0f, 0.06f + grow, sole}, {0.5f, 0.08f + grow, sole}, {1.0f, 0.05f + grow, sole}};
            b_.tube(s);
        }
    }

    std::shared_ptr<engine::Mesh> build(const char* name) const { return b_.build(name); }

private:
    void limb(int bone, const Vec3& a, const Vec3& b, const std::vector<Ring>& profile, float t0, float t1, float grow,
              int blendBone, bool capStart, bool capEnd) {
        Tube t;
        t.bone = bone;
        t.a = a;
        t.b = b;
        t.rings = slice(profile, t0, t1, grow);
        t.blendBone = blendBone;
        t.capStart = capStart;
        t.capEnd = capEnd;
        t.vStart = t0;
        t.vEnd = t1;
        b_.tube(t);
    }

    const RacerModel::Skeleton& s_;
    SkinnedMeshBuilder b_;
    int jointSides_;  ///< vertices round the joints and hands, <= JOINT_SIDES
    bool detail_;     ///< nose and ears on the bare head
    float sy_ = 1.0f, sx_ = 1.0f;
};

std::shared_ptr<engine::Mesh> empty(const RacerModel::Skeleton& s, const char* name) {
    return SkinnedMeshBuilder(s.boneToMesh).build(name);
}

}  // namespace

bool RacerModel::Skeleton::complete() const {
    for (int i : {torso, neck, head, thighRight, shinRight, footRight, thighLeft, shinLeft, footLeft, upperArmRight,
                  lowerArmRight, upperArmLeft, lowerArmLeft})
        if (i < 0) return false;
    return true;
}

RacerModel::Skeleton RacerModel::skeletonOf(const engine::SkinnedMeshRenderer& layer) {
    Skeleton s;
    const engine::Mat4 meshFromWorld = glm::inverse(layer.transform().localToWorld());
    const std::pair<const char*, int Skeleton::*> names[] = {
        {"torso", &Skeleton::torso},
        {"neck", &Skeleton::neck},
        {"head", &Skeleton::head},
        {"thighRight", &Skeleton::thighRight},
        {"shinRight", &Skeleton::shinRight},
        {"footRight", &Skeleton::footRight},
        {"thighLeft", &Skeleton::thighLeft},
        {"shinLeft", &Skeleton::shinLeft},
        {"footLeft", &Skeleton::footLeft},
        {"upperArmRight", &Skeleton::upperArmRight},
        {"lowerArmRight", &Skeleton::lowerArmRight},
        {"upperArmLeft", &Skeleton::upperArmLeft},
        {"lowerArmLeft", &Skeleton::lowerArmLeft},
    };
    for (size_t i = 0; i < layer.bones.size(); ++i) {
        const engine::GameObject* bone = layer.bones[i];
        s.boneToMesh.push_back(bone ? rigid(meshFromWorld * bone->transform().localToWorld()) : engine::Mat4(1.0f));
        if (!bone) continue;
        for (const auto& [name, field] : names)
            if (bone->name() == name && s.*field < 0) s.*field = int(i);
    }
    // Joint offsets: where a child bone sits in its parent's space.
    auto offset = [&](int parent, int child, Vec3& out) {
        if (parent >= 0 && child >= 0)
            out = Vec3(glm::inverse(s.boneToMesh[size_t(parent)]) * engine::Vec4(positionOf(s.boneToMesh[size_t(child)]), 1.0f));
    };
    offset(s.torso, s.neck, s.neckInTorso);
    offset(s.neck, s.head, s.headInNeck);
    offset(s.torso, s.upperArmRight, s.shoulderInTorso);
    offset(s.upperArmRight, s.lowerArmRight, s.elbowInUpperArm);
    offset(s.thighRight, s.shinRight, s.kneeInThigh);
    offset(s.shinRight, s.footRight, s.ankleInShin);
    return s;
}

MeshList RacerModel::dummyMeshes(const Skeleton& s) {
    Parts p(s);
    p.torso(COLLAR - SKIN_UNDER_COLLAR, TORSO[std::size(TORSO) - 1].y, SKIN, false, true);
    p.neck(SKIN);
    p.head(SKIN);
    for (bool right : {true, false}) {
        p.arm(right, 0.0f, 2.0f, SKIN, true, true);
        p.leg(right, 0.0f, 2.0f, SKIN, true);
        p.ankle(right, SKIN);
        p.foot(right, SKIN, 0.0f);
    }
    return {p.build("Body")};
}

std::shared_ptr<engine::Mesh> RacerModel::shadowMesh(const Skeleton& s) {
    Parts p(s, SHADOW_SIDES);
    // The torso whole, as the tops and bottoms cover it; the clothes' few centimetres
    // over the skin are under a shadow-map texel.
    p.torso(TORSO[0].y, TORSO[std::size(TORSO) - 1].y, TIGHT, true, true);
    p.neck(SKIN);
    p.head(SKIN);
    for (bool right : {true, false}) {
        p.arm(right, 0.0f, 2.0f, SKIN, false, true);
        p.leg(right, 0.0f, 2.0f, TIGHT, true);
        p.foot(right, SHOE, 0.0f);
    }
    return p.build("Body Shadow");
}

MeshList RacerModel::topMeshes(const Skeleton& s) {
    Parts singlet(s), shirt(s), tee(s);
    singlet.torso(-0.12f, COLLAR, TIGHT, false, false);
    shirt.torso(-0.14f, COLLAR, TIGHT, false, false);
    tee.torso(-0.12f, COLLAR, LOOSE, false, false);
    for (bool right : {true, false}) {
        shirt.arm(right, 0.0f, 1.92f, TIGHT, true, false);
        tee.arm(right, 0.0f, 0.45f, LOOSE, true, false);
    }
    return {singlet.build("Top Singlet"), shirt.build("Top Long Sleeve"), tee.build("Top Tee")};
}

MeshList RacerModel::bottomsMeshes(const Skeleton& s) {
    Parts shorts(s), tights(s), briefs(s);
    shorts.torso(TORSO[0].y, 0.12f, LOOSE, true, false);
    tights.torso(TORSO[0].y, 0.1f, TIGHT, true, false);
    briefs.torso(TORSO[0].y, 0.04f, TIGHT + 0.004f, true, false);
    for (bool right : {true, false}) {
        shorts.leg(right, 0.0f, 0.42f, LOOSE, false);
        tights.leg(right, 0.0f, 1.9f, TIGHT, false);
        briefs.leg(right, 0.0f, 0.2f, TIGHT + 0.004f, false);
    }
    return {shorts.build("Bottoms Shorts"), tights.build("Bottoms Tights"), briefs.build("Bottoms Briefs")};
}

MeshList RacerModel::shoesMeshes(const Skeleton& s) {
    Parts spikes(s), high(s), flats(s);
    for (bool right : {true, false}) {
        spikes.foot(right, SHOE, 0.0f);
        high.foot(right, SHOE, 0.0f);
        high.ankle(right, SHOE + 0.005f);
        high.leg(right, 1.8f, 2.0f, SHOE + 0.01f, false);
        flats.foot(right, SHOE, 0.035f);
    }
    return {spikes.build("Shoes Spikes"), high.build("Shoes High Tops"), flats.build("Shoes Racing Flats")};
}

MeshList RacerModel::socksMeshes(const Skeleton& s) {
    Parts low(s), high(s);
    for (bool right : {true, false}) {
        low.leg(right, 1.84f, 2.0f, SOCK, false);
        low.ankle(right, SOCK);
        high.leg(right, 1.25f, 2.0f, SOCK, false);
        high.ankle(right, SOCK);
    }
    return {low.build("Socks Low"), high.build("Socks High"), empty(s, "Socks None")};
}

MeshList RacerModel::headbandMeshes(const Skeleton& s) {
    Parts thin(s), wide(s);
    thin.headband(0.27f, 0.33f);
    wide.headband(0.21f, 0.36f);
    return {thin.build("Headband Thin"), wide.build("Headband Wide"), empty(s, "Headband None")};
}

MeshList RacerModel::sleeveMeshes(const Skeleton& s) {
    Parts left(s), right(s);
    left.arm(false, 0.25f, 1.85f, SLEEVE, false, false);
    right.arm(true, 0.25f, 1.85f, SLEEVE, false, false);
    return {left.build("Sleeve Left"), right.build("Sleeve Right"), empty(s, "Sleeve None")};
}

}  // namespace game
