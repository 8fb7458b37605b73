#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

// A handle and its name reach the same value, in every animator; names never set read
// as false / 0 and are not made by reading them.
TEST(Animator, HandlesAndNamesReachTheSameParameters) {
    World world;
    Animator* a = world.createObject("a")->addComponent<Animator>();
    Animator* b = world.createObject("b")->addComponent<Animator>();
    const AnimatorParam lean = Animator::param("test.lean");
    EXPECT_EQ(Animator::param("test.lean").slot, lean.slot);
    EXPECT_NE(Animator::param("test.other").slot, lean.slot);

    a->setFloat(lean, 2.5f);
    b->setFloat("test.lean", -1.0f);
    EXPECT_FLOAT_EQ(a->getFloat("test.lean"), 2.5f);
    EXPECT_FLOAT_EQ(b->getFloat(lean), -1.0f);
    // One name may hold a value of each kind.
    a->setBool("test.lean", true);
    a->setInteger(lean, 7);
    EXPECT_TRUE(a->getBool(lean));
    EXPECT_EQ(a->getInteger("test.lean"), 7);
    EXPECT_FLOAT_EQ(a->getFloat(lean), 2.5f);

    EXPECT_FALSE(b->getBool(lean));
    EXPECT_EQ(b->getInteger(lean), 0);
    EXPECT_FALSE(a->getBool("test.never set"));
    EXPECT_FLOAT_EQ(a->getFloat("test.never set"), 0.0f);
    EXPECT_EQ(a->getInteger("test.never set"), 0);
    EXPECT_FALSE(b->getBool(Animator::param("test.made after the values")));
}

// A rig keeps references into its state across steps while it writes other slots, some
// made only now; a copied animator carries its own copy of the values.
TEST(Animator, RigStateReferencesSurviveNewSlotsAndCopiesAreIndependent) {
    World world;
    Animator* a = world.createObject("a")->addComponent<Animator>();
    const AnimatorParam first = Animator::param("test.state.first");
    float& kept = a->rigState(first);
    EXPECT_FLOAT_EQ(kept, 0.0f);
    kept = 3.0f;
    std::vector<AnimatorParam> more;
    for (int i = 0; i < 600; ++i) more.push_back(Animator::param("test.state." + std::to_string(i)));
    for (size_t i = 0; i < more.size(); ++i) a->rigState(more[i]) = float(i);
    kept += 1.0f;
    EXPECT_FLOAT_EQ(static_cast<const Animator&>(*a).rigState(first), 4.0f);
    EXPECT_FLOAT_EQ(a->rigState(more.back()), float(more.size() - 1));

    a->setFloat("test.speed", 1.5f);
    GameObject* copyObject = world.instantiate(a->gameObject());
    Animator* copy = copyObject->getComponent<Animator>();
    ASSERT_NE(copy, a);
    EXPECT_FLOAT_EQ(copy->rigState(first), 4.0f);
    EXPECT_FLOAT_EQ(copy->getFloat("test.speed"), 1.5f);
    copy->rigState(first) = 9.0f;
    copy->setFloat("test.speed", 0.5f);
    EXPECT_FLOAT_EQ(a->rigState(first), 4.0f);
    EXPECT_FLOAT_EQ(a->getFloat("test.speed"), 1.5f);
}

// A bone asked for by handle is the one the name finds, and stays so after the hierarchy
// changes: a bone renamed, moved away or destroyed is not answered from the last step.
TEST(Animator, BonesByHandleFollowTheHierarchy) {
    World world;
    GameObject* body = world.createObject("body");
    Animator* a = body->addComponent<Animator>();
    GameObject* hips = world.createObject("hips", body);
    GameObject* knee = world.createObject("test.knee", hips);
    const AnimatorBone kneeBone = Animator::boneHandle("test.knee");
    const AnimatorBone missing = Animator::boneHandle("test.missing");
    EXPECT_EQ(Animator::boneHandle("test.knee").slot, kneeBone.slot);
    EXPECT_NE(missing.slot, kneeBone.slot);

    EXPECT_EQ(a->bone(kneeBone), knee);
    EXPECT_EQ(a->bone(kneeBone), a->bone("test.knee"));
    EXPECT_EQ(a->bone(missing), nullptr);

    // Renamed: gone under that name; another object of the name found instead.
    knee->setName("test.kneeOld");
    EXPECT_EQ(a->bone(kneeBone), nullptr);
    GameObject* other = world.createObject("test.knee", hips);
    EXPECT_EQ(a->bone(kneeBone), other);
    // Moved out from under the animator's object.
    GameObject* elsewhere = world.createObject("elsewhere");
    other->setParent(elsewhere);
    EXPECT_EQ(a->bone(kneeBone), nullptr);
    // Made later under the object: found.
    GameObject* late = world.createObject("test.missing", body);
    EXPECT_EQ(a->bone(missing), late);
    // Destroyed: not answered once it is gone.
    world.destroy(late);
    world.flushDestroyed();
    EXPECT_EQ(a->bone(missing), nullptr);
    // A copy finds its own bones.
    knee->setName("test.knee");
    GameObject* copy = world.instantiate(*body);
    Animator* ca = copy->getComponent<Animator>();
    ASSERT_NE(ca->bone(kneeBone), nullptr);
    EXPECT_NE(ca->bone(kneeBone), knee);
    EXPECT_TRUE(ca->bone(kneeBone)->isChildOf(*copy));
    EXPECT_EQ(a->bone(kneeBone), knee);
}
