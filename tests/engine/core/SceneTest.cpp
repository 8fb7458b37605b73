/*
 * Checks the scene: finding objects and components, copying trees, transform maths, change
 * counting, and runs that repeat exactly. Expected world values are worked out again from the
 * local values by freshMatrix and freshRotation, which walk up the parents, and are then compared
 * exactly with what Transform returns, so a remembered value that has gone stale shows up. Many
 * tests keep one scene through a list of cases, where a case starts from the pose the one before
 * it left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/FrameDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

/// A component with references inside and outside its tree.
class Linker : public ComponentOf<Linker> {
public:
    GameObject* target = nullptr;
    Linker* peer = nullptr;
    float value = 0;
    // Copied with the other fields, so a copy starts from the original's count and not from 0.
    int awakes = 0;
    void awake() override { ++awakes; }
    // Points the copy's links at the copied objects; a pointer to something outside the copied
    // tree is left as it is. A reference field missing here would go on pointing into the original
    // tree.
    void remapReferences(const CloneMap& m) override {
        m.remap(target);
        m.remap(peer);
    }
};

// Compares axis by axis with some room, since turning and scaling leave small rounding errors.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Scene, FindByNamePathAndTag) {
    World world;
    GameObject* screen = world.createObject("Setup Screen");
    GameObject* button = world.createObject("Start Button", screen);
    GameObject* text = world.createObject("Text", button);
    button->setTag("Button");
    EXPECT_EQ(world.find("Setup Screen/Start Button/Text"), text);
    // A name without a slash also finds an object that sits below a parent.
    EXPECT_EQ(world.find("Start Button"), button);
    // The path starts below the screen, so it does not include the screen's own name.
    EXPECT_EQ(screen->findChild("Start Button/Text"), text);
    EXPECT_EQ(screen->findChild("Text"), nullptr) << "findChild looks at direct children only";
    EXPECT_EQ(screen->findDescendant("Text"), text);
    EXPECT_EQ(text->path(), "Setup Screen/Start Button/Text");
    EXPECT_EQ(world.findObjectsWithTag("Button").size(), 1u);

    // Only the parent is switched off. The button keeps its own flag but counts as inactive
    // through the parent, which hides it from the path and tag lookups alike.
    screen->setActive(false);
    EXPECT_EQ(world.find("Setup Screen/Start Button"), nullptr) << "find sees active objects only";
    EXPECT_EQ(world.findIncludingInactive("Setup Screen/Start Button"), button);
    EXPECT_TRUE(world.findObjectsWithTag("Button").empty());
    EXPECT_TRUE(button->activeSelf());
    EXPECT_FALSE(button->activeInHierarchy());
}

TEST(Scene, CopyRemapsReferencesInsideTheTree) {
    World world;
    GameObject* outside = world.createObject("Finish Line");
    GameObject* racer = world.createObject("Racer");
    GameObject* foot = world.createObject("Foot", racer);
    foot->transform().setLocalPosition(Vec3(0.2f, -1.0f, 0.0f));
    auto* body = racer->addComponent<Linker>();
    auto* footLink = foot->addComponent<Linker>();
    // The links cover each kind: body and foot point at one another within the tree, and the foot
    // also points at an object outside it.
    body->target = foot;
    body->peer = footLink;
    body->value = 4.5f;
    footLink->target = outside;
    footLink->peer = body;
    racer->setTag("Player (Back End)");
    racer->setActive(false);

    GameObject* field = world.createObject("Field");
    GameObject* copy = world.instantiate(*racer, field);
    EXPECT_EQ(copy->tag(), "Player (Back End)");
    EXPECT_FALSE(copy->activeSelf()) << "the copy keeps the original's active flag";
    auto* cBody = copy->getComponent<Linker>();
    GameObject* cFoot = copy->findChild("Foot");
    ASSERT_NE(cFoot, nullptr);
    auto* cFootLink = cFoot->getComponent<Linker>();
    EXPECT_NE(cBody, body);
    EXPECT_EQ(cBody->target, cFoot);
    EXPECT_EQ(cBody->peer, cFootLink);
    EXPECT_FLOAT_EQ(cBody->value, 4.5f);
    EXPECT_EQ(cFootLink->target, outside) << "references outside the tree stay";
    EXPECT_EQ(cFootLink->peer, cBody);
    expectNear(cFoot->transform().localPosition(), Vec3(0.2f, -1.0f, 0.0f));
    // Values are copied (the original woke once when added); the copy wakes on activation only.
    EXPECT_EQ(cBody->awakes, 1);
    copy->setActive(true);
    EXPECT_EQ(cBody->awakes, 2);
    EXPECT_EQ(cFootLink->awakes, 2);
    EXPECT_EQ(body->awakes, 1) << "the original stays untouched";
}

TEST(Scene, TransformConventions) {
    World world;
    GameObject* o = world.createObject("O");
    // One transform serves for the whole test, so each block sets the rotation or position it
    // relies on before it reads anything.
    Transform& t = o->transform();
    // A turn of +90 degrees about y takes forward (z) to right (x); -90 to the left.
    t.setEulerAngles(Vec3(0, 90, 0));
    expectNear(t.forward(), Vec3(1, 0, 0));
    t.setEulerAngles(Vec3(0, -90, 0));
    expectNear(t.forward(), Vec3(-1, 0, 0));
    EXPECT_NEAR(t.eulerAngles().y, 270.0f, 1e-3f) << "angles read back in [0, 360)";
    // A positive pitch tips forward downwards.
    t.setEulerAngles(Vec3(30, 0, 0));
    EXPECT_LT(t.forward().y, 0.0f);
    EXPECT_NEAR(t.eulerAngles().x, 30.0f, 1e-3f);
    t.setEulerAngles(Vec3(-10, 0, 0));
    EXPECT_NEAR(t.eulerAngles().x, 350.0f, 1e-3f);

    // Euler order z, x, y round-trips.
    const Vec3 samples[] = {{10, 20, 30}, {350, 45, 5}, {80, 200, 300}, {0, 0, 90}};
    for (const Vec3& e : samples) {
        t.setEulerAngles(e);
        // Different angle triples can describe the same turn, so the angles read back are made
        // into a rotation again, and the angle between the two rotations is measured.
        Quat back = quatFromEuler(t.eulerAngles());
        EXPECT_LT(quatAngle(back, t.rotation()), 0.01f);
    }

    // Turning about the own right axis after a heading turn pitches along the heading.
    t.setEulerAngles(Vec3(0, 90, 0));
    t.rotate(Vec3(1, 0, 0), 10.0f, Space::Self);
    EXPECT_NEAR(t.eulerAngles().x, 10.0f, 1e-3f);
    EXPECT_NEAR(t.eulerAngles().y, 90.0f, 1e-3f);

    // Look at uses world up.
    t.setPosition(Vec3(0, 0, 0));
    // Takes a point in the world, not a direction, which is why the object is put at the origin
    // first.
    t.lookAt(Vec3(0, 0, -5));
    expectNear(t.forward(), Vec3(0, 0, -1));
    expectNear(t.up(), Vec3(0, 1, 0));

    // Children follow the parent's pose and scale.
    GameObject* c = world.createObject("C", o);
    // Clears the turn left by lookAt, so that only the parent's position and scale act on the
    // child below.
    o->transform().setRotation(quatIdentity());
    o->transform().setPosition(Vec3(1, 2, 3));
    o->transform().setLocalScale(Vec3(2, 2, 2));
    c->transform().setLocalPosition(Vec3(0, 1, 0));
    // The parent's scale doubles the local offset: y is 2 + 1 * 2 = 4.
    expectNear(c->transform().position(), Vec3(1, 4, 3));
    c->transform().setPosition(Vec3(1, 2, 5));
    // Placing it in the world works back through the parent: (1, 2, 5) less (1, 2, 3) is (0, 0,
    // 2), and halved by the scale (0, 0, 1).
    expectNear(c->transform().localPosition(), Vec3(0, 0, 1));
    // With true the world position is kept while the parent changes, so the local position has to
    // be rewritten.
    c->setParent(nullptr, true);
    expectNear(c->transform().position(), Vec3(1, 2, 5));
}

TEST(Scene, DeterministicTraceWhateverTheBatchSize) {
    // An object steered by scripted input; its trace must not depend on how many
    // frames the harness runs per call.
    struct Mover : ComponentOf<Mover> {
        // Borrowed from the run below. It must be set before the first frame, since fixedUpdate
        // uses it without a null check.
        std::vector<Vec3>* trace = nullptr;
        void fixedUpdate() override {
            Vec3 p = transform().position();
            float dir = world().input().getKey(KeyCode::RIGHT_ARROW) ? 1.0f : -0.5f;
            // Each point builds on the last one and on the input, the random numbers and the step
            // count, so one step too many or one event applied late shifts the points that follow.
            p.x += dir * 0.01f + world().random().range(-0.001f, 0.001f);
            p.z += std::sin(float(world().time().physicsStepCount()) * 0.01f);
            transform().setPosition(p);
            trace->push_back(p);
        }
    };
    auto run = [](int framesPerCall) {
        // Each run builds its own world and driver from the same start value, so nothing carries
        // over between runs.
        World world(7);
        FrameDriver driver(world);
        std::vector<Vec3> trace;
        world.createObject("M")->addComponent<Mover>()->trace = &trace;
        driver.setBeforeFrame([&world](uint64_t f) {
            // The event depends on the frame number alone: a press at frames 0, 74 and 148, a
            // release at 37 and 111, and so on.
            if (f % 37 == 0) world.input().queueKey(KeyCode::RIGHT_ARROW, (f / 37) % 2 == 0);
        });
        // The batch sizes 1, 10 and 1000 all divide 1000, so each run makes exactly 1000 frames. A
        // size of 300 would make 1200 and the traces would differ in length.
        for (int done = 0; done < 1000; done += framesPerCall) driver.runFrames(framesPerCall);
        return trace;
    };
    std::vector<Vec3> one = run(1), many = run(1000), some = run(10);
    ASSERT_EQ(one.size(), many.size());
    // The points must be equal as floats, not just near, because small differences would grow over
    // a long run.
    EXPECT_TRUE(one == many);
    EXPECT_TRUE(one == some);
}

namespace {
struct Base : ComponentOf<Base> {};
struct Tagged {
    virtual ~Tagged() = default;
};
// Base is passed to ComponentOf as the component's base type, while Tagged is joined by plain C++
// inheritance; a lookup has to find the component by either.
struct Derived : ComponentOf<Derived, Base>, Tagged {};
}  // namespace

// A lookup asked before a matching component exists is answered again once one is added;
// base types and other interfaces find the component too, the first in attachment order.
TEST(Scene, ComponentLookupsFollowAddedComponents) {
    World world;
    GameObject* o = world.createObject("o");
    EXPECT_EQ(o->getComponent<Base>(), nullptr);
    EXPECT_EQ(o->getComponent<Tagged>(), nullptr);
    o->addComponent<Linker>();
    // Adding an unrelated component must not turn the earlier miss into a match.
    EXPECT_EQ(o->getComponent<Base>(), nullptr);
    Derived* d = o->addComponent<Derived>();
    EXPECT_EQ(o->getComponent<Base>(), d);
    EXPECT_EQ(o->getComponent<Derived>(), d);
    // The cast gives the address of the Tagged part, which need not be the address of the whole
    // object.
    EXPECT_EQ(o->getComponent<Tagged>(), static_cast<Tagged*>(d));
    o->addComponent<Derived>();
    EXPECT_EQ(o->getComponent<Base>(), d) << "still the first";
    const GameObject& c = *o;
    EXPECT_EQ(c.getComponent<const Derived>(), d);
    GameObject* copy = world.instantiate(*o);
    EXPECT_NE(copy->getComponent<Derived>(), d);
    // The copy holds two Derived components as well, and must answer with the first of its own.
    EXPECT_EQ(copy->getComponent<Derived>(), copy->getComponents<Derived>().front());
}

// Setting the angles last set is a no-op only while nothing else turned the object.
TEST(Scene, SameLocalAnglesAgainKeepTheRotationUnlessItWasChanged) {
    World world;
    Transform& t = world.createObject("o")->transform();
    t.setLocalEulerAngles(Vec3(30, 0, 0));
    const Quat first = t.localRotation();
    const uint64_t changes = t.changes();
    t.setLocalEulerAngles(Vec3(30, 0, 0));
    EXPECT_EQ(t.changes(), changes);
    // The angles last set are still (30, 0, 0), but the rotation has now moved on by 10 degrees. A
    // setter that compared only the angles would skip the next call and leave the object at about
    // 40.
    t.rotate(VEC_RIGHT, 10.0f);
    EXPECT_NE(t.localRotation(), first);
    t.setLocalEulerAngles(Vec3(30, 0, 0));
    EXPECT_EQ(t.localRotation(), first) << "the turn in between is undone";
    EXPECT_GT(t.changes(), changes);
    t.setLocalPosition(Vec3(0.0f));
    const uint64_t placed = t.changes();
    // The two zeros are equal under ==, so only a comparison of their bits can see this change.
    t.setLocalPosition(Vec3(-0.0f, 0.0f, 0.0f));
    EXPECT_GT(t.changes(), placed) << "-0 is not the same value as 0";
    EXPECT_TRUE(std::signbit(t.localPosition().x));
}

namespace {

// World values computed from the local values alone, as the chain defines them.
Mat4 freshMatrix(const GameObject& o) {
    // The local matrix is translation * rotation * scale, so a point is scaled first, then turned,
    // then moved. Parents are multiplied on from the left up to the root. Callers compare the
    // result exactly, and float products depend on their grouping, so a rearranged formula could
    // fail in the last bits.
    const Transform& t = o.transform();
    Mat4 m = glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation());
    m = glm::scale(m, t.localScale());
    return o.parent() ? freshMatrix(*o.parent()) * m : m;
}
// Chains the rotations by themselves rather than taking them out of the matrix, where scale is
// mixed in. The product is normalized at each level below the root; a root returns its local
// rotation unchanged.
Quat freshRotation(const GameObject& o) {
    const Quat& q = o.transform().localRotation();
    return o.parent() ? glm::normalize(freshRotation(*o.parent()) * q) : q;
}

}  // namespace

// Every setter counts a change only when it sets other bits than those held, so what was
// worked out from the chain stays valid; the world pose follows every real change.
TEST(Scene, SettersCountAChangeOnlyForOtherBits) {
    World world;
    GameObject* parent = world.createObject("parent");
    // The parent is moved and turned so that setPosition and setRotation really have to convert
    // world values into local ones.
    parent->transform().setLocalPosition(Vec3(1.0f, 2.0f, 3.0f));
    parent->transform().setLocalEulerAngles(Vec3(0.0f, 40.0f, 0.0f));
    GameObject* child = world.createObject("child", parent);
    Transform& t = child->transform();
    const Quat turned = quatFromEuler(Vec3(10.0f, 20.0f, 0.0f));
    const Quat other = quatFromEuler(Vec3(0.0f, 90.0f, 5.0f));
    const struct {
        const char* what;
        std::function<void(bool)> set;  // sets the first value, or another one
    } cases[] = {
        {"setLocalPosition", [&](bool b) { t.setLocalPosition(b ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(0.5f, 0.0f, 2.0f)); }},
        {"setLocalRotation", [&](bool b) { t.setLocalRotation(b ? other : turned); }},
        {"setLocalEulerAngles", [&](bool b) { t.setLocalEulerAngles(Vec3(b ? 30.0f : 10.0f, 20.0f, 0.0f)); }},
        {"setLocalScale", [&](bool b) { t.setLocalScale(b ? Vec3(3.0f) : Vec3(1.0f, 2.0f, 1.0f)); }},
        {"setLocalExact", [&](bool b) { t.setLocalExact(Vec3(0.5f), turned, b ? Vec3(0.5f) : Vec3(1.0f)); }},
        {"setPosition", [&](bool b) { t.setPosition(b ? Vec3(9.0f, 0.0f, 0.0f) : Vec3(-1.5f, 0.25f, 7.0f)); }},
        {"setRotation", [&](bool b) { t.setRotation(b ? other : turned); }},
        {"rotate to itself", [&](bool b) { t.rotate(b ? other : Quat(1.0f, 0.0f, 0.0f, 0.0f)); }},
    };
    for (const auto& c : cases) {
        // Brings the transform to a known value, whatever the previous case left, so that the
        // repeat below has nothing to change. In the last case this is a turn by the identity,
        // which must not alter a bit either.
        c.set(false);
        const uint64_t before = t.changes();
        // Reading the pose gives the transform a chance to remember it, so the last check of the
        // loop can catch one that was not renewed.
        const Mat4 pose = t.localToWorld();
        c.set(false);
        EXPECT_EQ(t.changes(), before) << c.what;
        EXPECT_EQ(t.localToWorld(), pose) << c.what;
        c.set(true);
        // Asks only that the count grows, not by how much.
        EXPECT_GT(t.changes(), before) << c.what;
        EXPECT_EQ(t.localToWorld(), freshMatrix(*child)) << c.what;
    }
}

TEST(Scene, WorldValuesFollowEveryChangeUpTheChain) {
    World world;
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B", a);
    GameObject* c = world.createObject("C", b);
    GameObject* d = world.createObject("D");
    c->transform().setLocalPosition(Vec3(0.5f, 1.0f, -2.0f));
    b->transform().setLocalEulerAngles(Vec3(10.0f, 0.0f, 0.0f));
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The order matters, as the cases build on one another: c goes under d, d is moved, and c
    // returns to b. Passing false to setParent keeps the local values, so the world pose jumps
    // with the new parent.
    const Case cases[] = {
        {"grandparent moved", [&] { a->transform().setPosition(Vec3(3.0f, 0.0f, 1.0f)); }},
        {"grandparent turned", [&] { a->transform().setRotation(quatFromEuler(Vec3(0.0f, 30.0f, 0.0f))); }},
        {"parent scaled", [&] { b->transform().setLocalScale(Vec3(2.0f, 1.0f, 0.5f)); }},
        {"parent angles", [&] { b->transform().setLocalEulerAngles(Vec3(-25.0f, 5.0f, 0.0f)); }},
        {"parent turned in place", [&] { b->transform().rotate(VEC_RIGHT, 15.0f); }},
        {"parent turned by a rotation", [&] { b->transform().rotate(quatFromEuler(Vec3(0.0f, -90.0f, 0.0f))); }},
        {"grandparent turned about world axes", [&] { a->transform().rotate(quatAngleAxis(20.0f, VEC_FORWARD), Space::World); }},
        {"moved under another parent", [&] { c->setParent(d, false); }},
        {"new parent moved", [&] { d->transform().translate(Vec3(0.0f, 4.0f, 0.0f)); }},
        {"back under the first", [&] { c->setParent(b, false); }},
        {"moved itself", [&] { c->transform().setLocalPosition(Vec3(-1.0f, 0.25f, 3.0f)); }},
        {"placed itself in the world", [&] { c->transform().setPosition(Vec3(2.0f, 2.0f, -7.0f)); }},
        {"parent put back exactly", [&] { b->transform().setLocalExact(Vec3(1.0f), quatFromEuler(Vec3(0, 0, 40.0f)), Vec3(1.0f)); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Read everything first, so every value is remembered before the change.
        (void)c->transform().position(), (void)c->transform().eulerAngles(), (void)c->transform().lossyScale();
        (void)c->transform().inverseTransformPoint(Vec3(1.0f)), (void)c->transform().forward();
        k.change();
        const Mat4 m = freshMatrix(*c);
        EXPECT_EQ(c->transform().localToWorld(), m);
        // In each case c has a parent, b or d, so following the pointer is valid.
        EXPECT_EQ(c->transform().position(), Vec3(freshMatrix(*c->parent()) * Vec4(c->transform().localPosition(), 1.0f)));
        EXPECT_EQ(c->transform().rotation(), freshRotation(*c));
        EXPECT_EQ(c->transform().eulerAngles(), eulerFromQuat(freshRotation(*c)));
        // Vec4(1.0f) is the point (1, 1, 1) with w = 1, so the translation of the inverse matrix
        // counts too.
        EXPECT_EQ(c->transform().inverseTransformPoint(Vec3(1.0f)), Vec3(glm::inverse(m) * Vec4(1.0f)));
        EXPECT_EQ(c->transform().forward(), freshRotation(*c) * VEC_FORWARD);
        EXPECT_EQ(c->transform().eulerAngleX(), eulerFromQuat(freshRotation(*c)).x);
    }
}

// The pitch read alone, and pitch and roll beside a yaw of the caller's, are those of the
// full angles, bit for bit, over turns about every axis, near and at the poles and with
// signed zeros.
TEST(Scene, PartialAnglesAreThoseOfTheFullAngles) {
    std::vector<Quat> qs;
    for (float x = -180.0f; x <= 180.0f; x += 7.3f)
        for (float y = -180.0f; y <= 180.0f; y += 23.9f)
            for (float z : {0.0f, -0.0f, 12.5f, -89.9f, 170.0f}) qs.push_back(quatFromEuler(Vec3(x, y, z)));
    // At a pitch of plus or minus 90 degrees, yaw and roll turn about the same axis and cannot be
    // told apart, so reading angles there needs a rule of its own. 89.99 tests the values right
    // beside it.
    for (float x : {90.0f, -90.0f, 89.99f, -89.99f, 0.0f, -0.0f, 360.0f, 312.0f, 350.0f})
        qs.push_back(quatFromEuler(Vec3(x, 33.0f, 0.0f)));
    qs.push_back(Quat(0.7f, 0.1f, -0.2f, 0.3f));  // not of length 1
    qs.push_back(Quat(-1.0f, -0.0f, 0.0f, -0.0f));
    for (const Quat& q : qs) {
        const float alone = eulerXFromQuat(q), full = eulerFromQuat(q).x;
        // Bits are compared because == would accept -0 in place of 0.
        EXPECT_EQ(std::memcmp(&alone, &full, sizeof alone), 0) << q.w << " " << q.x << " " << q.y << " " << q.z;
        // The yaw must come through exactly as given, with pitch and roll taken from the full
        // conversion.
        const Vec3 withYaw = eulerFromQuatWithYaw(q, 123.0f), expected(full, 123.0f, eulerFromQuat(q).z);
        EXPECT_EQ(std::memcmp(&withYaw, &expected, sizeof withYaw), 0) << q.w << " " << q.x << " " << q.y << " " << q.z;
    }
    // Through a transform: remembered angles and fresh ones agree.
    World world;
    GameObject* p = world.createObject("P");
    GameObject* c = world.createObject("C", p);
    p->transform().setRotation(quatFromEuler(Vec3(0.0f, 75.0f, 0.0f)));
    c->transform().setLocalEulerAngles(Vec3(312.0f, 0.0f, 0.0f));
    const float before = c->transform().eulerAngleX();
    EXPECT_EQ(before, c->transform().eulerAngles().x);
    // Asked again after the full angles were read, the pitch must not change.
    EXPECT_EQ(c->transform().eulerAngleX(), before);
    EXPECT_EQ(c->transform().eulerAnglesWithYaw(5.0f), Vec3(before, 5.0f, c->transform().eulerAngles().z));
    // This turn makes the angles read above out of date, so the checks below would expose a
    // remembered pitch or roll.
    c->transform().rotate(VEC_RIGHT, 0.38333336f);
    EXPECT_EQ(c->transform().eulerAngleX(), eulerFromQuat(freshRotation(*c)).x);
    const Vec3 fresh = eulerFromQuat(freshRotation(*c));
    EXPECT_EQ(c->transform().eulerAnglesWithYaw(-7.0f), Vec3(fresh.x, -7.0f, fresh.z));
}

// A turn by a rotation is the turn the angle forms build from their angles, bit for bit.
TEST(Scene, TurningByARotationIsTurningByItsAngles) {
    World world;
    GameObject* p = world.createObject("P");
    GameObject* x = world.createObject("X", p);
    // X is turned through the angle forms and Y through ready-made rotations. They share a tilted
    // parent, so turns about own axes and about world axes come out differently.
    GameObject* y = world.createObject("Y", p);
    p->transform().setRotation(quatFromEuler(Vec3(5.0f, 40.0f, -3.0f)));
    for (Space space : {Space::Self, Space::World}) {
        // The turns pile up over five rounds, and the second space goes on from where the first
        // ended, so a difference in a single bit has room to grow and show.
        for (int i = 0; i < 5; ++i) {
            x->transform().rotate(Vec3(0.0f, -90.0f, 0.0f), space);
            y->transform().rotate(quatFromEuler(Vec3(0.0f, -90.0f, 0.0f)), space);
            x->transform().rotate(VEC_RIGHT, 0.38333336f, space);
            y->transform().rotate(quatAngleAxis(0.38333336f, VEC_RIGHT), space);
        }
        const Quat qx = x->transform().localRotation(), qy = y->transform().localRotation();
        EXPECT_EQ(std::memcmp(&qx, &qy, sizeof qx), 0);
        EXPECT_EQ(x->transform().forward(), y->transform().forward());
    }
}
