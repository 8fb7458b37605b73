// Screenshot files: what capture writes is the picture drawn, top row first, opaque.
#include <gtest/gtest.h>

#include <filesystem>

#include <stb_image.h>  // implemented once, in ReferenceImage.cpp

#include "RenderTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/gl/Screenshot.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using engine::Color;
using engine::Vec3;

namespace {

// Captures worlds to PNG files and judges the result by decoding the file from disk. The fixture
// skips where no renderer is available; otherwise each test gets a temporary directory, deleted
// when it ends. One test checks size, row order and alpha, the other that a refused capture
// returns false with a reason.
class ScreenshotFile : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
        dir = std::filesystem::temp_directory_path() / ("sprint-shot-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    // Runs after a skip too, when dir is still empty.
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ScreenshotFile, CaptureWritesThePictureTopRowFirst) {
    engine::World world;
    rendertest::mainCamera(world, Vec3(0, 0, -10), Vec3(0), Color(0, 0, 1));
    // A red box in the upper half of the view: the file's first rows must show it.
    auto red = std::make_shared<engine::Material>("Red", engine::Shader("Unlit/Color"));
    red->setColor(Color(1, 0, 0));
    rendertest::box(world, Vec3(0, 3, 0), Vec3(30, 3, 1), red);
    const std::string path = (dir / "shot.png").string();
    std::string error;
    ASSERT_TRUE(engine::Screenshot::capture(world, 200, 100, path, &error)) << error;
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels gives four bytes a pixel whatever the file holds, which the indexing
    // below relies on.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    auto at = [&](int x, int y) { return Color::fromRGBA8(px[(y * w + x) * 4], px[(y * w + x) * 4 + 1], px[(y * w + x) * 4 + 2]); };
    // Were the rows flipped, y = 25 would hold picture row 99 - 25 = 74, in the blue lower half.
    EXPECT_TRUE(rendertest::near(at(100, 25), Color(1, 0, 0), 0.02f)) << "upper half red";
    EXPECT_TRUE(rendertest::near(at(100, 90), Color(0, 0, 1), 0.02f)) << "lower half the clear colour";
    EXPECT_EQ(px[3], 255) << "opaque";
    stbi_image_free(px);
}

TEST_F(ScreenshotFile, BadSizeOrPathFailsWithAReason) {
    engine::World world;
    std::string error;
    EXPECT_FALSE(engine::Screenshot::capture(world, 0, 100, (dir / "a.png").string(), &error));
    EXPECT_FALSE(error.empty());
    // Cleared so the last check can't pass on the first call's message.
    error.clear();
    // The size is valid here; only the parent directory "missing" doesn't exist.
    EXPECT_FALSE(engine::Screenshot::capture(world, 10, 10, (dir / "missing" / "a.png").string(), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
