/*
 * Checks how differences are found in a cover picture and how taps and hints are judged against
 * them. The fixture writes small PNG files to a temporary folder, builds two masked windows with a
 * picture in each, and loads picture 1. From then on taps go in as world points and come back as
 * positions in the picture's own units, while the found marks stay in the container's list of
 * areas until the next load. A separate test without the fixture covers a container that has
 * regions but no picture.
 */
#include "game/puzzle/GameContainer.h"

#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/testing/Harness.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace fs = std::filesystem;
using host::SceneObject;
using host::Vec3;
using velmora::GameContainer;

namespace {

// At 100 pixels to a unit the picture is 2 by 1 units, the same as the mask size given to each
// window below.
constexpr int kW = 200;
constexpr int kH = 100; // pivot at the centre: (100, 50)

// Writes a kW×kH PNG; `opaque(x, y)` (y counted from the bottom) says which pixels are drawn.
void writePicture(const fs::path& file, const std::function<bool(int, int)>& opaque) {
    // The helper returns void because ASSERT_EQ can be used only in a function that does.
    fs::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Surface rows start at the top while y counts from the bottom, so y = 0 lands in row
            // 99. The row offset uses pitch because a row may be padded beyond its pixels, and
            // RGBA32 fixes the byte order as red, green, blue, alpha on every platform.
            Uint8* p = static_cast<Uint8*>(s->pixels) + (kH - 1 - y) * s->pitch + x * 4;
            const bool on = opaque(x, y);
            p[0] = 200;
            p[1] = 40;
            p[2] = 40;
            p[3] = on ? 255 : 0;
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// All four bounds are inclusive, so a box from 20 to 39 is 20 pixels wide.
bool inBox(int x, int y, int l, int b, int r, int t) {
    return x >= l && x <= r && y >= b && y <= t;
}

// Region A: columns 20..39, rows 10..29. Region C: an L whose box (35..60 × 5..40) overlaps A's
// box without touching A; its lowest pixel (row 5) comes first in the scan. Region B: 100..129 ×
// 60..89. A speck too small to count sits at 150..160 × 10..20.
bool stageOne(int x, int y) {
    // The two boxes of C share the columns 55..60 and so join into one region. Its part above A
    // starts at row 35 while A ends at row 29, which keeps the two apart although their bounding
    // boxes overlap in columns 35..39. The speck is 11 × 11 pixels and is dropped, whereas the 12
    // × 12 square of picture 2 counts.
    return inBox(x, y, 20, 10, 39, 29) || inBox(x, y, 35, 35, 60, 40) ||
           inBox(x, y, 55, 5, 60, 40) || inBox(x, y, 100, 60, 129, 89) ||
           inBox(x, y, 150, 10, 160, 20);
}

class GameContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-gc-XXXXXX";
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        dir_ = mkdtemp(pattern);
        writePicture(dir_ / "Pictures/origin/1.png", [](int, int) { return true; });
        writePicture(dir_ / "Pictures/diff/1_cover.png", stageOne);
        writePicture(dir_ / "Pictures/origin/2.png", [](int, int) { return true; });
        writePicture(dir_ / "Pictures/diff/2_cover.png",
                     [](int x, int y) { return inBox(x, y, 0, 0, 11, 11); });
        writePicture(dir_ / "Pictures/origin/3.png", [](int, int) { return true; }); // no cover
        // Has to come before the load at the end of SetUp, which looks the pictures up by name in
        // this folder.
        host::Resources::setFolders({dir_});

        host::Engine& e = h_.engine();
        SceneObject& root = e.createObject("Pictures");
        auto window = [&](const char* name, float x) -> SceneObject& {
            SceneObject& w = e.createObject(name, &root);
            // With centres at -1.5 and 1.5 and a width of 2, the windows cover x from -2.5 to -0.5
            // and from 0.5 to 2.5, which leaves the origin in the gap.
            w.setLocalPosition({x, 0, 0});
            w.addComponent<host::SpriteMask>(host::Vec2{2.0f, 1.0f});
            return w;
        };
        SceneObject& left = window("LeftWindow", -1.5f);
        SceneObject& right = window("RightWindow", 1.5f);
        SceneObject& srcLeft = e.createObject("srcLeft", &left);
        SceneObject& srcRight = e.createObject("srcRight", &right);
        // The cover is a child of srcRight, so whether it is active in the hierarchy depends on
        // that parent too.
        SceneObject& cover = e.createObject("cover", &srcRight);
        gc_ = &root.addComponent<GameContainer>();
        gc_->leftMask = *left.getComponent<host::SpriteMask>();
        gc_->rightMask = *right.getComponent<host::SpriteMask>();
        gc_->srcLeft = srcLeft.addComponent<host::SpriteRenderer>();
        gc_->srcRight = srcRight.addComponent<host::SpriteRenderer>();
        gc_->cover = cover.addComponent<host::SpriteRenderer>();
        // Loading comes last because it puts the sprites on the renderers assigned above.
        gc_->LoadPicturesAndInitDataFromAssetBundle("1");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The world point of a picture pixel in the left or right window.
    Vec3 at(bool leftSide, float px, float py) const {
        SceneObject& pic = (leftSide ? gc_->srcLeft : gc_->srcRight)->sceneObject();
        // Moves the origin to the picture's centre and divides by 100 pixels per unit, then
        // applies the object's current placement, so zoom and pan are included. Pixel (25, 15) is
        // local (-0.75, -0.35), which in the left window is world (-2.25, -0.35).
        return pic.transformPoint({(px - 100.0f) / 100.0f, (py - 50.0f) / 100.0f, 0});
    }

    host::testing::Harness h_;
    fs::path dir_;
    GameContainer* gc_ = nullptr;
};

TEST_F(GameContainerTest, LoadsTheRegionsOfTheCoverInDiscoveryOrder) {
    ASSERT_EQ(gc_->getTotalDiffCount(), 3);
    // The arguments are left, top, right, bottom and the found mark, with rows counted from the
    // bottom. The scan goes upwards, so C (row 5) precedes A (row 10) and B (row 60).
    EXPECT_EQ(gc_->diffAreas[0], (velmora::DiffArea(35, 40, 60, 5, false)))
        << "C: lowest first pixel";
    EXPECT_EQ(gc_->diffAreas[1], (velmora::DiffArea(20, 29, 39, 10, false)));
    EXPECT_EQ(gc_->diffAreas[2], (velmora::DiffArea(100, 89, 129, 60, false)));
    EXPECT_EQ(gc_->pictureWidth, kW);
    EXPECT_EQ(gc_->pictureHeight, kH);
    EXPECT_EQ(gc_->srcLeft->sprite(), gc_->srcRight->sprite());
}

// The centre a driver taps is the box's middle on the left picture, and a tap there finds that
// region and no other.
TEST_F(GameContainerTest, ARegionsCentreIsTheMiddleOfItsBoxAndATapThereFindsIt) {
    // The middle of C, (47.5, 22.5), is on none of its drawn pixels, since at that height the L
    // covers only columns 55..60. The tap still has to hit, because taps are matched against boxes
    // and not pixels.
    const struct {
        float px, py; // the box's middle, picture pixels
    } middles[] = {{47.5f, 22.5f}, {29.5f, 19.5f}, {114.5f, 74.5f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Vec3 centre = gc_->regionCentre(i);
        const Vec3 expected = at(true, middles[i].px, middles[i].py);
        EXPECT_NEAR(centre.x, expected.x, 1e-5f);
        EXPECT_NEAR(centre.y, expected.y, 1e-5f);
        const auto hit = gc_->checkIsTapDiffrenceArea(centre);
        ASSERT_TRUE(hit && hit->isDiference && hit->isFirstCheck);
        // Marks build up over the loop: region i has just been found, the earlier ones stay found
        // and the later ones must be untouched.
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(gc_->diffAreas[static_cast<std::size_t>(j)].hasChecked, j <= i) << j;
        }
    }
    EXPECT_THROW((void)gc_->regionCentre(3), std::out_of_range);
}

TEST_F(GameContainerTest, TapsAreJudgedAcrossBothWindows) {
    struct Tap {
        const char* what;
        bool left;
        float px, py;
        bool isDiference, isFirst;
        float posX, posY; // expected local position
    };
    // Region A's centre: ((19 × 0.5 + 20 − 100) / 100, (19 × 0.5 + 10 − 50) / 100).
    const float ax = (19 * 0.5f + 20 - 100) / 100, ay = (19 * 0.5f + 10 - 50) / 100;
    // The order of the rows matters, because finds persist: the second and third taps hit A but
    // are no longer first finds. A miss inside a window reports isFirst as true and gives back the
    // tapped point, for example (19.5 - 100) / 100 = -0.805. Pixel (37, 20) is drawn as part of A,
    // yet it goes to C because the boxes are tried in discovery order.
    const Tap taps[] = {
        {"first find of A on the left", true, 25, 15, true, true, ax, ay},
        {"the same place on the right", false, 25, 15, true, false, ax, ay},
        {"A's left bound itself", true, 20, 20, true, false, ax, ay},
        {"just left of A: a miss at the tapped point", true, 19.5f, 20, false, true, -0.805f,
         -0.3f},
        {"the overlap of two boxes belongs to C, found first", false, 37, 20, true, true,
         (25 * 0.5f + 35 - 100) / 100, (35 * 0.5f + 5 - 50) / 100},
        {"a speck too small to count", true, 155, 15, false, true, 0.55f, -0.35f},
    };
    for (const Tap& t : taps) {
        const auto r = gc_->checkIsTapDiffrenceArea(at(t.left, t.px, t.py));
        ASSERT_TRUE(r.has_value()) << t.what;
        EXPECT_EQ(r->isDiference, t.isDiference) << t.what;
        EXPECT_EQ(r->isFirstCheck, t.isFirst) << t.what;
        EXPECT_NEAR(r->diferencePos.x, t.posX, 1e-5) << t.what;
        EXPECT_NEAR(r->diferencePos.y, t.posY, 1e-5) << t.what;
        EXPECT_EQ(r->diferencePos.z, 0.0f) << t.what;
    }
    const auto a = gc_->checkIsTapDiffrenceArea(at(true, 30, 20));
    EXPECT_NEAR(a->diferenceSize.x, 0.19f, 1e-6) << "the span of the bounds, not the pixel count";
    // Outside both windows there is no result at all, which differs from a miss inside a window,
    // where a result comes back with isDiference false.
    EXPECT_FALSE(gc_->checkIsTapDiffrenceArea({0, 0, 0}).has_value()) << "between the windows";
    EXPECT_FALSE(gc_->checkIsTapDiffrenceArea({-1.5f, 0.6f, 0}).has_value())
        << "above the left window";
}

TEST_F(GameContainerTest, ZoomedAndPannedPictureGivesTheSameAnswer) {
    SceneObject& pic = gc_->srcLeft->sceneObject();
    const auto before = gc_->checkIsTapDiffrenceArea(at(true, 110, 70));
    // Pixel (110, 70) is local (0.1, 0.2). Doubled and shifted it becomes (-0.2, 0.1), or world
    // (-1.7, 0.1), which is still inside the left window, so the mask does not reject the tap.
    pic.setLocalScale({2, 2, 1});
    pic.setLocalPosition({-0.4f, -0.3f, 0});
    const Vec3 world = at(true, 110, 70);
    const auto zoomed = gc_->checkIsTapDiffrenceArea(world);
    ASSERT_TRUE(before && zoomed);
    EXPECT_TRUE(zoomed->isDiference);
    // The tap before zooming already found B, so the mark carries over, and the position has to
    // match because it is given in the picture's units, not the world's.
    EXPECT_FALSE(zoomed->isFirstCheck);
    EXPECT_NEAR(zoomed->diferencePos.x, before->diferencePos.x, 1e-5);
    // The unzoomed right picture still answers at its own placement.
    EXPECT_TRUE(gc_->checkIsTapDiffrenceArea(at(false, 110, 70))->isDiference);
}

TEST_F(GameContainerTest, HintsMarkRegionsInOrderUntilNoneIsLeft) {
    gc_->checkIsTapDiffrenceArea(at(true, 25, 15)); // A found by a tap
    // The discovery order is C, A, B. The first hint gives C, whose width is (60 - 35) / 100 =
    // 0.25; the second skips A, already found, and gives B. The third has nothing left and returns
    // isDiference false.
    const auto c = gc_->spotOneDiff();
    EXPECT_TRUE(c.isDiference);
    EXPECT_TRUE(c.isFirstCheck);
    EXPECT_NEAR(c.diferenceSize.x, 0.25f, 1e-6);
    const auto b = gc_->spotOneDiff();
    EXPECT_NEAR(b.diferencePos.x, (29 * 0.5f + 100 - 100) / 100, 1e-6);
    EXPECT_FALSE(gc_->spotOneDiff().isDiference);
    EXPECT_FALSE(gc_->checkIsTapDiffrenceArea(at(true, 110, 70))->isFirstCheck)
        << "a hinted region counts as found";
}

TEST_F(GameContainerTest, LoadingAgainResetsAndAMissingCoverChangesNothing) {
    // Marks C as found, so that the last check of this test can show that loading picture 1 again
    // clears the mark.
    gc_->spotOneDiff();
    gc_->LoadPicturesAndInitDataFromAssetBundle("2");
    ASSERT_EQ(gc_->getTotalDiffCount(), 1);
    EXPECT_EQ(gc_->diffAreas[0], (velmora::DiffArea(0, 11, 11, 0, false)));
    const auto shown = gc_->srcLeft->sprite();
    // Picture 3 has an origin but no cover, and 9 has neither. The sprite and the regions of
    // picture 2 must survive both failures, so a load may replace nothing until both files have
    // been read.
    EXPECT_THROW(gc_->LoadPicturesAndInitDataFromAssetBundle("3"), host::ResourceError);
    EXPECT_THROW(gc_->LoadPicturesAndInitDataFromAssetBundle("9"), host::ResourceError);
    EXPECT_EQ(gc_->srcLeft->sprite(), shown);
    EXPECT_EQ(gc_->getTotalDiffCount(), 1);
    gc_->LoadPicturesAndInitDataFromAssetBundle("1");
    EXPECT_EQ(gc_->getTotalDiffCount(), 3);
    EXPECT_FALSE(gc_->diffAreas[0].hasChecked);
}

TEST_F(GameContainerTest, HideAndRevealThePicturesButNotTheWindows) {
    gc_->hidePicture();
    EXPECT_FALSE(gc_->srcLeft->sceneObject().activeSelf());
    EXPECT_FALSE(gc_->cover->sceneObject().activeInHierarchy());
    EXPECT_TRUE(gc_->leftMask->sceneObject().activeSelf());
    gc_->revealPicture();
    EXPECT_TRUE(gc_->cover->sceneObject().activeInHierarchy());
}

} // namespace

namespace {
TEST(GameContainerUnloaded, AnswersWithAnErrorNotACrashBeforeAnyPictureIsLoaded) {
    host::testing::Harness h;
    SceneObject& root = h.engine().createObject("Pictures");
    SceneObject& left = h.engine().createObject("left", &root);
    // This mask reaches around the origin, so the tap below passes the window check and gets as
    // far as needing the picture.
    left.addComponent<host::SpriteMask>(host::Vec2{2, 2});
    auto& gc = root.addComponent<GameContainer>();
    gc.leftMask = *left.getComponent<host::SpriteMask>();
    gc.rightMask = *left.getComponent<host::SpriteMask>();
    gc.srcLeft = h.engine().createObject("srcLeft", &left).addComponent<host::SpriteRenderer>();
    host::Texture cover(12, 12, std::vector<std::uint8_t>(12 * 12 * 4, 255));
    // Fills the region list directly from a fully opaque 12 × 12 cover, with no sprite on srcLeft.
    // Positions cannot be worked out without one, so each query has to throw.
    gc.initData(cover);
    ASSERT_EQ(gc.getTotalDiffCount(), 1);
    EXPECT_THROW(gc.spotOneDiff(), std::logic_error);
    EXPECT_THROW(gc.checkIsTapDiffrenceArea({0, 0, 0}), std::logic_error);
    // std::out_of_range derives from std::logic_error, so this would also accept a bad index; the
    // count of 1 asserted above rules that out.
    EXPECT_THROW((void)gc.regionCentre(0), std::logic_error);
}
} // namespace
