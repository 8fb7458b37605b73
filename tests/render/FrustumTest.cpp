// The bounding-sphere tests the renderer culls with: plain visibility against a camera's
// planes and the swept test the shadow pass uses for casters.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl/Frustum.h"
#include "engine/render/gl/ShadowMap.h"

using engine::Frustum;
using engine::Vec3;

namespace {

// A camera at the origin looking along +z, 90 degrees wide and high, 1 to 100 deep.
Frustum ahead() {
    const engine::Mat4 proj = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    const engine::Mat4 view = glm::lookAtLH(Vec3(0.0f), Vec3(0, 0, 1), Vec3(0, 1, 0));
    return Frustum::of(proj * view);
}

TEST(Frustum, SweptSphereIsVisibleWhenTheSweepReachesTheView) {
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        Vec3 direction;
        float length;
        bool visible;
    };
    const Case cases[] = {
        {"inside, not swept", Vec3(0, 0, 10), 1.0f, Vec3(0, -1, 0), 0.0f, true},
        {"behind, not swept", Vec3(0, 0, -10), 1.0f, Vec3(0, 0, 1), 0.0f, false},
        {"behind, swept into the view", Vec3(0, 0, -10), 1.0f, Vec3(0, 0, 1), 15.0f, true},
        {"behind, swept short of the view", Vec3(0, 0, -10), 1.0f, Vec3(0, 0, 1), 5.0f, false},
        {"behind, swept away from it", Vec3(0, 0, -10), 1.0f, Vec3(0, 0, -1), 50.0f, false},
        {"beside, its radius reaching in", Vec3(-11.2f, 0, 10), 1.0f, Vec3(0, -1, 0), 0.0f, true},
        {"beside, swept back where the view is narrower", Vec3(-13, 0, 10), 1.0f, Vec3(0, 0, -1), 5.0f, false},
        {"beside, swept on where the view widens", Vec3(-13, 0, 10), 1.0f, Vec3(0, 0, 1), 50.0f, true},
        {"beside, swept across the view", Vec3(-13, 0, 10), 1.0f, Vec3(1, 0, 0), 20.0f, true},
    };
    const Frustum f = ahead();
    for (const Case& c : cases)
        EXPECT_EQ(f.sweptSphereVisible(c.centre, c.radius, c.direction, c.length), c.visible) << c.what;
}

TEST(Frustum, SweptTestAgreesWithThePlainOneWhenNotSwept) {
    const Frustum f = ahead();
    for (float x = -30.0f; x <= 30.0f; x += 2.5f)
        for (float z = -20.0f; z <= 120.0f; z += 5.0f)
            EXPECT_EQ(f.sweptSphereVisible(Vec3(x, 0, z), 1.5f, Vec3(0, -1, 0), 0.0f), f.sphereVisible(Vec3(x, 0, z), 1.5f))
                << x << ", " << z;
}

TEST(ShadowMap, ShadowsReachDownToJustBelowTheGround) {
    engine::ShadowMap m;  // fit and reachFrom need no GL context
    m.fit(Vec3(0, 2, 0), Vec3(0, 0, 1), Vec3(0, -1, 0));
    EXPECT_NEAR(m.reachFrom(Vec3(5, 4, 3)), 4.0f + engine::ShadowMap::RECEIVERS_BELOW, 1e-4f);
    m.fit(Vec3(0, 2, 0), Vec3(0, 0, 1), Vec3(1, -1, 0));  // 45 degrees: the path is longer by sqrt 2
    EXPECT_NEAR(m.reachFrom(Vec3(0, 3, 0)), (3.0f + engine::ShadowMap::RECEIVERS_BELOW) * std::sqrt(2.0f), 1e-3f);
    EXPECT_LT(m.reachFrom(Vec3(0, -5, 0)), 0.0f) << "below the receivers";
    m.fit(Vec3(0, 2, 0), Vec3(0, 0, 1), Vec3(1, 0, 0));  // level light: follow it through the box
    EXPECT_GT(m.reachFrom(Vec3(0, 3, 0)), 100.0f);
}

}  // namespace
