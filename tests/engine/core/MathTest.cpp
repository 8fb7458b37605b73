#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Math.h"

using namespace engine;

namespace {

// The conversions written out plainly with the library's own functions: the game's shortcuts
// must give these bits exactly, signed zeros included, or recorded runs would not replay.
Quat plainFromEuler(const Vec3& e) {
    auto part = [](float degrees, const Vec3& axis) { return glm::angleAxis(degrees * DEG2RAD, axis); };
    return part(e.y, VEC_UP) * part(e.x, VEC_RIGHT) * part(e.z, VEC_FORWARD);
}

float plainWrap(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 plainToEuler(const Quat& qIn) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    const float sx = std::fmin(std::fmax(-m[2][1], -1.0f), 1.0f);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vec3(plainWrap(std::asin(sx) * RAD2DEG), plainWrap(y * RAD2DEG), plainWrap(z * RAD2DEG));
}

template <typename T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(Math, EulerConversionsGiveTheLibraryBitsForEveryZeroAndSign) {
    const float angles[] = {0.0f, -0.0f, 1e-30f, -1e-30f, 0.38333336f, -45.0f, 90.0f, 180.0f, 311.7f, -359.9f};
    std::vector<Vec3> es;
    for (float x : angles)
        for (float y : angles)
            for (float z : {0.0f, -0.0f, 17.0f, -90.0f}) es.emplace_back(x, y, z);
    for (const Vec3& e : es) {
        SCOPED_TRACE(testing::Message() << "angles " << e.x << " " << e.y << " " << e.z << " signs " << std::signbit(e.x)
                                        << std::signbit(e.y) << std::signbit(e.z));
        const Quat q = quatFromEuler(e);
        EXPECT_TRUE(sameBits(q, plainFromEuler(e)));
        // The rotation read back, as a body turned to a heading and then read is.
        const Vec3 back = plainToEuler(q);
        EXPECT_TRUE(sameBits(eulerFromQuat(q), back));
        EXPECT_TRUE(sameBits(eulerXFromQuat(q), back.x));
        EXPECT_TRUE(sameBits(eulerFromQuatWithYaw(q, 42.0f), Vec3(back.x, 42.0f, back.z)));
        // Turned once more from the angles read back: the round trip the racers make each step.
        EXPECT_TRUE(sameBits(quatFromEuler(back), plainFromEuler(back)));
    }
    // Rotations holding signed zeros in their parts, as products of one-axis turns do.
    for (const Quat& q : {Quat(1.0f, -0.0f, 0.0f, -0.0f), Quat(-1.0f, 0.0f, -0.0f, 0.0f), Quat(0.0f, 0.0f, 1.0f, 0.0f),
                          Quat(0.7f, -0.0f, 0.7f, 0.0f), Quat(0.0f, 1.0f, 0.0f, 0.0f)})
        EXPECT_TRUE(sameBits(eulerFromQuat(q), plainToEuler(q)));
}
