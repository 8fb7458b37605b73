#include "game/simulation/RacerTemplate.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/EnergyMeterController.h"
#include "game/race/TimerController.h"
#include "game/racer/Bot_AI.h"
#include "game/racer/GravityModifier.h"
#include "game/racer/OrientationController.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/racer/RacerFootV2.h"
#include "game/racer/RunnerRig.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

namespace {

GameObject* child(engine::World& w, const char* name, GameObject* parent, Vec3 localPos) {
    GameObject* o = w.createObject(name, parent);
    o->transform().setLocalPosition(localPos);
    return o;
}

RacerFootV2* makeFoot(engine::World& w, const char* name, GameObject* racer, float x, engine::RigidBody* rb) {
    GameObject* foot = child(w, name, racer, Vec3(x, 0.0f, 0.0f));
    auto* box = foot->addComponent<engine::BoxCollider>();
    // Sole at the object's origin; the rig moves the object, so stance height is y = 0.
    box->size = Vec3(0.28f, 0.14f, 0.55f);
    box->center = Vec3(0.0f, 0.07f, 0.08f);
    box->friction = 0.0f;  // the runner's own friction model is the only drag on the body
    auto* script = foot->addComponent<RacerFootV2>();
    script->bc = box;
    script->rb = rb;
    return script;
}

/// Everything one racer's build makes, for the steps that wire the parts to each other.
struct Parts {
    engine::World& w;
    GameObject* racer = nullptr;
    engine::RigidBody* rb = nullptr;
    PlayerAttributes* att = nullptr;
    engine::Animator* animator = nullptr;
    PlayerAnimationV2* anim = nullptr;
    OrientationController* oc = nullptr;
    EnergyMeterController* emc = nullptr;
    GameObject* gyro = nullptr;
    GameObject* marker = nullptr;
    GameObject* indicator = nullptr;
    engine::MeshRenderer* indicatorRenderer = nullptr;
    RacerFootV2* rightFootScript = nullptr;
    RacerFootV2* leftFootScript = nullptr;
    GameObject* model = nullptr;
    GameObject* root = nullptr;
    GameObject* torso = nullptr;
    GameObject* neck = nullptr;
    GameObject* head = nullptr;
    GameObject* upperArmRight = nullptr;
    GameObject* lowerArmRight = nullptr;
    GameObject* upperArmLeft = nullptr;
    GameObject* lowerArmLeft = nullptr;
    engine::ParticleEffect* sweatEffect = nullptr;
    GameObject* thighRight = nullptr;
    GameObject* shinRight = nullptr;
    GameObject* footRight = nullptr;
    GameObject* thighLeft = nullptr;
    GameObject* shinLeft = nullptr;
    GameObject* footLeft = nullptr;
    engine::SkinnedMeshRenderer* layers[7] = {};
};

/// The physics body: a rigid body the game alone turns, and a torso capsule clear of the track.
void addBody(Parts& p) {
    p.rb = p.racer->addComponent<engine::RigidBody>();
    p.rb->mass = RacerTemplate::MASS;
    p.rb->drag = RacerTemplate::DRAG;
    p.rb->freezeRotation = true;  // only the game turns the racer
    auto* torsoCollider = p.racer->addComponent<engine::CapsuleCollider>();
    torsoCollider->center = Vec3(0.0f, 2.15f, 0.0f);  // from 1.0 to 3.3 above the soles: never touches the track
    torsoCollider->radius = 0.35f;
    torsoCollider->height = 2.3f;
    torsoCollider->friction = 0.0f;
}

/// The racer object's components, in the order they step.
void addRacerComponents(Parts& p) {
    p.att = p.racer->addComponent<PlayerAttributes>();
    // The animator comes before the runner so each step the rig poses first and the
    // runner reads that pose and turns its lean on top of it.
    p.animator = p.racer->addComponent<engine::Animator>();
    p.animator->rig = RacerTemplate::rig();
    p.anim = p.racer->addComponent<PlayerAnimationV2>();
    p.racer->addComponent<TimerController>();
    p.oc = p.racer->addComponent<OrientationController>();
    p.emc = p.racer->addComponent<EnergyMeterController>();
    auto* gravity = p.racer->addComponent<GravityModifier>();
    gravity->rb = p.rb;
    gravity->magnitude = RacerTemplate::GRAVITY_MAGNITUDE;
}

/// The gyro, the lane marker and the HUD indicator over the head, then the two feet.
void addMarkersAndFeet(Parts& p) {
    p.gyro = child(p.w, "Gyro", p.racer, Vec3(0.0f, 1.9f, 0.0f));
    p.marker = child(p.w, "Marker", p.racer, Vec3(0.0f, 0.02f, 0.0f));
    p.marker->setActive(false);
    p.indicator = child(p.w, "HUD Indicator", p.racer, Vec3(0.0f, 4.3f, 0.0f));
    p.indicatorRenderer = p.indicator->addComponent<engine::MeshRenderer>();

    p.rightFootScript = makeFoot(p.w, RunnerRig::FOOT_RIGHT, p.racer, RunnerRig::FOOT_SPACING, p.rb);
    p.leftFootScript = makeFoot(p.w, RunnerRig::FOOT_LEFT, p.racer, -RunnerRig::FOOT_SPACING, p.rb);
}

/// "Model" > "Armature" and its bones, with the chest collider and the sweat.
void addSkeleton(Parts& p) {
    engine::World& w = p.w;
    p.model = child(w, "Model", p.racer, Vec3(0.0f));
    GameObject* armature = child(w, "Armature", p.model, Vec3(0.0f));
    p.root = child(w, RunnerRig::ROOT, armature, Vec3(0.0f, 1.9f, 0.0f));
    p.root->transform().setLocalEulerAngles(Vec3(RacerTemplate::TORSO_ANGLE, 0.0f, 0.0f));
    GameObject* spine = child(w, "spine", p.root, Vec3(0.0f));
    spine->transform().setLocalEulerAngles(Vec3(RacerTemplate::SPINE_PITCH, 0.0f, 0.0f));
    p.torso = child(w, "torso", spine, Vec3(0.0f, 0.15f, 0.0f));
    GameObject* chestBone = child(w, "chestBone", p.torso, Vec3(0.0f, 0.55f, 0.0f));
    GameObject* chest = child(w, "Chest", chestBone, Vec3(0.0f, 0.0f, 0.12f));
    chest->setTag("Chest");
    auto* chestCollider = chest->addComponent<engine::SphereCollider>();
    chestCollider->radius = 0.3f;
    chestCollider->friction = 0.0f;
    p.neck = child(w, "neck", p.torso, Vec3(0.0f, 0.95f, 0.0f));
    p.head = child(w, "head", p.neck, Vec3(0.0f, 0.22f, 0.0f));
    p.upperArmRight = child(w, RunnerRig::UPPER_ARM_RIGHT, p.torso, Vec3(0.42f, 0.85f, 0.0f));
    p.lowerArmRight = child(w, "lowerArmRight", p.upperArmRight, Vec3(0.0f, -0.6f, 0.0f));
    p.upperArmLeft = child(w, RunnerRig::UPPER_ARM_LEFT, p.torso, Vec3(-0.42f, 0.85f, 0.0f));
    p.lowerArmLeft = child(w, "lowerArmLeft", p.upperArmLeft, Vec3(0.0f, -0.6f, 0.0f));
    GameObject* sweat = child(w, "Sweat", p.torso, Vec3(0.0f, 0.8f, 0.1f));
    p.sweatEffect = sweat->addComponent<engine::ParticleEffect>();
    p.sweatEffect->looping = true;
    GameObject* hips = child(w, "hips", armature, Vec3(0.0f, 1.9f, 0.0f));
    p.thighRight = child(w, RunnerRig::THIGH_RIGHT, hips, Vec3(RunnerRig::FOOT_SPACING, 0.0f, 0.0f));
    p.shinRight = child(w, RunnerRig::SHIN_RIGHT, p.thighRight, Vec3(0.0f, -0.95f, 0.0f));
    p.footRight = child(w, "footRight", p.shinRight, Vec3(0.0f, -0.85f, 0.1f));
    p.thighLeft = child(w, RunnerRig::THIGH_LEFT, hips, Vec3(-RunnerRig::FOOT_SPACING, 0.0f, 0.0f));
    p.shinLeft = child(w, RunnerRig::SHIN_LEFT, p.thighLeft, Vec3(0.0f, -0.95f, 0.0f));
    p.footLeft = child(w, "footLeft", p.shinLeft, Vec3(0.0f, -0.85f, 0.1f));
}

/// The seven clothing layers under "Model", sharing one skeleton.
void addSkinLayers(Parts& p) {
    // In this bone order.
    const std::vector<GameObject*> bones = {p.root,          p.torso,       p.neck,         p.head,
                                            p.thighRight,    p.shinRight,   p.footRight,    p.thighLeft,
                                            p.shinLeft,      p.footLeft,    p.upperArmRight, p.lowerArmRight,
                                            p.upperArmLeft,  p.lowerArmLeft};
    const char* layerNames[7] = {"dummy", "top", "bottoms", "shoes", "socks", "headband", "sleeve"};
    for (int i = 0; i < 7; ++i) {
        auto* smr = child(p.w, layerNames[i], p.model, Vec3(0.0f))->addComponent<engine::SkinnedMeshRenderer>();
        smr->bones = bones;
        smr->rootBone = p.root;
        // The body, the top, the bottoms and the shoes make the racer's shadow: the body has
        // no skin of its own under the top and bottoms. Socks, headband and sleeves lie over
        // skin and would only repeat its shadow at the cost of another draw each.
        smr->castShadows = i <= 3;
        smr->boundsCentre = RacerTemplate::BOUNDS_CENTRE;
        smr->boundsRadius = RacerTemplate::BOUNDS_RADIUS;
        p.layers[i] = smr;
    }
}

/// The attributes' renderers and bones, which its looks and proportions change.
void wireAttributes(const Parts& p) {
    PlayerAttributes* att = p.att;
    att->smr_dummy = p.layers[0];
    att->smr_top = p.layers[1];
    att->smr_bottoms = p.layers[2];
    att->smr_shoes = p.layers[3];
    att->smr_socks = p.layers[4];
    att->smr_headband = p.layers[5];
    att->smr_sleeve = p.layers[6];
    att->head = p.head;
    att->neck = p.neck;
    att->torso = p.torso;
    att->thighRight = p.thighRight;
    att->thighLeft = p.thighLeft;
    att->shinRight = p.shinRight;
    att->shinLeft = p.shinLeft;
    att->upperArmRight = p.upperArmRight;
    att->upperArmLeft = p.upperArmLeft;
    att->lowerArmRight = p.lowerArmRight;
    att->lowerArmLeft = p.lowerArmLeft;
    att->footRight = p.footRight;
    att->footLeft = p.footLeft;
    att->animator = p.animator;
}

/// The runner, its feet, orientation and energy meter pointed at each other.
void wireRunner(const Parts& p) {
    PlayerAnimationV2* anim = p.anim;
    anim->gyro = p.gyro;
    anim->hudIndicatorT = &p.indicator->transform();
    anim->hudIndicatorRenderer = p.indicatorRenderer;
    anim->marker = p.marker;
    anim->root = p.root;
    anim->rb = p.rb;
    anim->animator = p.animator;
    anim->headT = &p.head->transform();
    anim->rightFoot = &p.rightFootScript->gameObject();
    anim->leftFoot = &p.leftFootScript->gameObject();
    anim->rightFootScript = p.rightFootScript;
    anim->leftFootScript = p.leftFootScript;
    anim->attributes = p.att;
    anim->oc = p.oc;
    anim->emc = p.emc;
    anim->transitionSpeed = RacerTemplate::TRANSITION_SPEED;
    anim->frictionMagnitude = RacerTemplate::FRICTION_MAGNITUDE;
    anim->maxUpSpeed = RacerTemplate::MAX_UP_SPEED;
    anim->leans = true;
    anim->torsoAngle = RacerTemplate::TORSO_ANGLE;
    p.rightFootScript->animation = anim;
    p.rightFootScript->attributes = p.att;
    p.leftFootScript->animation = anim;
    p.leftFootScript->attributes = p.att;

    p.oc->animation = anim;
    p.oc->rb = p.rb;
    p.oc->trackSegment = RacerTemplate::TRACK_SEGMENT;

    p.emc->sweatParticles = p.sweatEffect;
}

}  // namespace

std::shared_ptr<RunnerRig> RacerTemplate::rig() {
    static const std::shared_ptr<RunnerRig> shared = std::make_shared<RunnerRig>();
    return shared;
}

static_assert(RacerTemplate::SPINE_PITCH == RunnerRig::SPINE_REST_PITCH, "the rig poses the spine from its rest pitch");

GameObject* RacerTemplate::build(engine::World& w, GameObject* parent, bool withBotAI) {
    // Objects and components are made in a fixed order: the copies' update order follows it.
    Parts p{w};
    p.racer = w.createObject("Racer", parent);
    addBody(p);
    addRacerComponents(p);
    addMarkersAndFeet(p);
    addSkeleton(p);
    addSkinLayers(p);
    wireAttributes(p);
    wireRunner(p);
    if (withBotAI) addBotAI(*p.racer);
    return p.racer;
}

Bot_AI* RacerTemplate::addBotAI(GameObject& racer) {
    if (auto* existing = racer.getComponent<Bot_AI>()) return existing;
    auto* ai = racer.addComponent<Bot_AI>();
    ai->anim = racer.getComponent<PlayerAnimationV2>();
    ai->att = racer.getComponent<PlayerAttributes>();
    return ai;
}

}  // namespace game
