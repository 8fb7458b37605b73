/*
 * Checks a camera's projection in both directions: world points to screen positions, and screen
 * points back to rays and world points. The fixture builds a new world with one camera for each
 * test, so a changed transform, tag or projection does not reach the next test. Screen points are
 * in pixels, with (960, 540) as the centre, and their z is the distance along the view axis. The
 * later tests cover replacing the projection matrix, finding the main camera and hiding layers.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

const Vec2 SCREEN(1920.0f, 1080.0f);

// One eps serves all three components; for screen points that means pixels in x and y but world
// units in z.
void expectNear(const Vec3& a, const Vec3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

/// A camera at the origin looking along +z.
class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        object = world.createObject("Main Camera");
        camera = object->addComponent<Camera>();
    }
    World world;
    GameObject* object = nullptr;
    Camera* camera = nullptr;
};

}  // namespace

TEST_F(CameraFixture, PointsInFrontLandOnScreenByDirection) {
    Vec3 centre = camera->worldToScreenPoint(Vec3(0, 0, 10), SCREEN);
    expectNear(centre, Vec3(960, 540, 10), 1e-3f);
    Vec3 right = camera->worldToScreenPoint(Vec3(2, 0, 10), SCREEN);
    EXPECT_GT(right.x, 960.0f) << "x+ is to the right";
    EXPECT_NEAR(right.y, 540.0f, 1e-3f);
    Vec3 up = camera->worldToScreenPoint(Vec3(0, 2, 10), SCREEN);
    EXPECT_LT(up.y, 540.0f) << "y+ is up, and screen y grows downwards";
    // Only z is checked here: its sign is what tells a point behind the camera from one in front.
    Vec3 behind = camera->worldToScreenPoint(Vec3(0, 0, -5), SCREEN);
    EXPECT_LT(behind.z, 0.0f);

    // The top edge of the view is fieldOfView / 2 above the axis.
    float halfFov = camera->fieldOfView() * 0.5f * DEG2RAD;
    // At distance 10 the view reaches 10 * tan(halfFov) above the axis, about 5.77 for a 60 degree
    // field. That point must land on y = 0, the top row.
    Vec3 topEdge = camera->worldToScreenPoint(Vec3(0, 10 * std::tan(halfFov), 10), SCREEN);
    EXPECT_NEAR(topEdge.y, 0.0f, 1e-2f);
    // Half the width is half the height times the aspect ratio.
    Vec3 rightEdge = camera->worldToScreenPoint(Vec3(10 * std::tan(halfFov) * camera->aspect(), 0, 10), SCREEN);
    EXPECT_NEAR(rightEdge.x, 1920.0f, 1e-1f);
}

TEST_F(CameraFixture, ProjectionMapsNearAndFarToClipRange) {
    camera->setClipPlanes(0.5f, 200.0f);
    Mat4 p = camera->projectionMatrix();
    // Dividing by w must give -1 on the near plane and 1 on the far plane, the depth range OpenGL
    // uses.
    Vec4 nearClip = p * Vec4(0, 0, 0.5f, 1);
    Vec4 farClip = p * Vec4(0, 0, 200.0f, 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-5f);
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-4f);
    EXPECT_GT(nearClip.w, 0.0f) << "w grows with distance ahead (+z)";

    // Negative and reversed planes must not be taken as given: the camera has to end up with 0 <
    // near < far.
    camera->setClipPlanes(-1.0f, -5.0f);
    EXPECT_GT(camera->nearClip(), 0.0f);
    EXPECT_GT(camera->farClip(), camera->nearClip());
}

TEST_F(CameraFixture, MovedAndTurnedCameraSeesAlongItsForward) {
    object->transform().setPosition(Vec3(5, 1, 5));
    object->transform().setEulerAngles(Vec3(0, 90, 0));  // now looking along world +x
    // The camera stands at x = 5, so this point is 10 ahead and on the axis: screen centre, depth
    // 10.
    Vec3 ahead = camera->worldToScreenPoint(Vec3(15, 1, 5), SCREEN);
    expectNear(ahead, Vec3(960, 540, 10), 1e-2f);
    Vec3 toItsRight = camera->worldToScreenPoint(Vec3(15, 1, 3), SCREEN);  // world -z is its right
    EXPECT_GT(toItsRight.x, 960.0f);
    // A point on the axis stays at the centre under an even scale, so the depth is the telling
    // part: a scale leaking into the view would turn 10 into about 3.33.
    object->transform().setLocalScale(Vec3(3, 3, 3));
    SCOPED_TRACE("scale does not change the view");
    expectNear(camera->worldToScreenPoint(Vec3(15, 1, 5), SCREEN), Vec3(960, 540, 10), 1e-2f);
}

TEST_F(CameraFixture, ScreenPointToRayInvertsWorldToScreenPoint) {
    object->transform().setPosition(Vec3(-3, 4, 2));
    object->transform().setEulerAngles(Vec3(20, 35, 5));
    const Vec2 points[] = {{960, 540}, {0, 0}, {1919, 1079}, {100, 900}, {1500, 200}};
    for (bool ortho : {false, true}) {
        camera->setOrthographic(ortho);
        for (const Vec2& s : points) {
            SCOPED_TRACE(testing::Message() << (ortho ? "ortho " : "persp ") << s.x << "," << s.y);
            Ray ray = camera->screenPointToRay(s, SCREEN);
            EXPECT_NEAR(vecLength(ray.direction), 1.0f, 1e-5f);
            for (float d : {1.0f, 25.0f, 300.0f}) {
                // Each point on the ray must project back to the pixel it was cast from; depth
                // differs with d and is left out.
                Vec3 back = camera->worldToScreenPoint(ray.at(d), SCREEN);
                EXPECT_NEAR(back.x, s.x, 0.05f);
                EXPECT_NEAR(back.y, s.y, 0.05f);
            }
            // The round trip through screenToWorldPoint does check depth: 12 goes in and must come
            // back.
            expectNear(camera->worldToScreenPoint(camera->screenToWorldPoint(Vec3(s, 12.0f), SCREEN), SCREEN),
                       Vec3(s, 12.0f), 0.05f);
        }
    }
    // The loop ends in orthographic mode, so perspective is restored before the centre ray is
    // checked.
    camera->setOrthographic(false);
    Ray centre = camera->screenPointToRay(Vec2(960, 540), SCREEN);
    expectNear(centre.direction, object->transform().forward(), 1e-5f);
    // The dot product measures how far ahead of the camera the ray starts, which on the centre ray
    // is the near distance.
    EXPECT_NEAR(glm::dot(centre.origin - object->transform().position(), centre.direction), camera->nearClip(),
                1e-4f)
        << "the ray starts on the near plane";
}

TEST_F(CameraFixture, CustomProjectionOverridesUntilReset) {
    Vec3 before = camera->worldToScreenPoint(Vec3(2, 1, 10), SCREEN);
    camera->resetProjectionMatrix();
    Mat4 m = camera->projectionMatrix();
    // This element scales x alone, so the offset from the centre column grows by 1.5 while y stays
    // put.
    m[0][0] *= 1.5f;  // stretch the picture horizontally
    camera->setProjectionMatrix(m);
    EXPECT_TRUE(camera->hasCustomProjection());
    camera->setFieldOfView(100.0f);  // ignored while the custom matrix is in use
    Vec3 stretched = camera->worldToScreenPoint(Vec3(2, 1, 10), SCREEN);
    EXPECT_NEAR(stretched.x - 960.0f, 1.5f * (before.x - 960.0f), 1e-2f);
    EXPECT_NEAR(stretched.y, before.y, 1e-3f);
    Ray ray = camera->screenPointToRay(Vec2(stretched.x, stretched.y), SCREEN);
    // Solves origin.z + t * direction.z = 10 for t, which gives the ray's point in the plane of
    // the original one.
    Vec3 hit = ray.at((10.0f - ray.origin.z) / ray.direction.z);
    SCOPED_TRACE("picking uses the stretched projection too");
    expectNear(hit, Vec3(2, 1, 10), 1e-3f);

    camera->resetProjectionMatrix();
    EXPECT_FALSE(camera->hasCustomProjection());
    // The 100 degree field set earlier was kept, and takes effect once the custom matrix is gone;
    // a wider view moves the point towards the centre.
    EXPECT_LT(camera->worldToScreenPoint(Vec3(2, 1, 10), SCREEN).x, before.x) << "the wider view now applies";
}

TEST_F(CameraFixture, MainCameraAndCulling) {
    EXPECT_EQ(Camera::main(world), nullptr) << "untagged";
    object->setTag(Camera::MAIN_CAMERA_TAG);
    EXPECT_EQ(Camera::main(world), camera);
    camera->setEnabled(false);
    // The tag is still set, so this shows that a disabled camera is passed over.
    EXPECT_EQ(Camera::main(world), nullptr);
    camera->setEnabled(true);

    auto* r = world.createObject("Screen")->addComponent<MeshRenderer>();
    r->layer = 5;
    EXPECT_TRUE(camera->sees(*r));
    // `layer` is a bit index into the mask: this clears bit 5 and leaves the other layers visible.
    camera->cullingMask = ~(1u << 5);
    EXPECT_FALSE(camera->sees(*r));
}
