/*
 * Checks what contact callbacks report in full physics worlds: solid enter, stay and exit, trigger
 * events, ignored pairs, and objects that leave or join while events are being delivered. Each
 * test builds a scene, attaches logging components to the colliders' objects, the body's root or
 * the other side, runs physics steps, and then compares the logs by kind, step and collider. Steps
 * count from 0 and last 0.01 s, so a speed of 5 moves a body 0.05 a step. A component hears only
 * events delivered after it was attached.
 */
#include <gtest/gtest.h>

#include <set>

#include "PhysicsTestScene.h"
#include "engine/app/FrameDriver.h"

using namespace engine;
using namespace physics_test;

namespace {

/// Runs frames until at least `n` physics steps have run.
void runSteps(FrameDriver& d, uint64_t n) {
    // The count is a total since the world began, not an increment, so a caller that wants five
    // more steps passes the present count plus five.
    d.runUntil([&] { return d.world().time().physicsStepCount() >= n; }, int(n) + 10);
}

/// (kind, step) of each record, for comparing what two objects heard.
std::vector<std::pair<std::string, uint64_t>> timeline(const std::vector<ContactRecord>& rs) {
    std::vector<std::pair<std::string, uint64_t>> out;
    for (const ContactRecord& r : rs) out.emplace_back(r.what, r.step);
    return out;
}

std::vector<uint64_t> stepsOf(const std::vector<ContactRecord>& rs) {
    std::vector<uint64_t> out;
    for (const ContactRecord& r : rs) out.push_back(r.step);
    return out;
}

/// Accepts only the racer's chest, as a finish line does.
class ChestLine : public ComponentOf<ChestLine> {
public:
    int chestEnters = 0;
    int otherEnters = 0;
    RigidBody* racerBody = nullptr;
    // The tag is read from the object that holds the touching collider, not from the body's root;
    // that is how the parts of one compound body are told apart.
    void onTriggerEnter(Collider& other) override {
        if (other.gameObject().tag() == "Chest") {
            ++chestEnters;
            racerBody = other.attachedRigidBody();
        } else {
            ++otherEnters;
        }
    }
};

}  // namespace

class FootStrikes : public ::testing::Test {
protected:
    // The foot lifts at steps 60, 100 and 140 and comes down 15 later, at 75, 115 and 155. The
    // script ends at 180, leaving 40 steps on both feet up to END.
    static constexpr uint64_t FIRST_LIFT = 60, CYCLE = 40, SWING = 15, CYCLES = 3, END = 220;

    void SetUp() override {
        ground = makeGround(world);
        r = makeRacer(world, Vec3(0.0f, 0.02f, 0.0f));
        leftLog = r.leftFoot->addComponent<ContactLog>();
        rightLog = r.rightFoot->addComponent<ContactLog>();
        bodyLog = r.root->addComponent<ContactLog>();
        groundLog = ground->gameObject().addComponent<ContactLog>();
        // The rig: lift the left foot by code, hold it up, put it back down; three strides.
        driver.setBeforeStep([this](uint64_t s) {
            // Steps are unsigned, so the early ones must return before the subtraction, or it
            // would wrap round and could match a phase.
            if (s < FIRST_LIFT || s >= FIRST_LIFT + CYCLES * CYCLE) return;
            uint64_t phase = (s - FIRST_LIFT) % CYCLE;
            if (phase == 0) {
                r.leftFoot->transform().setLocalPosition(Vec3(-0.3f, 0.4f, 0.0f));
                lifts.push_back(s);
            } else if (phase == SWING) {
                r.leftFoot->transform().setLocalPosition(Vec3(-0.3f, 0.1f, 0.0f));
                lowers.push_back(s);
            }
        });
        runSteps(driver, END);
        // Steps are numbered from 0, so the last one run is the count less one.
        last = world.time().physicsStepCount() - 1;
    }

    World world;
    FrameDriver driver{world};
    PlaneCollider* ground = nullptr;
    Racer r;
    ContactLog *leftLog = nullptr, *rightLog = nullptr, *bodyLog = nullptr, *groundLog = nullptr;
    std::vector<uint64_t> lifts, lowers;
    uint64_t last = 0;
};

TEST_F(FootStrikes, OneEnterPerStrikeThenStayUntilTheFootLifts) {
    ASSERT_EQ(lowers.size(), CYCLES);
    auto enters = leftLog->of("enter");
    ASSERT_EQ(enters.size(), 1 + CYCLES) << "landing plus one per strike";
    EXPECT_LT(enters[0].step, FIRST_LIFT);
    // Enter 0 is the landing from 0.02 up, so strike k is enter k + 1: steps 75, 115 and 155.
    for (size_t k = 0; k < CYCLES; ++k) EXPECT_EQ(enters[k + 1].step, lowers[k]) << "the strike is seen at once";
    // The exit comes on the second step apart (one-step hysteresis).
    std::vector<uint64_t> exits = stepsOf(leftLog->of("exit"));
    std::vector<uint64_t> expectedExits;
    // Lifts at 60, 100 and 140 give exits at 61, 101 and 141; the lift step itself has neither a
    // stay nor an exit.
    for (uint64_t l : lifts) expectedExits.push_back(l + 1);
    EXPECT_EQ(exits, expectedExits);

    // A stay on every step between an enter and the lift, none while the foot is up.
    std::vector<uint64_t> expectedStays;
    // Each stretch runs from the step after an enter up to, but not including, the next lift: 76
    // to 99 after the first strike. The last stretch has no lift after it and so takes in the
    // final step.
    for (size_t k = 0; k <= CYCLES; ++k) {
        uint64_t from = enters[k].step + 1, to = k < CYCLES ? lifts[k] : last + 1;
        for (uint64_t s = from; s < to; ++s) expectedStays.push_back(s);
    }
    EXPECT_EQ(stepsOf(leftLog->of("stay")), expectedStays);

    for (const ContactRecord& rec : leftLog->records) {
        EXPECT_EQ(rec.other, ground);
        EXPECT_EQ(rec.otherObject, &ground->gameObject());
        EXPECT_EQ(rec.otherBody, nullptr);
        EXPECT_EQ(rec.tag, "Ground Track");
        EXPECT_EQ(rec.self, r.leftBox);
    }
}

TEST_F(FootStrikes, TheStandingFootNeverFlickers) {
    ASSERT_EQ(rightLog->of("enter").size(), 1u);
    EXPECT_TRUE(rightLog->of("exit").empty());
    uint64_t first = rightLog->of("enter")[0].step;
    // One stay for each step after the enter: a landing at step 6 with a last step of 219 would
    // give 213.
    EXPECT_EQ(rightLog->of("stay").size(), last - first);
    EXPECT_NEAR(r.root->transform().position().y, 0.0f, 0.01f) << "standing on its soles";
}

TEST_F(FootStrikes, BodyObjectAndGroundHearTheSameContacts) {
    EXPECT_EQ(timeline(bodyLog->mine(r.leftBox)), timeline(leftLog->records));
    EXPECT_EQ(timeline(bodyLog->mine(r.rightBox)), timeline(rightLog->records));
    // The sizes add up only if the root heard nothing beyond its two feet; the filtered
    // comparisons alone would miss an extra record from another collider.
    EXPECT_EQ(bodyLog->records.size(), leftLog->records.size() + rightLog->records.size());
    auto fromLeft = groundLog->of("enter", r.leftBox);
    ASSERT_EQ(fromLeft.size(), leftLog->of("enter").size());
    // The two sides get mirrored records: each is given the other's body and a normal that points
    // from the other collider towards itself, so y is near -1 for the ground and near 1 for the
    // foot.
    EXPECT_EQ(fromLeft[0].otherBody, r.body);
    EXPECT_EQ(fromLeft[0].tag, "Foot");
    EXPECT_LT(fromLeft[0].normal.y, -0.99f) << "normal points from the foot to the ground";
    EXPECT_GT(leftLog->of("enter")[0].normal.y, 0.99f);
}

TEST(Contacts, TriggerReportsTheCompoundChildAndDoesNotPush) {
    World world;
    GameObject* line = world.createObject("Finish Line");
    line->transform().setPosition(Vec3(0.0f, 2.0f, 5.02f));
    auto* box = line->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(10.0f, 4.0f, 0.1f);
    auto* lineLog = line->addComponent<ContactLog>();
    auto* finish = line->addComponent<ChestLine>();
    Racer r = makeRacer(world, Vec3(0.0f));
    // There is no ground here, so gravity is off to keep the racer level on its way through the
    // line.
    r.body->useGravity = false;
    r.body->setVelocity(Vec3(0.0f, 0.0f, 5.0f));
    auto* chestLog = r.chest->addComponent<ContactLog>();
    auto* bodyLog = r.root->addComponent<ContactLog>();
    FrameDriver driver(world);
    runSteps(driver, 200);

    EXPECT_EQ(finish->chestEnters, 1);
    EXPECT_EQ(finish->otherEnters, 3) << "torso and feet cross too, each once";
    EXPECT_EQ(finish->racerBody, r.body);
    std::set<Collider*> crossed;
    for (const ContactRecord& rec : lineLog->of("trigger-enter")) crossed.insert(rec.other);
    EXPECT_EQ(crossed, (std::set<Collider*>{r.chestSphere, r.torsoCapsule, r.leftBox, r.rightBox}));
    EXPECT_EQ(lineLog->of("trigger-exit").size(), 4u);
    EXPECT_TRUE(lineLog->of("enter").empty()) << "a trigger never gives solid contacts";

    auto chestEnter = lineLog->of("trigger-enter", r.chestSphere);
    ASSERT_EQ(chestEnter.size(), 1u);
    // The chest's front (0.6 ahead of the root, 0.05 per step) passes the line's near
    // face (4.97) during step 87; the trigger reports it one step later.
    EXPECT_EQ(chestEnter[0].step, 88u);
    ASSERT_EQ(chestLog->of("trigger-enter").size(), 1u);
    EXPECT_EQ(chestLog->of("trigger-enter")[0].other, box);
    EXPECT_EQ(bodyLog->of("trigger-enter", box).size(), 4u) << "the body object hears each of its colliders";
    EXPECT_EQ(r.body->velocity(), Vec3(0.0f, 0.0f, 5.0f)) << "triggers do not push";
    // 200 steps of 0.05 bring the root to 10, which also leaves time for all four exits.
    EXPECT_NEAR(r.root->transform().position().z, 10.0f, 1e-3f);
    EXPECT_GT(r.root->transform().position().z - 0.3f - 0.3f, 5.07f) << "the chest is past the line";
}

TEST(Contacts, TriggerChildOfABodyPassesThroughSolidsAndReportsBothWays) {
    World world;
    GameObject* wall = world.createObject("Wall");
    wall->transform().setPosition(Vec3(0.0f, 0.5f, 3.0f));
    auto* wallBox = wall->addComponent<BoxCollider>();
    wallBox->size = Vec3(0.2f, 0.4f, 0.4f);  // only the sensor's line: clear of feet and torso
    auto* wallLog = wall->addComponent<ContactLog>();
    Racer r = makeRacer(world, Vec3(0.0f));
    r.body->useGravity = false;
    r.body->setVelocity(Vec3(0.0f, 0.0f, 2.0f));
    GameObject* sensorObj = world.createObject("Sensor", r.root);
    // The sensor's front is at 1.5 + 0.3 = 1.8 and the wall's near face at 2.9, so at 0.02 a step
    // they meet after about 55 steps. After 120 its back is at 3.6, past the far face at 3.1, so
    // the exit has come too.
    sensorObj->transform().setLocalPosition(Vec3(0.0f, 0.5f, 1.5f));
    auto* sensor = sensorObj->addComponent<SphereCollider>();
    sensor->radius = 0.3f;
    sensor->isTrigger = true;
    auto* bodyLog = r.root->addComponent<ContactLog>();
    steps(world, 120);

    ASSERT_EQ(wallLog->of("trigger-enter").size(), 1u);
    EXPECT_EQ(wallLog->of("trigger-enter")[0].other, sensor);
    EXPECT_EQ(wallLog->of("trigger-exit").size(), 1u);
    EXPECT_EQ(bodyLog->of("trigger-enter", wallBox).size(), 1u);
    EXPECT_TRUE(wallLog->of("enter").empty());
    EXPECT_TRUE(bodyLog->of("enter").empty());
    EXPECT_EQ(r.body->velocity(), Vec3(0.0f, 0.0f, 2.0f)) << "a trigger child never pushes";
}

struct IgnoreCase {
    const char* name;
    // Whether the feet's pairs are ignored while the racer runs; false with allowedAgain, which
    // ignores them first and then undoes it.
    bool ignoreFeet;
    float blockHeight;  ///< the block stands on y = 0; 0.4 reaches the feet only, 3 the torso too
    // Whether the block must end up moving and the racer slowed; false means that neither has
    // changed at all.
    bool pushed;
    bool inactiveMeanwhile = false;  ///< the pairs are set while the block and the racer are out of the simulation
    bool allowedAgain = false;            ///< the feet's pairs are turned back on before the run
};

class IgnoredPairs : public ::testing::TestWithParam<IgnoreCase> {};

// The order matters: the scene is built and perhaps taken out of the simulation, the pairs are set
// and perhaps undone, everything comes back, and only then does the racer get its speed and run.
TEST_P(IgnoredPairs, OnlyTheIgnoredChildrenPassThrough) {
    const IgnoreCase& c = GetParam();
    World world;
    PhysicsWorld& physics = PhysicsWorld::of(world);
    GameObject* block = world.createObject("Starting Block");
    block->setTag("Starting Block");
    block->transform().setPosition(Vec3(0.0f, c.blockHeight * 0.5f, 1.5f));
    auto* blockBody = block->addComponent<RigidBody>();
    blockBody->useGravity = false;
    auto* blockBox = block->addComponent<BoxCollider>();
    blockBox->size = Vec3(1.0f, c.blockHeight, 0.4f);
    auto* blockLog = block->addComponent<ContactLog>();
    Racer r = makeRacer(world, Vec3(0.0f));
    r.body->useGravity = false;
    if (c.inactiveMeanwhile) {
        physics.physicsStep();  // both join, then leave
        block->setActive(false);
        r.root->setActive(false);
    }
    if (c.ignoreFeet || c.allowedAgain) {
        // The two pairs are given in opposite argument orders, and asked about in both orders
        // below, because a pair has no first and second side.
        physics.ignoreCollision(blockBox, r.leftBox);
        physics.ignoreCollision(r.rightBox, blockBox);
    }
    if (c.allowedAgain) {
        // A step in between lets the simulation run with the pairs ignored before they are undone.
        physics.physicsStep();
        physics.ignoreCollision(r.leftBox, blockBox, false);
        physics.ignoreCollision(blockBox, r.rightBox, false);
    }
    if (c.inactiveMeanwhile) {
        block->setActive(true);
        r.root->setActive(true);  // back at rest: it comes back without its velocity
    }
    r.body->setVelocity(Vec3(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(physics.isIgnored(r.leftBox, blockBox), c.ignoreFeet);
    EXPECT_EQ(physics.isIgnored(blockBox, r.rightBox), c.ignoreFeet);
    EXPECT_FALSE(physics.isIgnored(blockBox, r.torsoCapsule));
    steps(world, 100);

    bool feetTouched = !blockLog->of("enter", r.leftBox).empty() || !blockLog->of("enter", r.rightBox).empty();
    EXPECT_EQ(feetTouched, !c.ignoreFeet);
    bool torsoTouched = !blockLog->of("enter", r.torsoCapsule).empty();
    // 1.5 only separates the two heights in use: 0.4 stays under the torso and 3 reaches it.
    EXPECT_EQ(torsoTouched, c.blockHeight > 1.5f);
    if (c.pushed) {
        EXPECT_GT(blockBody->velocity().z, 0.1f);
        EXPECT_LT(r.body->velocity().z, 2.0f);
    } else {
        // Compared exactly, without a tolerance: an ignored pair must leave no trace, not even a
        // tiny push.
        EXPECT_EQ(blockBody->velocity(), Vec3(0.0f));
        EXPECT_EQ(block->transform().position(), Vec3(0.0f, c.blockHeight * 0.5f, 1.5f));
        EXPECT_EQ(r.body->velocity(), Vec3(0.0f, 0.0f, 2.0f));
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. Flags left out are false.
INSTANTIATE_TEST_SUITE_P(Cases, IgnoredPairs,
                         ::testing::Values(IgnoreCase{"FeetIgnoredLowBlock", true, 0.4f, false},
                                           IgnoreCase{"NothingIgnoredLowBlock", false, 0.4f, true},
                                           IgnoreCase{"FeetIgnoredTorsoStillHits", true, 3.0f, true},
                                           IgnoreCase{"FeetIgnoredWhileInactive", true, 0.4f, false, true},
                                           IgnoreCase{"FeetAllowedAgain", false, 0.4f, true, false, true},
                                           IgnoreCase{"FeetAllowedAgainWhileInactive", false, 0.4f, true, true,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Contacts, IgnoringCanBeUndone) {
    World world;
    PhysicsWorld& physics = PhysicsWorld::of(world);
    auto* a = world.createObject("A")->addComponent<BoxCollider>();
    auto* b = world.createObject("B")->addComponent<SphereCollider>();
    physics.ignoreCollision(a, b);
    EXPECT_TRUE(physics.isIgnored(b, a));
    physics.ignoreCollision(b, a, false);
    EXPECT_FALSE(physics.isIgnored(a, b));
    // A null side is accepted and records nothing, so the query stays false.
    physics.ignoreCollision(a, nullptr);
    EXPECT_FALSE(physics.isIgnored(a, nullptr));
}

enum class Sabotage { DestroyOwnObject, DestroyRacer, DeactivateGround, DeactivateRacer };

/// On its first contact, destroys or hides something.
class Saboteur : public ComponentOf<Saboteur> {
public:
    Sabotage action = Sabotage::DestroyOwnObject;
    GameObject* racer = nullptr;
    int* calls = nullptr;  ///< outlives the saboteur
    void onCollisionEnter(const Collision& c) override {
        // Counts every call but acts only on the first, so a total of 1 shows that no later
        // contact reached this component.
        if ((*calls)++) return;
        switch (action) {
            case Sabotage::DestroyOwnObject: world().destroy(&gameObject()); break;
            case Sabotage::DestroyRacer: world().destroy(racer); break;
            // The collision's gameObject is the other side, here the ground that the foot struck.
            case Sabotage::DeactivateGround: c.gameObject->setActive(false); break;
            case Sabotage::DeactivateRacer: racer->setActive(false); break;
        }
    }
};

/// Handles no contact: the delivery passes over it without asking the sides again.
class Quiet : public ComponentOf<Quiet> {};

class HandlerSabotage : public ::testing::TestWithParam<Sabotage> {};

TEST_P(HandlerSabotage, LeavingDuringDeliveryEndsThatCollidersEvents) {
    World world;
    PlaneCollider* ground = makeGround(world);
    auto* groundLog = ground->gameObject().addComponent<ContactLog>();
    Racer r = makeRacer(world, Vec3(0.0f, 0.02f, 0.0f));
    int calls = 0;
    // Components on the foot are called in the order they were added, so the saboteur must come
    // before the log for the log to be among those skipped.
    auto* saboteur = r.leftFoot->addComponent<Saboteur>();
    saboteur->action = GetParam();
    saboteur->racer = r.root;
    saboteur->calls = &calls;
    std::vector<ContactRecord> footHeard, bodyHeard;  // the logs may be destroyed with their objects
    r.leftFoot->addComponent<Quiet>();
    r.leftFoot->addComponent<ContactLog>()->sink = &footHeard;  // after the saboteur on the same object
    r.root->addComponent<ContactLog>()->sink = &bodyHeard;
    FrameDriver driver(world);
    runSteps(driver, 100);
    ASSERT_EQ(calls, 1);

    // The ground (lower id) hears the strike before the foot's handlers run; nothing follows it.
    auto fromLeft = groundLog->of("enter", r.leftBox);
    ASSERT_EQ(fromLeft.size(), 1u);
    // Counts the records about the left foot whatever their kind: the single enter must not be
    // followed by a stay or an exit, though one side left in mid-contact.
    size_t leftRecords = 0;
    for (const ContactRecord& rec : groundLog->records) leftRecords += rec.other == r.leftBox;
    EXPECT_EQ(leftRecords, 1u);
    EXPECT_TRUE(footHeard.empty()) << "handlers after the saboteur are skipped";
    for (const ContactRecord& rec : bodyHeard) EXPECT_NE(rec.self, r.leftBox);

    // Hiding the ground counts as well, since no contact remains in three of the four actions.
    // Only destroying the foot leaves the racer standing, with events from the right one.
    const bool racerGone = GetParam() != Sabotage::DestroyOwnObject;
    if (racerGone) {
        size_t lastGround = groundLog->records.size();
        runSteps(driver, 160);
        EXPECT_EQ(groundLog->records.size(), lastGround) << "no contacts once the racer or the ground left";
    } else {
        EXPECT_EQ(r.root->findChild("Left Foot"), nullptr);
        EXPECT_NEAR(r.root->transform().position().y, 0.0f, 0.01f) << "still standing on the right foot";
        EXPECT_FALSE(groundLog->of("stay", r.rightBox).empty());
    }
    if (GetParam() == Sabotage::DeactivateRacer) {
        // Shown again it lands afresh: a new contact, not a continued one.
        size_t before = groundLog->of("enter", r.rightBox).size();
        r.root->transform().setPosition(Vec3(0.0f, 0.02f, 0.0f));
        r.root->setActive(true);
        runSteps(driver, 220);
        EXPECT_EQ(groundLog->of("enter", r.rightBox).size(), before + 1);
    }
}

/// On its first contact, adds a contact log to its own object.
class ListenerAdder : public ComponentOf<ListenerAdder> {
public:
    std::vector<ContactRecord>* sink = nullptr;
    void onCollisionEnter(const Collision&) override {
        // The flag keeps a later strike from adding a second log, which would write each event to
        // the sink twice.
        if (!added) gameObject().addComponent<ContactLog>()->sink = sink;
        added = true;
    }

private:
    bool added = false;
};

TEST(Contacts, ListenersAddedDuringADeliveryOrBetweenStepsHearWhatFollows) {
    World world;
    makeGround(world);
    Racer r = makeRacer(world, Vec3(0.0f, 0.02f, 0.0f));
    std::vector<ContactRecord> addedHeard, bodyHeard, lateHeard;
    r.leftFoot->addComponent<Quiet>();
    r.leftFoot->addComponent<ListenerAdder>()->sink = &addedHeard;
    r.root->addComponent<ContactLog>()->sink = &bodyHeard;
    FrameDriver driver(world);
    runSteps(driver, 100);

    // The log added by the foot's first enter hears that very enter, before the body does.
    auto enters = recordsOf(addedHeard, "enter");
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].self, r.leftBox);
    auto bodyEnters = recordsOf(bodyHeard, "enter", enters[0].other);
    ASSERT_FALSE(bodyEnters.empty());
    EXPECT_EQ(bodyEnters[0].step, enters[0].step);
    EXPECT_FALSE(recordsOf(addedHeard, "stay").empty());

    // A side that has been quiet for many steps starts listening with a log added now.
    r.rightFoot->addComponent<ContactLog>()->sink = &lateHeard;
    // The count equals the number of the next step, so the new log should have one stay for each
    // step from here on, at least five.
    const uint64_t from = world.time().physicsStepCount();
    runSteps(driver, from + 5);
    auto stays = recordsOf(lateHeard, "stay");
    EXPECT_EQ(stays.size(), world.time().physicsStepCount() - from);
    EXPECT_GE(stays.size(), 5u);
    for (const ContactRecord& rec : stays) EXPECT_EQ(rec.self, r.rightBox);
}

// No name function is given, so gtest numbers the instances from 0 in this order.
INSTANTIATE_TEST_SUITE_P(Actions, HandlerSabotage,
                         ::testing::Values(Sabotage::DestroyOwnObject, Sabotage::DestroyRacer,
                                           Sabotage::DeactivateGround, Sabotage::DeactivateRacer));
