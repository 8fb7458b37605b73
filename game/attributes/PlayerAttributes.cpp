/*
 * Fills a racer's data fields and pushes them onto its scene objects. The setters take a setting:
 * they first draw or reset fields, then, for clothing, build and animation, apply them to
 * renderers, bones or animator, so FROM_THIS shows data that was copied or edited beforehand.
 * Copying between racers changes fields only and shares the recorded arrays, while cloning gives
 * the new object arrays of its own. Random stats depend on leg length, so body proportions have to
 * be set first. Names, stats, builds and animation draw from the one world generator, so the order
 * of calls also decides the values.
 */
#include "game/attributes/PlayerAttributes.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/ClothingManager.h"
#include "game/attributes/TextReader.h"

namespace game {

namespace {

// A string shorter than the prefix compares unequal, because substr clamps the count to what is
// there; an empty tag therefore matches none of the prefixes used here.
bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A negative length gives an empty array; without the clamp the cast to size_t would turn it into
// an enormous size.
template <class T>
std::shared_ptr<std::vector<T>> zeroed(int length) {
    return std::make_shared<std::vector<T>>(static_cast<size_t>(length < 0 ? 0 : length), T{});
}

// A null source yields a fresh value-initialised object instead of null, which keeps the rule that
// the paths and personal bests are never null.
template <class T>
std::shared_ptr<T> ownCopy(const std::shared_ptr<T>& p) {
    return p ? std::make_shared<T>(*p) : std::make_shared<T>();
}

}  // namespace

PlayerAttributes::PlayerAttributes() : personalBests(std::make_shared<std::array<float, 4>>()) {
    // make_shared leaves the four times at 0, which would read as real results, so they are set to
    // -1, the mark for no time. setPaths(0) then makes the eleven path pointers non-null, though
    // empty.
    personalBests->fill(-1.0f);
    setPaths(0);
}

// An unrecognised tag leaves resultColor as it was instead of blanking it, so a colour assigned
// earlier survives.
void PlayerAttributes::start() {
    resultTag.clear();
    std::string c = resultColorForTag(gameObject().tag());
    if (!c.empty()) resultColor = std::move(c);
}

// Only the beginning of the tag counts and case matters: "Player2" gives "blue", "player" gives an
// empty string.
std::string PlayerAttributes::resultColorForTag(std::string_view tag) {
    if (startsWith(tag, "Player")) return "blue";
    if (startsWith(tag, "Ghost")) return "#5962ff";
    if (startsWith(tag, "Bot")) return "#666666";
    return std::string();
}

// The name has to be settled before the id is built from it. Settings other than RANDOM keep the
// name but still draw nine new digits, so each call replaces the id, which is also the storage
// key.
void PlayerAttributes::setInfo(int setting, std::string_view displayName) {
    if (setting == RANDOM) racerName = TextReader::getRandomName(world().random());
    id = generateID(racerName, displayName, world().random());
}

std::string PlayerAttributes::generateID(std::string_view racerName, std::string_view displayName,
                                         engine::Random& rng) {
    std::string out;
    // The 11 extra characters are the two underscores and nine digits: "Ann" and "bob" give
    // "Ann_bob_" plus nine digits, 17 in all.
    out.reserve(racerName.size() + displayName.size() + 11);
    out.append(racerName).append("_").append(displayName).append("_");
    // The upper bound 10 has to be exclusive: '0' + 10 is ':', the record separator.
    for (int i = 0; i < 9; ++i) out.push_back(static_cast<char>('0' + rng.range(0, 10)));
    return out;
}

// The random branch reads legX as it stands, so setBodyProportions(RANDOM) must run earlier for
// the stats to match the new build.
void PlayerAttributes::setStats(int setting) {
    if (setting == DEFAULT) {
        POWER = 2.8875f;
        TRANSITION_PIVOT_SPEED = 200.0f;
        QUICKNESS = KNEE_DOMINANCE = TURNOVER = FITNESS = LAUNCH_POWER = CURVE_POWER = CRUISE = 1.0f;
    } else if (setting == RANDOM) {
        // Longer legs trade quickness for power; a higher r trades power for endurance.
        setStatsFrom(world().random().range(STATS_R_MIN, STATS_R_MAX), legX);
    }
}

// With leg 1, r = 0.5 gives POWER 2.8875, LAUNCH_POWER about 1.12 and FITNESS about 0.78; r = 1
// gives about 2.79, 0.87 and 1. The roots and fractional powers need r from 0 to below 1.5 and leg
// between 0 and 2, otherwise they produce NaN.
void PlayerAttributes::setStatsFrom(float r, float leg) {
    POWER = std::pow(2.0f - (r + 0.5f), 0.05f) * std::sqrt(leg) * 2.8875f;
    QUICKNESS = std::pow(2.0f - leg, 0.1f) * 0.95f;
    KNEE_DOMINANCE = 2.0f - leg;
    TURNOVER = std::sqrt(2.0f - leg);
    FITNESS = std::pow(r, 0.35f);
    LAUNCH_POWER = std::sqrt(2.0f - (r + 0.25f));
    TRANSITION_PIVOT_SPEED = 200.0f;
    CURVE_POWER = 1.0f;
    CRUISE = r;
}

void PlayerAttributes::setAnimations(int setting) {
    if (setting == RANDOM) {
        engine::Random& rng = world().random();
        // The upper bound is exclusive, as in generateID, so the draw is an index into the list;
        // leadLeg below likewise becomes 0 or 1.
        animatorNum = rng.range(0, static_cast<int>(animatorControllers.size()));
        applyAnimatorSetup();
        leadLeg = rng.range(0, 2);
        // Flex and extend of one arm add up to 2: a flex of 0.95 is paired with an extend of 1.05.
        // An arm that is quicker one way is slower the other.
        armSpeedFlexL = rng.range(0.9f, 1.1f);
        armSpeedExtendL = 2.0f - armSpeedFlexL;
        // Bots reuse the left arm's values and so take one draw fewer from the shared generator
        // than other racers do.
        if (startsWith(gameObject().tag(), "Bot")) {
            armSpeedFlexR = armSpeedFlexL;
            armSpeedExtendR = armSpeedExtendL;
        } else {
            armSpeedFlexR = rng.range(0.9f, 1.1f);
            armSpeedExtendR = 2.0f - armSpeedFlexR;
        }
    }
    applyAnimatorSetup();
}

// animatorNum selects a list entry, and that entry is the set-up index: with a list of {0, 3},
// animatorNum 1 sets set-up 3. A number outside this racer's list leaves the animator as it is,
// which can happen after copying from a racer with a longer list.
void PlayerAttributes::applyAnimatorSetup() {
    if (!animator || animatorNum < 0 || animatorNum >= static_cast<int>(animatorControllers.size())) return;
    animator->setupIndex = animatorControllers[static_cast<size_t>(animatorNum)];
}

// New arrays are allocated instead of clearing the old ones, because another racer may share those
// through copyGhostData. Replacing the pointers detaches this racer and leaves the other's
// recorded run intact.
void PlayerAttributes::setPaths(int length) {
    velMagPath = zeroed<float>(length);
    velPathX = zeroed<float>(length);
    velPathY = zeroed<float>(length);
    velPathZ = zeroed<float>(length);
    posPathX = zeroed<float>(length);
    posPathY = zeroed<float>(length);
    posPathZ = zeroed<float>(length);
    rightInputPath = zeroed<int>(length);
    leftInputPath = zeroed<int>(length);
    sphere1Prog = zeroed<float>(length);
    sphere2Prog = zeroed<float>(length);
}

void PlayerAttributes::copyAttributesFromOther(const engine::GameObject& other, std::string_view whichAttributes) {
    if (const PlayerAttributes* o = other.getComponent<PlayerAttributes>()) copyAttributesFromOther(*o, whichAttributes);
}

// Only fields change here. To make a copied look, build or style visible, the caller still has to
// run setClothing, setBodyProportions or setAnimations with FROM_THIS. lane, isRacing and
// finishTime belong to no group, so the target keeps its own.
void PlayerAttributes::copyAttributesFromOther(const PlayerAttributes& o, std::string_view which) {
    if (which == "all") {
        // The field copy races under its racer's own name: the name is the user's data.
        id = o.id;
        racerName = o.racerName;
        // This copies the pointer, so a best time written through either racer afterwards shows on
        // both.
        personalBests = o.personalBests;
        totalScore = o.totalScore;
        resultString = o.resultString;
        copyStats(o);
        copyGhostData(o);
        copyClothing(o);
        copyBodyProportions(o);
        copyAnimationProperties(o);
    } else if (which == "info") {
        racerName = std::string(DEFAULT_RACER_NAME);
        personalBests = o.personalBests;
        totalScore = o.totalScore;
    } else if (which == "stats") {
        copyStats(o);
    } else if (which == "ghost data") {
        copyGhostData(o);
    } else if (which == "clothing") {
        copyClothing(o);
    } else if (which == "body proportions") {
        copyBodyProportions(o);
    } else if (which == "animation properties") {
        copyAnimationProperties(o);
    }
}

void PlayerAttributes::copyStats(const PlayerAttributes& o) {
    POWER = o.POWER;
    TRANSITION_PIVOT_SPEED = o.TRANSITION_PIVOT_SPEED;
    QUICKNESS = o.QUICKNESS;
    KNEE_DOMINANCE = o.KNEE_DOMINANCE;
    TURNOVER = o.TURNOVER;
    FITNESS = o.FITNESS;
    LAUNCH_POWER = o.LAUNCH_POWER;
    CURVE_POWER = o.CURVE_POWER;
    CRUISE = o.CRUISE;
}

// Both racers hold the same arrays afterwards: a tick written through one is read by the other,
// until setPaths on either gives that one new arrays. pathLength is a plain value and does not
// follow later changes.
void PlayerAttributes::copyGhostData(const PlayerAttributes& o) {
    pathLength = o.pathLength;
    leanLockTick = o.leanLockTick;
    velMagPath = o.velMagPath;
    velPathX = o.velPathX;
    velPathY = o.velPathY;
    velPathZ = o.velPathZ;
    posPathX = o.posPathX;
    posPathY = o.posPathY;
    posPathZ = o.posPathZ;
    rightInputPath = o.rightInputPath;
    leftInputPath = o.leftInputPath;
    sphere1Prog = o.sphere1Prog;
    sphere2Prog = o.sphere2Prog;
}

// The body's colour is copied although its mesh and material numbers are not, so the target keeps
// its own body but takes on the source's skin colour.
void PlayerAttributes::copyClothing(const PlayerAttributes& o) {
    // The body's mesh and material stay: they carry the racer's own skin.
    topMeshNumber = o.topMeshNumber;
    bottomsMeshNumber = o.bottomsMeshNumber;
    shoesMeshNumber = o.shoesMeshNumber;
    socksMeshNumber = o.socksMeshNumber;
    headbandMeshNumber = o.headbandMeshNumber;
    sleeveMeshNumber = o.sleeveMeshNumber;
    topMaterialNumber = o.topMaterialNumber;
    bottomsMaterialNumber = o.bottomsMaterialNumber;
    shoesMaterialNumber = o.shoesMaterialNumber;
    socksMaterialNumber = o.socksMaterialNumber;
    headbandMaterialNumber = o.headbandMaterialNumber;
    sleeveMaterialNumber = o.sleeveMaterialNumber;
    dummyRGB = o.dummyRGB;
    topRGB = o.topRGB;
    bottomsRGB = o.bottomsRGB;
    shoesRGB = o.shoesRGB;
    socksRGB = o.socksRGB;
    headbandRGB = o.headbandRGB;
    sleeveRGB = o.sleeveRGB;
}

void PlayerAttributes::copyBodyProportions(const PlayerAttributes& o) {
    headX = o.headX, headY = o.headY, headZ = o.headZ;
    neckX = o.neckX, neckY = o.neckY, neckZ = o.neckZ;
    torsoX = o.torsoX, torsoY = o.torsoY, torsoZ = o.torsoZ;
    armX = o.armX, armY = o.armY, armZ = o.armZ;
    legX = o.legX, legY = o.legY, legZ = o.legZ;
    feetX = o.feetX, feetY = o.feetY, feetZ = o.feetZ;
    height = o.height;
    weight = o.weight;
}

// The list animatorControllers is not copied, so the copied animatorNum is looked up in the
// target's own list.
void PlayerAttributes::copyAnimationProperties(const PlayerAttributes& o) {
    animatorNum = o.animatorNum;
    leadLeg = o.leadLeg;
    armSpeedFlexL = o.armSpeedFlexL;
    armSpeedExtendL = o.armSpeedExtendL;
    armSpeedFlexR = o.armSpeedFlexR;
    armSpeedExtendR = o.armSpeedExtendR;
}

// --- Appearance application ----------------------------------------------------------

int* PlayerAttributes::meshNumberOf(std::string_view article) {
    switch (ClothingManager::articleIndex(article)) {
        case ClothingManager::DUMMY: return &dummyMeshNumber;
        case ClothingManager::TOP: return &topMeshNumber;
        case ClothingManager::BOTTOMS: return &bottomsMeshNumber;
        case ClothingManager::SHOES: return &shoesMeshNumber;
        case ClothingManager::SOCKS: return &socksMeshNumber;
        case ClothingManager::HEADBAND: return &headbandMeshNumber;
        case ClothingManager::SLEEVE: return &sleeveMeshNumber;
        default: return nullptr;
    }
}

int* PlayerAttributes::materialNumberOf(std::string_view article) {
    switch (ClothingManager::articleIndex(article)) {
        case ClothingManager::DUMMY: return &dummyMaterialNumber;
        case ClothingManager::TOP: return &topMaterialNumber;
        case ClothingManager::BOTTOMS: return &bottomsMaterialNumber;
        case ClothingManager::SHOES: return &shoesMaterialNumber;
        case ClothingManager::SOCKS: return &socksMaterialNumber;
        case ClothingManager::HEADBAND: return &headbandMaterialNumber;
        case ClothingManager::SLEEVE: return &sleeveMaterialNumber;
        default: return nullptr;
    }
}

RGB* PlayerAttributes::colorOf(std::string_view article) {
    switch (ClothingManager::articleIndex(article)) {
        case ClothingManager::DUMMY: return &dummyRGB;
        case ClothingManager::TOP: return &topRGB;
        case ClothingManager::BOTTOMS: return &bottomsRGB;
        case ClothingManager::SHOES: return &shoesRGB;
        case ClothingManager::SOCKS: return &socksRGB;
        case ClothingManager::HEADBAND: return &headbandRGB;
        case ClothingManager::SLEEVE: return &sleeveRGB;
        default: return nullptr;
    }
}

// Null can mean an unknown name or a layer with no renderer assigned, so callers test the result
// before using it.
engine::SkinnedMeshRenderer* PlayerAttributes::rendererOf(std::string_view article) const {
    switch (ClothingManager::articleIndex(article)) {
        case ClothingManager::DUMMY: return smr_dummy;
        case ClothingManager::TOP: return smr_top;
        case ClothingManager::BOTTOMS: return smr_bottoms;
        case ClothingManager::SHOES: return smr_shoes;
        case ClothingManager::SOCKS: return smr_socks;
        case ClothingManager::HEADBAND: return smr_headband;
        case ClothingManager::SLEEVE: return smr_sleeve;
        default: return nullptr;
    }
}

void PlayerAttributes::setClothing(int setting) {
    if (setting == DEFAULT) {
        for (const char* article : ClothingManager::ARTICLES) {
            *meshNumberOf(article) = 0;
            *materialNumberOf(article) = 0;
            *colorOf(article) = RGB{1.0f, 1.0f, 1.0f};
        }
        // These two layers differ from the all-zero, all-white default, so they have to be set
        // after the loop, which would overwrite them.
        sleeveMeshNumber = DEFAULT_SLEEVE_MESH;
        dummyRGB = DEFAULT_BODY_RGB;
    } else if (setting == RANDOM) {
        if (clothingManager) {
            // The three arrays are indexed by position in ARTICLES, not in APPLICATION_ORDER,
            // which lists the layers differently; mixing the two would give one layer another's
            // mesh or colour. The drawn alpha is dropped.
            const std::array<int, 7> meshes = clothingManager->getRandomMeshNumbers();
            const std::array<int, 7> materials = clothingManager->getRandomMaterialNumbers();
            const std::array<engine::Color, 7> colors = clothingManager->getRandomColors();
            for (size_t i = 0; i < ClothingManager::ARTICLES.size(); ++i) {
                const char* article = ClothingManager::ARTICLES[i];
                *meshNumberOf(article) = meshes[i];
                *materialNumberOf(article) = materials[i];
                *colorOf(article) = RGB{colors[i].r, colors[i].g, colors[i].b};
            }
        } else {
            engine::Log::write("setClothing: no clothing catalogue to draw a random outfit from");
        }
    }
    applyClothing();
}

// Layers are looked up by name, so APPLICATION_ORDER decides nothing but the render queue. The
// renderers get new material copies on each call, which discards changes made to the previous
// ones, such as the shader set by renderInForeground.
void PlayerAttributes::applyClothing() {
    if (!clothingManager) return;
    for (size_t i = 0; i < APPLICATION_ORDER.size(); ++i) {
        const char* article = APPLICATION_ORDER[i];
        std::shared_ptr<engine::Mesh> mesh = clothingManager->getMesh(article, *meshNumberOf(article));
        std::shared_ptr<engine::Material> source = clothingManager->getMaterial(article, *materialNumberOf(article));
        // Each racer wears its own copy, so its colours never reach another racer.
        std::shared_ptr<engine::Material> own = source ? source->instance() : nullptr;
        if (own) {
            const RGB& c = *colorOf(article);
            own->setColor(engine::Color(c[0], c[1], c[2], 1.0f));
            own->setFloat(engine::Material::PROP_MODE, 2.0f);
            own->setInt(engine::Material::PROP_SRC_BLEND, int(engine::BlendFactor::SrcAlpha));
            own->setInt(engine::Material::PROP_DST_BLEND, int(engine::BlendFactor::OneMinusSrcAlpha));
            own->setInt(engine::Material::PROP_ZWRITE, 1);
            own->disableKeyword(engine::Material::KEYWORD_ALPHATEST_ON);
            own->enableKeyword(engine::Material::KEYWORD_ALPHABLEND_ON);
            own->disableKeyword(engine::Material::KEYWORD_ALPHAPREMULTIPLY_ON);
            // Shoes at position 0 get 3000 and the dummy at position 6 gets 2994. Lower queues
            // draw earlier, so the clothes blend over a body that is already there.
            own->setRenderQueue(FIRST_LAYER_QUEUE - int(i));
        }
        engine::SkinnedMeshRenderer* smr = rendererOf(article);
        // A layer without a renderer is skipped, and the remaining layers are still dressed.
        if (!smr) continue;
        smr->sharedMesh = std::move(mesh);
        if (own)
            smr->setMaterial(std::move(own));
        else
            smr->setMaterials({});
    }
}

// RANDOM starts from all factors at 1, so a previous build does not carry over through the factors
// the random branch leaves untouched.
void PlayerAttributes::setBodyProportions(int setting) {
    if (setting == DEFAULT || setting == RANDOM) {
        headX = headY = headZ = neckX = neckY = neckZ = torsoX = torsoY = torsoZ = 1.0f;
        armX = armY = armZ = legX = legY = legZ = feetX = feetY = feetZ = 1.0f;
    }
    if (setting == RANDOM) {
        engine::Random& rng = world().random();
        torsoX = (rng.range(0.95f, 1.05f) + rng.range(0.95f, 1.05f)) * 0.5f;
        torsoY = rng.range(0.9f, 1.1f);
        torsoZ = torsoY * rng.range(0.8f, 1.2f);
        // The neck undoes the torso's scale, so only its own factor shows.
        neckX = 1.0f / torsoX;
        neckY = 1.0f / torsoY;
        neckZ = 1.0f / torsoZ;
        legZ = 1.0f;
        legX = torsoX;
        // A torso with a large Y factor gets shorter arms: torsoY 1.1 gives about 0.93 before k is
        // applied.
        armX = std::pow(1.0f / torsoY, 0.75f);
        // The drawn factor is what remains once the torso's scale is multiplied in: torsoX 1.04
        // and a draw of 0.8 give neckX of about 0.769, and 0.769 * 1.04 is 0.8 again.
        neckX = rng.range(0.5f, 1.5f) * neckX;
        // One k stretches arms and legs together. legX ends between 0.95 * 0.95 = 0.9025 and 1.05
        // * 1.05 = 1.1025, which keeps 2 - legX in setStatsFrom positive.
        const float k = rng.range(0.95f, 1.05f);
        armX = k * armX;
        legX = k * legX;
        // neckX must have its final value here. With the draw of 0.8 above, headX becomes 1 / 0.8
        // = 1.25, which cancels neck and torso together.
        headX = 1.0f / (neckX * torsoX);
        // Longer thighs from the previous look give smaller feet.
        const float t = thighRight ? alongBone(thighRight->transform().localScale()).x : 1.0f;
        // alongBone swaps x and y, so applying it to a stored bone scale gives the factors back,
        // with x the thigh's length. The scale has to be read before applyBodyProportions
        // overwrites it. A thigh at 1.05 gives feet of 0.95.
        feetX = feetX * (2.0f - t);
        feetZ = feetZ * (2.0f - t);
    }
    applyBodyProportions();
    // Height comes first because weight reads the new value. At height 70 the last factor of
    // weight is 1; at 77 it is about 1.27.
    height = height * std::pow(neckX, 0.05f) * std::sqrt(torsoX) * std::sqrt(legX);
    weight = weight * std::pow(torsoY * torsoZ, 0.8f) * std::pow(height / 70.0f, 2.48f);
}

engine::Vec3 PlayerAttributes::alongBone(const engine::Vec3& f) { return engine::Vec3(f.y, f.x, f.z); }

void PlayerAttributes::applyBodyProportions() {
    // The X factor of a part is its length: the bones run along their local y.
    auto scale = [](engine::GameObject* bone, const engine::Vec3& factors) {
        if (bone) bone->transform().setLocalScale(alongBone(factors));
    };
    scale(torso, engine::Vec3(torsoX, torsoY, torsoZ));
    scale(head, engine::Vec3(headX, headY, headZ));
    scale(neck, engine::Vec3(neckX, neckY, neckZ));
    const engine::Vec3 arm(armX, armY, armZ);
    scale(upperArmRight, arm);
    scale(upperArmLeft, arm);
    scale(lowerArmRight, arm);
    scale(lowerArmLeft, arm);
    const engine::Vec3 thigh(legX, legY, legZ);
    scale(thighRight, thigh);
    scale(thighLeft, thigh);
    // The shin counter-scales its thigh so the lower leg keeps its proportions.
    const engine::Vec3 shin(legX, 1.0f / legX, 1.0f / legX);
    scale(shinRight, shin);
    scale(shinLeft, shin);
    const engine::Vec3 feet(feetX, feetY, feetZ);
    scale(footRight, feet);
    // The left foot takes the scale stored on the right one and computes its own only when there
    // is no right foot.
    if (footLeft) footLeft->transform().setLocalScale(footRight ? footRight->transform().localScale() : alongBone(feet));
    // This has to follow the scaling, since it reads the new scales back from the leg bones.
    standOnLegs();
}

void PlayerAttributes::standOnLegs() {
    // Longer or shorter legs lift or lower the hips: the skeleton above them moves with the
    // legs' length so the soles stay where the rig stands them (the colliders do not move).
    if (!thighRight || !shinRight || !footRight || !thighRight->parent() || !thighRight->parent()->parent()) return;
    engine::GameObject* skeleton = thighRight->parent()->parent();
    // A child bone's local y offset is the length of the bone above it, unscaled; the absolute
    // value is taken because the bone may run toward negative y.
    const float thighLength = std::fabs(shinRight->transform().localPosition().y);
    const float shinLength = std::fabs(footRight->transform().localPosition().y);
    const float thighScale = thighRight->transform().localScale().y;
    const float shinScale = thighScale * shinRight->transform().localScale().y;
    // With thigh and shin both 0.4 long and legX 1.05, the thigh grows by 0.4 * 0.05 = 0.02 and
    // the shin by 0.4 * 0.1025 = 0.041, so the skeleton stands at 0.061. Shorter legs give a
    // negative value.
    const float grown = thighLength * (thighScale - 1.0f) + shinLength * (shinScale - 1.0f);
    engine::Vec3 at = skeleton->transform().localPosition();
    // The height is set, not added, so repeated calls do not accumulate; this relies on the
    // skeleton resting at local y 0 when the scales are 1.
    skeleton->transform().setLocalPosition(engine::Vec3(at.x, grown, at.z));
}

// Call this after setClothing: the materials changed are then the racer's own copies, and a later
// setClothing would replace them with fresh ones.
void PlayerAttributes::renderInForeground() {
    if (!clothingManager) return;
    for (const char* article : ClothingManager::ARTICLES) {
        engine::SkinnedMeshRenderer* smr = rendererOf(article);
        if (!smr || !smr->material()) continue;
        engine::Material& m = *smr->material();
        const engine::Color keep = m.color();
        m.setShader(clothingManager->shader_renderOnTop);
        m.setColor(keep);
    }
}

std::unique_ptr<engine::Component> PlayerAttributes::clone() const {
    // The copy constructor shares the arrays, so each pointer is replaced below. A new shared
    // array field needs a line here too, or the copy would write into the source's data.
    auto c = std::make_unique<PlayerAttributes>(*this);
    c->personalBests = ownCopy(personalBests);
    c->velMagPath = ownCopy(velMagPath);
    c->velPathX = ownCopy(velPathX);
    c->velPathY = ownCopy(velPathY);
    c->velPathZ = ownCopy(velPathZ);
    c->posPathX = ownCopy(posPathX);
    c->posPathY = ownCopy(posPathY);
    c->posPathZ = ownCopy(posPathZ);
    c->rightInputPath = ownCopy(rightInputPath);
    c->leftInputPath = ownCopy(leftInputPath);
    c->sphere1Prog = ownCopy(sphere1Prog);
    c->sphere2Prog = ownCopy(sphere2Prog);
    return c;
}

// After clone these pointers still lead to the source racer's parts, so applying a look or build
// to the copy before this runs would change the source. A new pointer to something inside the
// racer must be added here.
void PlayerAttributes::remapReferences(const engine::CloneMap& map) {
    map.remap(head);
    map.remap(neck);
    map.remap(torso);
    map.remap(thighRight);
    map.remap(thighLeft);
    map.remap(shinRight);
    map.remap(shinLeft);
    map.remap(upperArmRight);
    map.remap(upperArmLeft);
    map.remap(lowerArmRight);
    map.remap(lowerArmLeft);
    map.remap(footRight);
    map.remap(footLeft);
    map.remap(animator);
    map.remap(smr_dummy);
    map.remap(smr_top);
    map.remap(smr_bottoms);
    map.remap(smr_shoes);
    map.remap(smr_socks);
    map.remap(smr_headband);
    map.remap(smr_sleeve);
    // clothingManager is a scene-wide catalogue, never inside a copied racer: it stays as is.
}

}  // namespace game
