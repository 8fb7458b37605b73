// The racer template: its tree, the wiring of its components, and copies of it.
#include <gtest/gtest.h>

#include <string>

#include "RacerTestWorld.h"
#include "engine/physics/Collider.h"
#include "game/race/EnergyMeterController.h"
#include "game/race/TimerController.h"
#include "game/racer/Bot_AI.h"
#include "game/racer/GravityModifier.h"
#include "game/racer/RunnerRig.h"

using engine::GameObject;
using game::PlayerAnimationV2;
using game::RacerTemplate;

// Builds racers from the template in fresh worlds and checks the finished object tree by following
// component pointers. Most checks compare addresses, because a pointer to the wrong object of the
// right type would pass a plain null check. The first tests look at one racer's structure and
// field values, then a copy is made to see which links move to the copy and which stay shared. The
// last test covers the optional bot controller, both when the build call asks for it and when it
// is added afterwards.
TEST(RacerTemplate, TheChestColliderIsSevenLevelsBelowTheRacer) {
    engine::World world;
    GameObject* racer = RacerTemplate::build(world);
    const std::vector<GameObject*> chests = world.findObjectsWithTag("Chest");
    ASSERT_EQ(chests.size(), 1u);
    GameObject* chest = chests[0];
    ASSERT_NE(chest->getComponent<engine::SphereCollider>(), nullptr);
    GameObject* up = chest;
    for (int i = 0; i < 7; ++i) up = up->parent();
    EXPECT_EQ(up, racer) << "the racer is the chest's seventh ancestor";
    EXPECT_EQ(chest->getComponent<engine::SphereCollider>()->attachedRigidBody(),
              racer->getComponent<engine::RigidBody>());
}

// Fetches the components through the racer and then compares the pointers they hold to each other
// with those same objects. The expected numbers are the state straight after build, before init or
// any update has run.
TEST(RacerTemplate, ComponentsAndSceneValuesAreWired) {
    engine::World world;
    GameObject* racer = RacerTemplate::build(world);
    auto* anim = racer->getComponent<PlayerAnimationV2>();
    auto* att = racer->getComponent<game::PlayerAttributes>();
    auto* rb = racer->getComponent<engine::RigidBody>();
    // Asserted, not merely expected, since the checks below dereference all three pointers.
    ASSERT_TRUE(anim && att && rb);
    EXPECT_TRUE(racer->getComponent<game::TimerController>());
    EXPECT_TRUE(racer->getComponent<game::EnergyMeterController>());
    EXPECT_EQ(racer->getComponent<game::GravityModifier>()->rb, rb);
    EXPECT_EQ(racer->getComponent<game::Bot_AI>(), nullptr);

    EXPECT_FLOAT_EQ(rb->mass, RacerTemplate::MASS);
    EXPECT_TRUE(rb->freezeRotation);
    EXPECT_FLOAT_EQ(anim->torsoAngle, 350.0f) << "a fresh racer holds the set pose's pitch";
    // The pose on the root object must agree with the angle stored in the runner. Euler angles are
    // read here as 0 to 360, so 350 stands for a turn of minus 10 degrees.
    EXPECT_NEAR(anim->root->transform().eulerAngles().x, 350.0f, 1e-3f);
    EXPECT_EQ(racer->getComponent<game::OrientationController>()->trackSegment, 4);

    EXPECT_EQ(anim->rb, rb);
    EXPECT_EQ(anim->attributes, att);
    EXPECT_EQ(anim->animator, racer->getComponent<engine::Animator>());
    EXPECT_TRUE(anim->animator->rig);
    EXPECT_EQ(anim->oc, racer->getComponent<game::OrientationController>());
    EXPECT_EQ(anim->emc, racer->getComponent<game::EnergyMeterController>());
    EXPECT_EQ(anim->root->name(), "root");
    EXPECT_TRUE(anim->gyro && anim->marker && anim->hudIndicatorT && anim->hudIndicatorRenderer && anim->headT);
    EXPECT_FALSE(anim->marker->activeSelf()) << "the marker shows only for the player";
    // Both feet go through the same checks, so a foot that is linked to another body or runner
    // fails here whichever side it is on.
    for (game::RacerFootV2* foot : {anim->rightFootScript, anim->leftFootScript}) {
        ASSERT_TRUE(foot);
        EXPECT_EQ(foot->animation, anim);
        EXPECT_EQ(foot->rb, rb);
        ASSERT_TRUE(foot->bc);
        EXPECT_EQ(foot->bc->attachedRigidBody(), rb) << "the feet are part of the racer's body";
        EXPECT_FLOAT_EQ(foot->bc->friction, 0.0f);
    }
    // The runner keeps each foot twice, as an object and as a script. The two must name the same
    // object, or code using one would move a different foot from code using the other.
    EXPECT_EQ(anim->rightFoot, &anim->rightFootScript->gameObject());
    EXPECT_EQ(anim->leftFoot, &anim->leftFootScript->gameObject());

    // The thirteen proportion bones, by the attribute names.
    const std::pair<GameObject*, const char*> bones[] = {
        {att->head, "head"},
        {att->neck, "neck"},
        {att->torso, "torso"},
        {att->thighRight, "thighRight"},
        {att->thighLeft, "thighLeft"},
        {att->shinRight, "shinRight"},
        {att->shinLeft, "shinLeft"},
        {att->upperArmRight, "upperArmRight"},
        {att->upperArmLeft, "upperArmLeft"},
        {att->lowerArmRight, "lowerArmRight"},
        {att->lowerArmLeft, "lowerArmLeft"},
        {att->footRight, "footRight"},
        {att->footLeft, "footLeft"},
    };
    // A field bound to the wrong bone would still be non-null, so the bone's own name is compared
    // as well, and it must hang somewhere under this racer.
    for (const auto& [bone, name] : bones) {
        ASSERT_NE(bone, nullptr) << name;
        EXPECT_EQ(bone->name(), name);
        EXPECT_TRUE(bone->isChildOf(*racer));
    }
    for (auto* smr : {att->smr_dummy, att->smr_top, att->smr_bottoms, att->smr_shoes, att->smr_socks,
                      att->smr_headband, att->smr_sleeve})
        ASSERT_NE(smr, nullptr);
    EXPECT_EQ(att->animator, anim->animator);
}

// Instantiating must redirect links inside the copied tree to the matching parts of the copy. A
// link left pointing at the original would make one racer drive another's body or feet.
TEST(RacerTemplate, ACopyPointsAtItsOwnParts) {
    engine::World world;
    GameObject* original = RacerTemplate::build(world);
    GameObject* copy = world.instantiate(*original);
    auto* anim = copy->getComponent<PlayerAnimationV2>();
    EXPECT_EQ(anim->rb, copy->getComponent<engine::RigidBody>());
    EXPECT_TRUE(anim->root->isChildOf(*copy));
    EXPECT_TRUE(anim->gyro->isChildOf(*copy));
    EXPECT_TRUE(anim->hudIndicatorT->gameObject().isChildOf(*copy));
    EXPECT_TRUE(anim->headT->gameObject().isChildOf(*copy));
    EXPECT_TRUE(anim->rightFoot->isChildOf(*copy));
    EXPECT_EQ(anim->rightFootScript->animation, anim);
    EXPECT_EQ(anim->leftFootScript->rb, anim->rb);
    // The link is checked in both directions: the runner's controller must point back to this same
    // runner.
    EXPECT_EQ(anim->oc->animation, anim);
    EXPECT_EQ(anim->attributes, copy->getComponent<game::PlayerAttributes>());
    // The rig is the exception to the redirected links: both animators must hold the very same
    // rig.
    EXPECT_EQ(anim->animator->rig, original->getComponent<engine::Animator>()->rig) << "one rig serves all";
    EXPECT_EQ(copy->getComponent<game::GravityModifier>()->rb, anim->rb);
}

// Covers the two ways to a controller: the third build argument, and a later addBotAI call. Both
// have to leave it linked to the racer's own components.
TEST(RacerTemplate, BotsGetAWiredController) {
    engine::World world;
    GameObject* bot = RacerTemplate::build(world, nullptr, true);
    auto* ai = bot->getComponent<game::Bot_AI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->anim, bot->getComponent<PlayerAnimationV2>());
    EXPECT_EQ(ai->att, bot->getComponent<game::PlayerAttributes>());
    // On a racer that already has a controller the call hands back the existing one, so calling it
    // twice is harmless.
    EXPECT_EQ(RacerTemplate::addBotAI(*bot), ai) << "never a second controller";
    GameObject* plain = RacerTemplate::build(world);
    EXPECT_EQ(RacerTemplate::addBotAI(*plain)->anim, plain->getComponent<PlayerAnimationV2>());
}
