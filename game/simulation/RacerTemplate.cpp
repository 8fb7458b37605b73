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

}  // namespace

std::shared_ptr<RunnerRig> RacerTemplate::rig() {
    static const std::shared_ptr<RunnerRig> shared = std::make_shared<RunnerRig>();
    return shared;
}

static_assert(RacerTemplate::SPINE_PITCH == RunnerRig::SPINE_REST_PITCH, "the rig poses the spine from its rest pitch");

GameObject* RacerTemplate::build(engine::World& w, GameObject* parent, bool withBotAI) {
    GameObject* racer = w.createObject("Racer", parent);

    auto* rb = racer->addComponent<engine::RigidBody>();
    rb->mass = MASS;
    rb->drag = DRAG;
    rb->freezeRotation = true;  // only the game turns the racer
    auto* torsoCollider = racer->addComponent<engine::CapsuleCollider>();
    torsoCollider->center = Vec3(0.0f, 2.15f, 0.0f);  // from 1.0 to 3.3 above the soles: never touches the track
    torsoCollider->radius = 0.35f;
    torsoCollider->height = 2.3f;
    torsoCollider->friction = 0.0f;

    auto* att = racer->addComponent<PlayerAttributes>();
    // The animator comes before the runner so each step the rig poses first and the
    // runner reads that pose and turns its lean on top of it.
    auto* animator = racer->addComponent<engine::Animator>();
    animator->rig = rig();
    auto* anim = racer->addComponent<PlayerAnimationV2>();
    racer->addComponent<TimerController>();
    auto* oc = racer->addComponent<OrientationController>();
    auto* emc = racer->addComponent<EnergyMeterController>();
    auto* gravity = racer->addComponent<GravityModifier>();
    gravity->rb = rb;
    gravity->magnitude = GRAVITY_MAGNITUDE;

    GameObject* gyro = child(w, "Gyro", racer, Vec3(0.0f, 1.9f, 0.0f));
    GameObject* marker = child(w, "Marker", racer, Vec3(0.0f, 0.02f, 0.0f));
    marker->setActive(false);
    GameObject* indicator = child(w, "HUD Indicator", racer, Vec3(0.0f, 4.3f, 0.0f));
    auto* indicatorRenderer = indicator->addComponent<engine::MeshRenderer>();

    RacerFootV2* rightFootScript = makeFoot(w, RunnerRig::FOOT_RIGHT, racer, RunnerRig::FOOT_SPACING, rb);
    RacerFootV2* leftFootScript = makeFoot(w, RunnerRig::FOOT_LEFT, racer, -RunnerRig::FOOT_SPACING, rb);

    GameObject* model = child(w, "Model", racer, Vec3(0.0f));
    GameObject* armature = child(w, "Armature", model, Vec3(0.0f));
    GameObject* root = child(w, RunnerRig::ROOT, armature, Vec3(0.0f, 1.9f, 0.0f));
    root->transform().setLocalEulerAngles(Vec3(TORSO_ANGLE, 0.0f, 0.0f));
    GameObject* spine = child(w, "spine", root, Vec3(0.0f));
    spine->transform().setLocalEulerAngles(Vec3(SPINE_PITCH, 0.0f, 0.0f));
    GameObject* torso = child(w, "torso", spine, Vec3(0.0f, 0.15f, 0.0f));
    GameObject* chestBone = child(w, "chestBone", torso, Vec3(0.0f, 0.55f, 0.0f));
    GameObject* chest = child(w, "Chest", chestBone, Vec3(0.0f, 0.0f, 0.12f));
    chest->setTag("Chest");
    auto* chestCollider = chest->addComponent<engine::SphereCollider>();
    chestCollider->radius = 0.3f;
    chestCollider->friction = 0.0f;
    GameObject* neck = child(w, "neck", torso, Vec3(0.0f, 0.95f, 0.0f));
    GameObject* head = child(w, "head", neck, Vec3(0.0f, 0.22f, 0.0f));
    GameObject* upperArmRight = child(w, RunnerRig::UPPER_ARM_RIGHT, torso, Vec3(0.42f, 0.85f, 0.0f));
    GameObject* lowerArmRight = child(w, "lowerArmRight", upperArmRight, Vec3(0.0f, -0.6f, 0.0f));
    GameObject* upperArmLeft = child(w, RunnerRig::UPPER_ARM_LEFT, torso, Vec3(-0.42f, 0.85f, 0.0f));
    GameObject* lowerArmLeft = child(w, "lowerArmLeft", upperArmLeft, Vec3(0.0f, -0.6f, 0.0f));
    GameObject* sweat = child(w, "Sweat", torso, Vec3(0.0f, 0.8f, 0.1f));
    auto* sweatEffect = sweat->addComponent<engine::ParticleEffect>();
    sweatEffect->looping = true;
    GameObject* hips = child(w, "hips", armature, Vec3(0.0f, 1.9f, 0.0f));
    GameObject* thighRight = child(w, RunnerRig::THIGH_RIGHT, hips, Vec3(RunnerRig::FOOT_SPACING, 0.0f, 0.0f));
    GameObject* shinRight = child(w, RunnerRig::SHIN_RIGHT, thighRight, Vec3(0.0f, -0.95f, 0.0f));
    GameObject* footRight = child(w, "footRight", shinRight, Vec3(0.0f, -0.85f, 0.1f));
    GameObject* thighLeft = child(w, RunnerRig::THIGH_LEFT, hips, Vec3(-RunnerRig::FOOT_SPACING, 0.0f, 0.0f));
    GameObject* shinLeft = child(w, RunnerRig::SHIN_LEFT, thighLeft, Vec3(0.0f, -0.95f, 0.0f));
    GameObject* footLeft = child(w, "footLeft", shinLeft, Vec3(0.0f, -0.85f, 0.1f));

    // The seven clothing layers share one skeleton, in this bone order.
    const std::vector<GameObject*> bones = {root,          torso,     neck,      head,          thighRight,
                                            shinRight,     footRight, thighLeft, shinLeft,      footLeft,
                                            upperArmRight, lowerArmRight, upperArmLeft, lowerArmLeft};
    engine::SkinnedMeshRenderer* layers[7] = {};
    const char* layerNames[7] = {"dummy", "top", "bottoms", "shoes", "socks", "headband", "sleeve"};
    for (int i = 0; i < 7; ++i) {
        auto* smr = child(w, layerNames[i], model, Vec3(0.0f))->addComponent<engine::SkinnedMeshRenderer>();
        smr->bones = bones;
        smr->rootBone = root;
        // The body and the shoes make the racer's shadow; clothes hugging the body would
        // only repeat it at the cost of another skinned draw each.
        smr->castShadows = i == 0 || i == 3;
        smr->boundsCentre = BOUNDS_CENTRE;
        smr->boundsRadius = BOUNDS_RADIUS;
        layers[i] = smr;
    }

    att->smr_dummy = layers[0];
    att->smr_top = layers[1];
    att->smr_bottoms = layers[2];
    att->smr_shoes = layers[3];
    att->smr_socks = layers[4];
    att->smr_headband = layers[5];
    att->smr_sleeve = layers[6];
    att->head = head;
    att->neck = neck;
    att->torso = torso;
    att->thighRight = thighRight;
    att->thighLeft = thighLeft;
    att->shinRight = shinRight;
    att->shinLeft = shinLeft;
    att->upperArmRight = upperArmRight;
    att->upperArmLeft = upperArmLeft;
    att->lowerArmRight = lowerArmRight;
    att->lowerArmLeft = lowerArmLeft;
    att->footRight = footRight;
    att->footLeft = footLeft;
    att->animator = animator;

    anim->gyro = gyro;
    anim->hudIndicatorT = &indicator->transform();
    anim->hudIndicatorRenderer = indicatorRenderer;
    anim->marker = marker;
    anim->root = root;
    anim->rb = rb;
    anim->animator = animator;
    anim->headT = &head->transform();
    anim->rightFoot = &rightFootScript->gameObject();
    anim->leftFoot = &leftFootScript->gameObject();
    anim->rightFootScript = rightFootScript;
    anim->leftFootScript = leftFootScript;
    anim->attributes = att;
    anim->oc = oc;
    anim->emc = emc;
    anim->transitionSpeed = TRANSITION_SPEED;
    anim->frictionMagnitude = FRICTION_MAGNITUDE;
    anim->maxUpSpeed = MAX_UP_SPEED;
    anim->leans = true;
    anim->torsoAngle = TORSO_ANGLE;
    rightFootScript->animation = anim;
    rightFootScript->attributes = att;
    leftFootScript->animation = anim;
    leftFootScript->attributes = att;

    oc->animation = anim;
    oc->rb = rb;
    oc->trackSegment = TRACK_SEGMENT;

    emc->sweatParticles = sweatEffect;

    if (withBotAI) addBotAI(*racer);
    return racer;
}

Bot_AI* RacerTemplate::addBotAI(GameObject& racer) {
    if (auto* existing = racer.getComponent<Bot_AI>()) return existing;
    auto* ai = racer.addComponent<Bot_AI>();
    ai->anim = racer.getComponent<PlayerAnimationV2>();
    ai->att = racer.getComponent<PlayerAttributes>();
    return ai;
}

}  // namespace game
