// Drawing between logic frames: poses part of the way between the last two frames, puts
// the later poses back exactly, and leaves the simulation untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PhysicsTestScene.h"
#include "engine/app/FrameDriver.h"
#include "engine/app/FrameInterpolator.h"

using namespace physics_test;

namespace {

/// Moves its object along x by `step` units each frame and turns it 6 degrees.
class Mover : public ComponentOf<Mover> {
public:
    float step = 0.5f;
    void update() override {
        transform().setLocalPosition(transform().localPosition() + Vec3(step, 0.0f, 0.0f));
        transform().setLocalRotation(transform().localRotation() * quatFromEuler(Vec3(0.0f, 6.0f, 0.0f)));
    }
};

bool sameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

TEST(FrameInterpolator, PosesBetweenTheLastTwoFramesAndPutsTheLaterBack) {
    World w;
    FrameDriver d(w);
    GameObject* o = w.createObject("Mover");
    o->addComponent<Mover>();
    GameObject* child = w.createObject("Child", o);  // follows its parent, never moves itself
    child->transform().setLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
    FrameInterpolator fi;
    d.runFrame();
    fi.capture(w);
    fi.apply(w, 0.5f);
    const Vec3 only = o->transform().localPosition();
    fi.restore(w);
    EXPECT_TRUE(sameBits(o->transform().localPosition(), only)) << "one record: nothing to blend";

    d.runFrame();
    fi.capture(w);
    const Vec3 later = o->transform().localPosition();
    const Quat laterRotation = o->transform().localRotation();
    fi.apply(w, 0.25f);
    EXPECT_NEAR(o->transform().localPosition().x, later.x - 0.75f * 0.5f, 1e-5f);
    EXPECT_NEAR(o->transform().localEulerAngles().y, 12.0f - 0.75f * 6.0f, 1e-3f);
    EXPECT_NEAR(child->transform().position().x, later.x - 0.375f, 1e-5f) << "children follow the drawn pose";
    fi.restore(w);
    EXPECT_TRUE(sameBits(o->transform().localPosition(), later));
    EXPECT_EQ(std::memcmp(&laterRotation, &o->transform().localRotation(), sizeof(Quat)), 0) << "bit for bit";

    // A long move in one frame is a jump: drawn where it landed, not swept through.
    o->getComponent<Mover>()->step = FrameInterpolator::JUMP_DISTANCE + 1.0f;
    d.runFrame();
    fi.capture(w);
    const Vec3 landed = o->transform().localPosition();
    fi.apply(w, 0.1f);
    EXPECT_TRUE(sameBits(o->transform().localPosition(), landed));
    fi.restore(w);

    // An object made this frame has one record only and keeps its pose.
    GameObject* fresh = w.createObject("Fresh");
    fresh->transform().setLocalPosition(Vec3(3.0f, 0.0f, 0.0f));
    fi.capture(w);
    fi.apply(w, 0.5f);
    EXPECT_TRUE(sameBits(fresh->transform().localPosition(), Vec3(3.0f, 0.0f, 0.0f)));
    fi.restore(w);
}

// A body slid and bounced over the ground: drawing interpolated poses after every frame
// must not change a single bit of its path.
std::vector<Vec3> slide(bool drawInBetween) {
    World w(5);
    FrameDriver d(w);
    makeGround(w);
    Racer r = makeRacer(w, Vec3(0.0f, 3.0f, 0.0f));
    r.body->setVelocity(Vec3(4.0f, 2.0f, 1.0f));
    GameObject* spinner = w.createObject("Spinner");
    spinner->addComponent<Mover>();
    FrameInterpolator fi;
    std::vector<Vec3> path;
    for (int f = 0; f < 120; ++f) {
        d.runFrame();
        path.push_back(r.root->transform().position());
        path.push_back(spinner->transform().position());
        if (drawInBetween) {
            fi.capture(w);
            for (float a : {0.3f, 0.7f}) {
                fi.apply(w, a);
                fi.restore(w);
            }
        }
    }
    return path;
}

TEST(FrameInterpolator, TheSimulationNeverSeesTheDrawnPoses) {
    const std::vector<Vec3> plain = slide(false), drawn = slide(true);
    ASSERT_EQ(plain.size(), drawn.size());
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_TRUE(sameBits(plain[i], drawn[i])) << "frame " << i / 2;
    EXPECT_GT(plain.back().x, 1.0f) << "the body did move";
}

}  // namespace
