/*
 * Checks the MyUtils helpers against small hand-made inputs whose results can be worked out on
 * paper: angles, screen ratios, reachability, file digests, canvas positions, picture scaling and
 * collider queries. Most tests first create a host::testing::Harness, then set up the engine or
 * the services through it and call the static helpers, which read that shared state. The collider
 * tests share a fixture that places circles in a scene. There the order in which objects are
 * created is part of the input, because some queries see only a limited number of results.
 */
#include "game/shell/MyUtils.h"

#include "host/core/Engine.h"
#include "host/physics/Collider2D.h"
#include "host/render/Camera.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"
#include "host/ui/Canvas.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using host::Services;
using host::Vec2;
using host::Vec3;

// Off the axes the angle runs counterclockwise from 0 to 360: (-1, -1) gives 225 and (1, -1) gives
// 315. On the axes the results are those of a plain arctangent of y over x, so (-1, 0) gives 0 and
// (0, -1) gives -90. Callers that compare angles depend on both forms.
TEST(MyUtils, GetAngleInEveryQuadrantAndOnTheAxes) {
    struct Case {
        Vec2 point;
        Vec2 centre;
        float degrees;
    };
    const Case cases[] = {
        {{1, 1}, {0, 0}, 45},         {{-1, 1}, {0, 0}, 135}, {{-1, -1}, {0, 0}, 225},
        {{1, -1}, {0, 0}, 315},       {{1, 0}, {0, 0}, 0},    {{0, 1}, {0, 0}, 90},
        {{-1, 0}, {0, 0}, 0},         {{0, -1}, {0, 0}, -90}, {{4, 5}, {3, 4}, 45},
        {{3, 4}, {3, 4}, 0}, // the centre itself
        {{2, 1}, {0, 0}, 26.565052f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MyUtils::GetAngle(c.point, c.centre), c.degrees, 1e-4f)
            << c.point.x << ", " << c.point.y;
    }
}

TEST(MyUtils, ScreenRatiosAndTheLongPhoneTest) {
    host::testing::Harness h;
    struct Case {
        int width, height;
        float rate;
        bool long_;
    };
    // The rate is the longer side over the shorter, so 1080x1920 and 1920x1080 both give
    // 1.7777778. The 1000-wide rows fix the limit of the long-phone test: 1.98 passes and 1.979
    // does not. A 0x0 screen gives 1 instead of dividing by zero.
    const Case cases[] = {
        {1080, 2160, 2.0f, true},        {1080, 1920, 1.7777778f, false},
        {1920, 1080, 1.7777778f, false}, {1125, 2436, 2.1653333f, true},
        {1000, 1980, 1.98f, true},       {1000, 1979, 1.979f, false},
        {800, 800, 1.0f, false},         {0, 0, 1.0f, false},
    };
    for (const Case& c : cases) {
        Services::screen().setSize(c.width, c.height);
        EXPECT_FLOAT_EQ(MyUtils::GetScreenResolutionRate(), c.rate) << c.width << "x" << c.height;
        EXPECT_EQ(MyUtils::IsiPhoneX(), c.long_) << c.width << "x" << c.height;
    }
}

TEST(MyUtils, NetworkFollowsReachability) {
    host::testing::Harness h;
    Services::setReachability(std::make_unique<host::FakeReachability>(false));
    EXPECT_FALSE(MyUtils::IsNetworkAvailable());
    // Replacing the service in mid-test shows that the answer follows the current service and is
    // not kept from the first call.
    Services::setReachability(std::make_unique<host::FakeReachability>(true));
    EXPECT_TRUE(MyUtils::IsNetworkAvailable());
}

TEST(MyUtils, FileDigests) {
    host::testing::Harness h;
    // The process id keeps test processes that run at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("velmora-md5-" + std::to_string(::getpid()));
    // Process ids are reused, so a folder of this name may remain from an earlier run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "empty").close();
    std::ofstream(dir / "abc") << "abc";
    {
        // The inner block closes the stream before the file is read; otherwise its last bytes
        // could still be in the buffer and the digest would cover a shorter file.
        std::ofstream big(dir / "big", std::ios::binary);
        big << std::string(200 * 1024, 'a'); // more than one read
    }
    struct Case {
        const char* name;
        std::optional<std::string> digest;
    };
    const Case cases[] = {
        {"empty", "1B2M2Y8AsgTpgAmY7PhCfg=="}, // MD5 of no bytes
        {"abc", "kAFQmDzST7DWlj99KOF/cg=="},
        {"big", "h4A6wcq9Im7rnHZl7+KnWA=="},
        {"missing", std::nullopt},
        {".", std::nullopt}, // a folder
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MyUtils::getFileMD5Base64((dir / c.name).string()), c.digest) << c.name;
    }
    EXPECT_EQ(h.log().count(host::LogLevel::Error,
                            "....................Exception:cannot open the file " +
                                (dir / "missing").string() + ": No such file or directory"),
              1);
    // One for each case without a digest, the missing file and the folder.
    EXPECT_EQ(h.log().count(host::LogLevel::Error, " StackTrace: "), 2);
    fs::remove_all(dir);
}

TEST(MyUtils, WorldAndCanvasPositions) {
    host::testing::Harness h;
    Services::screen().setSize(1080, 1920);
    host::SceneObject& cameraObject = h.engine().createObject("Main Camera");
    // Moved back along z so that the points at z = 0 lie in front of the camera.
    cameraObject.setLocalPosition({0, 0, -10});
    auto& camera = cameraObject.addComponent<host::Camera>(); // half view 2.8125 × 5
    host::SceneObject& canvasObject = h.engine().createObject("Canvas");
    canvasObject.addComponent<host::CanvasScaler>(Vec2{540, 960}, 0.0f);
    auto& canvas = canvasObject.addComponent<host::Canvas>();
    const host::RectTransform& rect = canvas.rectTransform();

    // The middle of the view lands on half of 540 x 960, so canvas positions are counted from a
    // corner, not from the canvas's centre.
    const Vec2 centre = MyUtils::WorldToCanvasPosition(rect, camera, {0, 0, 0});
    EXPECT_NEAR(centre.x, 270, 1e-3f);
    EXPECT_NEAR(centre.y, 480, 1e-3f);
    const Vec2 corner = MyUtils::WorldToCanvasPosition(rect, camera, {2.8125f, 5, 0});
    EXPECT_NEAR(corner.x, 540, 1e-3f);
    EXPECT_NEAR(corner.y, 960, 1e-3f);

    // Divided by the screen's size, not the canvas's, and the given z kept.
    const Vec3 world = MyUtils::CanvasToWorldPosition(rect, camera, {1080, 1920, 3});
    EXPECT_NEAR(world.x, 2.8125f, 1e-5f);
    EXPECT_NEAR(world.y, 5.0f, 1e-5f);
    EXPECT_EQ(world.z, 3.0f);
}

TEST(MyUtils, ScaledPicturesAreBilinearSamplesOfTheSource) {
    host::Texture source(2, 2);
    source.setPixel(0, 0, {1, 0, 0, 1});
    source.setPixel(1, 0, {0, 1, 0, 1});
    source.setPixel(0, 1, {0, 0, 1, 1});
    source.setPixel(1, 1, {1, 1, 1, 0});
    const auto before = source.pixels();
    // Sample points are x / width and y / height, not divided by size minus one. At width 5 the
    // last column therefore samples at 4 / 5 = 0.8 and never reaches 1.
    const auto scaled = MyUtils::ScaleTexture2D(source, 5, 3);
    ASSERT_EQ(scaled->width(), 5);
    ASSERT_EQ(scaled->height(), 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const host::Color want =
                source.getPixelBilinear(static_cast<float>(x) / 5.0f, static_cast<float>(y) / 3.0f);
            const host::Color got = scaled->getPixel(x, y);
            // One step of an 8-bit channel is allowed for rounding when the scaled pixel is
            // stored.
            EXPECT_NEAR(got.r, want.r, 1.0f / 255) << x << ", " << y;
            EXPECT_NEAR(got.a, want.a, 1.0f / 255) << x << ", " << y;
        }
    }
    EXPECT_EQ(scaled->getPixel(0, 0), (host::Color{1, 0, 0, 1}));
    EXPECT_EQ(source.pixels(), before);
    // A zero, a negative and an oversized dimension are each refused with an exception, not
    // clamped.
    for (const auto& [w, hgt] : {std::pair{0, 4}, std::pair{4, -1}, std::pair{8193, 1}}) {
        EXPECT_THROW(MyUtils::ScaleTexture2D(source, w, hgt), std::invalid_argument);
    }
}

// GoogleTest builds a new fixture for each test, so every test starts with its own harness and
// none of the balls of another.
class ColliderUtilsTest : public ::testing::Test {
protected:
    // Adds a circle of radius 1 at the given place, so two balls less than 2 apart overlap. An
    // empty tag leaves the object's tag unset.
    host::CircleCollider2D& ball(const std::string& name, Vec3 at, const std::string& tag = "") {
        host::SceneObject& o = h.engine().createObject(name);
        o.setLocalPosition(at);
        if (!tag.empty()) {
            o.setTag(tag);
        }
        return o.addComponent<host::CircleCollider2D>(1.0f);
    }
    host::testing::Harness h;
};

TEST_F(ColliderUtilsTest, NamesAndTagsOfWhatTouches) {
    auto& probe = ball("Probe", {0, 0, 0});
    auto& first = ball("Coin", {1, 0, 0}, "Pickup");
    // Shares its name with the first coin and touches the probe too, but has no tag; the lookup by
    // name below must return the coin created first.
    ball("Coin", {-1, 0, 0});
    auto& far = ball("Far", {10, 0, 0}, "Enemy");
    EXPECT_TRUE(MyUtils::isTwoCollider2DTouching(probe, first));
    EXPECT_FALSE(MyUtils::isTwoCollider2DTouching(probe, far));
    EXPECT_FALSE(MyUtils::isTwoCollider2DTouching(probe, probe));
    EXPECT_EQ(MyUtils::getCollider2DTouchedObject(probe, "Coin"), &first.sceneObject());
    EXPECT_EQ(MyUtils::getCollider2DTouchedObject(probe, "Far"), nullptr);
    EXPECT_EQ(MyUtils::getCollider2DTouchedObject(probe, "coin"), nullptr);
    EXPECT_TRUE(MyUtils::isCollider2DTouchedOtherByTag(probe, "Pickup"));
    EXPECT_FALSE(MyUtils::isCollider2DTouchedOtherByTag(probe, "Enemy"));
    EXPECT_TRUE(MyUtils::isCollider2DTouchingOther(probe, "Coin"));
    EXPECT_FALSE(MyUtils::isCollider2DTouchingOther(probe, "Far"));
    // The point is 0.5 from the centre of Far, inside its radius of 1, and more than 9 from either
    // coin.
    EXPECT_TRUE(MyUtils::isPointHitCollider2D(h.engine(), {10.5f, 0}, "Far"));
    EXPECT_FALSE(MyUtils::isPointHitCollider2D(h.engine(), {10.5f, 0}, "Coin"));
}

TEST_F(ColliderUtilsTest, OnlyTheFirstEightAtAPointAndSixteenTouchingAreSeen) {
    auto& probe = ball("Probe", {0, 0, 0}); // the first at the point
    // With the probe these make seven colliders at the point, so the next ball takes the eighth
    // and last place that the point query sees.
    for (int i = 0; i < 6; ++i) {
        ball("Filler", {0, 0, 0});
    }
    auto& eighth = ball("Eighth", {0, 0, 0}, "Late");
    auto& ninth = ball("Ninth", {0, 0, 0});
    EXPECT_TRUE(MyUtils::isPointHitCollider2D(h.engine(), {0, 0}, "Eighth"));
    EXPECT_FALSE(MyUtils::isPointHitCollider2D(h.engine(), {0, 0}, "Ninth"));
    // Touching the probe: the eight after it so far; eight more make sixteen, then one past.
    for (int i = 0; i < 8; ++i) {
        ball("More", {0, 0, 0});
    }
    // The probe does not count as touching itself: six fillers, Eighth, Ninth and eight more fill
    // the sixteen places, and this ball is left out although it overlaps the probe.
    auto& seventeenth = ball("Seventeenth", {0, 0, 0}, "Last");
    EXPECT_TRUE(MyUtils::isTwoCollider2DTouching(probe, eighth));
    EXPECT_TRUE(MyUtils::isTwoCollider2DTouching(probe, ninth));
    EXPECT_FALSE(MyUtils::isTwoCollider2DTouching(probe, seventeenth));
    EXPECT_FALSE(MyUtils::isCollider2DTouchingOther(probe, "Seventeenth"));
    EXPECT_FALSE(MyUtils::isCollider2DTouchedOtherByTag(probe, "Last"));
    EXPECT_EQ(MyUtils::getCollider2DTouchedObject(probe, "Seventeenth"), nullptr);
    // With one of the sixteen out of play, the seventeenth moves into view.
    ninth.setEnabled(false);
    EXPECT_TRUE(MyUtils::isTwoCollider2DTouching(probe, seventeenth));
}

} // namespace
} // namespace velmora
