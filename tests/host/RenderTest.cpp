/*
 * Draws small scenes and compares single pixels with positions worked out by hand. Each fixture
 * test gets its own engine, a camera and a 200 × 100 display in memory; it adds sprites, masks,
 * text or particles, and reads the picture back with readPixels(), which draws the current state,
 * so a step() is needed just where time or frame work matters. Pictures read back have their
 * bottom row first, like the world, while SDL surfaces, PNG files and pointer events count from
 * the top, so some checks turn the rows over. The last tests look at the bytes handed to the
 * renderer, since the software renderer does not show the flaw they guard against.
 */
#include "RenderTestSupport.h"
#include "host/backend/Display.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/render/ParticleEffect.h"
#include "host/render/SpriteMask.h"
#include "host/render/SpriteRenderer.h"
#include "host/render/TextureUpload.h"
#include "host/render/WorldText.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"
#include "tests/host/PictureTestSupport.h"

#include <SDL_image.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

using host::Camera;
using host::Color;
using host::Display;
using host::ParticleEffect;
using host::ParticleSettings;
using host::Rect;
using host::SceneObject;
using host::SpriteMask;
using host::SpriteRenderer;
using host::Texture;
using host::Vec2;
using host::Vec3;
using host::WorldText;
using namespace rendertest;

// A 200×100 picture in memory under a camera that shows 2 × 1 world units: one world unit is
// 100 pixels and the world origin is pixel (100, 50), so a sprite at 100 pixels per unit lands
// pixel for pixel.
class RenderTest : public ::testing::Test {
protected:
    // The last argument 0 keeps a video driver already chosen in the environment; without one, the
    // dummy driver lets the tests run on a machine with no screen.
    RenderTest() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        camera = &twoByOneCamera(engine());
        display = Display::openHeadless(h.engine(), 200, 100);
    }

    host::Engine& engine() { return h.engine(); }

    // Places the object relative to its parent, or in the world when there is none. The component
    // is returned because tests mostly change the renderer; they reach the object through
    // sceneObject().
    SpriteRenderer& spriteAt(const std::string& name, std::shared_ptr<host::Sprite> sprite,
                             Vec3 position, SceneObject* parent = nullptr) {
        SceneObject& o = engine().createObject(name, parent);
        o.setLocalPosition(position);
        return o.addComponent<SpriteRenderer>(std::move(sprite));
    }

    // Members are built in this order and destroyed in reverse, so the display goes before the
    // engine it was opened for.
    host::testing::Harness h;
    Camera* camera = nullptr;
    std::unique_ptr<Display> display;
};

// ---- placement --------------------------------------------------------------------------------

struct PlacementCase {
    const char* name;
    Vec2 pivot; // fraction of the 20×10 sprite
    Vec3 position;
    float rotation;
    Vec3 scale;
    // The box runs from x0 and y0 up to, but not including, x1 and y1, with y counted from the
    // bottom. A 20 × 10 sprite centred on pixel (150, 70) gives 140, 65, 160, 75.
    int x0, y0, x1, y1; // the expected pixel box
};

class SpritePlacement : public RenderTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SpritePlacement, LandsOnThePixelsItsTransformAndPivotGive) {
    const PlacementCase& c = GetParam();
    SpriteRenderer& sprite = spriteAt("red", solidSprite(20, 10, kRedColor, c.pivot), c.position);
    sprite.sceneObject().setLocalRotation(c.rotation);
    sprite.sceneObject().setLocalScale(c.scale);
    h.step();
    expectBox(display->readPixels(), c.x0, c.y0, c.x1, c.y1, kRed);
}

// The pivot is the point that stays put. In QuarterTurnAboutCorner it sits on pixel (100, 50), and
// a quarter turn counter-clockwise sends (x, y) to (−y, x): the 20 pixels of width now go up, 50
// to 70, and the 10 of height go left, 90 to 100. In MirroredAboutPivot a scale of −1 puts the
// sprite on the other side of the same pivot, 80 to 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePlacement,
    ::testing::Values(
        PlacementCase{"CentrePivot", {0.5f, 0.5f}, {0.5f, 0.2f}, 0, {1, 1, 1}, 140, 65, 160, 75},
        PlacementCase{"BottomLeftPivot", {0, 0}, {0.5f, 0.2f}, 0, {1, 1, 1}, 150, 70, 170, 80},
        PlacementCase{"TopRightPivot", {1, 1}, {-0.5f, -0.2f}, 0, {1, 1, 1}, 30, 20, 50, 30},
        PlacementCase{"Scaled", {0.5f, 0.5f}, {0, 0}, 0, {2, 3, 1}, 80, 35, 120, 65},
        PlacementCase{"MirroredAboutPivot", {0, 0}, {0, 0}, 0, {-1, 1, 1}, 80, 50, 100, 60},
        PlacementCase{"QuarterTurn", {0.5f, 0.5f}, {0, 0}, 90, {1, 1, 1}, 95, 40, 105, 60},
        PlacementCase{"QuarterTurnAboutCorner", {0, 0}, {0, 0}, 90, {1, 1, 1}, 90, 50, 100, 70}),
    [](const ::testing::TestParamInfo<PlacementCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(RenderTest, FlipMirrorsThePictureAboutThePivot) {
    // The sprite covers pixels 90 to 110 and the colours meet at 100. With the pivot in the middle
    // a flip leaves the box where it is, so the samples at 92 and 108 simply swap colours.
    SpriteRenderer& sprite =
        spriteAt("halves", halvesSprite(20, 10, kRedColor, kBlueColor), {0, 0});
    h.step();
    Texture shot = display->readPixels();
    EXPECT_EQ(rgbAt(shot, 92, 50), kRed);
    EXPECT_EQ(rgbAt(shot, 108, 50), kBlue);

    sprite.setFlipX(true);
    shot = display->readPixels();
    EXPECT_EQ(rgbAt(shot, 92, 50), kBlue);
    EXPECT_EQ(rgbAt(shot, 108, 50), kRed);
}

TEST_F(RenderTest, ColourTintsAndAlphaBlendsOverTheBackground) {
    camera->setBackgroundColor({0, 0, 1, 1});
    SpriteRenderer& white = spriteAt("white", solidSprite(20, 20, Color::white()), {0, 0});
    white.setColor({0, 1, 0, 1});
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kGreen);
    // Half alpha becomes 128 of 255. Red contributes 128, and the blue behind keeps 255 − 128 =
    // 127.
    white.setColor({1, 0, 0, 0.5f});
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), (Rgb{128, 0, 127}));
    white.setAlpha(0);
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kBlue);
}

// A picture known to be opaque is drawn without blending, yet still fades, and blends again once
// a pixel of it is made transparent.
TEST_F(RenderTest, OpaquePicturesSkipBlendingOnlyWhileNothingCanShowThrough) {
    camera->setBackgroundColor({0, 0, 1, 1});
    host::PixelBuffer red(20 * 20 * 4);
    for (std::size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255;
        red[i + 1] = 0;
        red[i + 2] = 0;
        red[i + 3] = 255;
    }
    auto texture = std::make_shared<Texture>(20, 20, std::move(red), true);
    SpriteRenderer& sprite = spriteAt("opaque", host::Sprite::ofTexture(texture), {0, 0});
    // Asks SDL for the mode of the uploaded texture, which is set while drawing, so it must be
    // called after a readPixels(). The variable starts as invalid so that a failed query matches
    // neither expected mode.
    const auto blendMode = [&] {
        SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
        SDL_GetTextureBlendMode(display->sceneRenderer().textureOf(*texture), &mode);
        return mode;
    };
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kRed);
    EXPECT_EQ(blendMode(), SDL_BLENDMODE_NONE);

    // The picture's own pixels are still opaque here; the fade comes from the renderer's colour.
    // So the choice to skip blending has to look at both, and has to be made again for each draw.
    sprite.setAlpha(0.5f);
    const Rgb faded = rgbAt(display->readPixels(), 100, 50);
    EXPECT_NEAR(faded.r, 128, 1) << faded;
    EXPECT_NEAR(faded.b, 127, 1) << faded;
    EXPECT_EQ(blendMode(), SDL_BLENDMODE_BLEND);

    sprite.setAlpha(1);
    // The sprite's lower left corner is at pixel (90, 40), so texture pixel (10, 10) is screen
    // pixel (100, 50). The second sample at (95, 45) is texture pixel (5, 5), which was left red.
    texture->setPixel(10, 10, {1, 0, 0, 0});
    texture->apply();
    EXPECT_FALSE(texture->opaque());
    const Texture shot = display->readPixels();
    EXPECT_EQ(rgbAt(shot, 100, 50), kBlue) << "the transparent pixel shows the background";
    EXPECT_EQ(rgbAt(shot, 95, 45), kRed);
    EXPECT_EQ(blendMode(), SDL_BLENDMODE_BLEND);
}

// Pictures from files, as the game draws them: a JPEG decoded straight into the renderer's
// memory, a WebP with transparency through its pixels; either lets its own pixels go once
// uploaded and makes the same ones again when read. A JPEG damaged past its header shows as
// nothing, said once.
TEST_F(RenderTest, PicturesFromFilesDrawRightAndLetTheirPixelsGoOnceUploaded) {
    using namespace velmora::testing;
    // An array and not a pointer to a literal, because mkdtemp() writes the chosen name over the X
    // characters.
    char pattern[] = "/tmp/velmora-render-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    RgbaPicture halves = blankPicture(20, 20, 255); // red above, blue below
    for (int line = 0; line < 20; ++line) {
        for (int x = 0; x < 20; ++x) {
            halves.at(x, line)[line < 10 ? 0 : 2] = 255;
        }
    }
    RgbaPicture holed = halves;
    holed.at(5, 15)[3] = 0;
    writeBytes((dir / "halves.jpg").string(), encodeJpeg(halves, 100));
    writeBytes((dir / "holed.webp").string(), encodeWebp(holed));
    Bytes damaged = encodeJpeg(halves, 100);
    damaged.resize(damaged.size() - 40); // the header whole, the picture cut short
    writeBytes((dir / "damaged.jpg").string(), damaged);
    // The resource folders are shared by the whole process, so they are remembered here and put
    // back at the end. Otherwise later tests would search a folder that has been deleted.
    const std::vector<std::filesystem::path> folders = host::Resources::folders();
    host::Resources::setFolders({dir});
    // JPEG does not keep colours exactly, even at quality 100, so each channel may be off by up to
    // 3.
    const auto near = [](Rgb got, Rgb want) {
        return std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 &&
               std::abs(got.b - want.b) <= 3;
    };
    camera->setBackgroundColor({0, 1, 0, 1});
    for (const char* name : {"halves", "holed"}) {
        SCOPED_TRACE(name);
        auto sprite = host::Resources::loadSprite(name);
        SceneObject& object = spriteAt(name, sprite, {0, 0}).sceneObject();
        const Texture shot = display->readPixels();
        EXPECT_TRUE(near(rgbAt(shot, 100, 55), kRed)) << rgbAt(shot, 100, 55);
        EXPECT_TRUE(near(rgbAt(shot, 100, 45), kBlue)) << rgbAt(shot, 100, 45);
        EXPECT_EQ(rgbAt(shot, 80, 50), kGreen);
        // Has to come before the getPixel() calls: reading a pixel decodes the file again and
        // would bring the pixels back. Row 15 from the bottom is in the red upper half, row 5 in
        // the blue lower half.
        EXPECT_FALSE(sprite->texture->hasPixels()) << "kept after the upload";
        EXPECT_GT(sprite->texture->getPixel(5, 15).r, 0.95f) << "made again, bottom row first";
        EXPECT_LT(sprite->texture->getPixel(5, 5).r, 0.05f);
        // The next picture is drawn in the same place, so this one has to be gone before the next
        // is sampled; otherwise the old picture could stand in for the new one.
        engine().destroy(&object);
        h.step();
    }
    host::LogCapture log;
    auto broken = host::Resources::loadSprite("damaged");
    spriteAt("damaged", broken, {0, 0});
    // Drawn twice on purpose. Nothing covers the green background either time, and the count below
    // shows that the second draw does not report the damaged file again.
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kGreen);
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kGreen);
    EXPECT_EQ(log.count(host::LogLevel::Error, "damaged.jpg"), 1);
    host::Resources::clear();
    host::Resources::setFolders(folders);
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTest, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
    SpriteRenderer& sprite = spriteAt("red", solidSprite(20, 20, kRedColor), {0, 0});
    sprite.setEnabled(false);
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kBlack);
    sprite.setEnabled(true);
    SceneObject& parent = engine().createObject("parent");
    // From here the sprite is governed by its parent: its own object and renderer stay on, yet an
    // inactive parent hides it, and activating the parent brings it back with no change to the
    // sprite.
    sprite.sceneObject().setParent(&parent);
    parent.setActive(false);
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kBlack);
    parent.setActive(true);
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kRed);
}

// ---- order ------------------------------------------------------------------------------------

struct OrderCase {
    const char* name;
    int firstOrder;  // the red sprite, earlier in the hierarchy
    int secondOrder; // the blue sprite, later
    Rgb onTop;
};

class SpriteOrder : public RenderTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SpriteOrder, HigherSortingOrderDrawsOverAndTiesGoByHierarchy) {
    const OrderCase& c = GetParam();
    // Red covers columns 70 to 110 and blue 90 to 130, so column 100 shows who wins, while 75 and
    // 125 belong to one sprite each and show that both were drawn.
    spriteAt("red", solidSprite(40, 40, kRedColor), {-0.1f, 0}).setSortingOrder(c.firstOrder);
    // Puts the blue sprite one level deeper, so a tie has to be settled by walking the hierarchy
    // and not by comparing places among the children of one parent.
    SceneObject& holder = engine().createObject("holder");
    spriteAt("blue", solidSprite(40, 40, kBlueColor), {0.1f, 0}, &holder)
        .setSortingOrder(c.secondOrder);
    h.step();
    const Texture shot = display->readPixels();
    EXPECT_EQ(rgbAt(shot, 100, 50), c.onTop); // where they overlap
    EXPECT_EQ(rgbAt(shot, 75, 50), kRed);
    EXPECT_EQ(rgbAt(shot, 125, 50), kBlue);
}

// Orders are compared as signed numbers: −87 is higher than −98, so blue is on top there. When
// both have order 2, the one later in the hierarchy is drawn last and covers the other.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteOrder,
                         ::testing::Values(OrderCase{"FirstHigher", 5, -3, kRed},
                                           OrderCase{"SecondHigher", -98, -87, kBlue},
                                           OrderCase{"TieLaterInHierarchy", 2, 2, kBlue}),
                         [](const ::testing::TestParamInfo<OrderCase>& param) {
                             return std::string(param.param.name);
                         });

// What lies under an opaque picture is left undrawn, and a plain quad partly under one is drawn
// as the parts that show: the pixels are those of drawing everything in order. A 100 × 60 plain
// green frame at the centre ([50, 150) × [20, 80)), a 60 × 40 picture over it, red on its left
// half and blue on its right ([70, 130) × [30, 70)), and over both a plain white 20 × 20 square
// ([90, 110) × [40, 60)). Blends may round either way.
struct CoverCase {
    const char* name;
    float pictureAlpha;
    bool pictureHole; // one pixel of the picture, at (75, 35), transparent
    float squareAlpha;
    Rgb atPictureLeft;  // (75, 35)
    Rgb atPictureRight; // (125, 65)
    Rgb atSquare;       // (95, 50), over the picture's left half
};

// One step of slack per channel, because half of 255 may come out as 127 or 128 depending on how
// the blend rounds. Printing both colours helps when just one channel is off.
void expectNear(const Rgb& actual, const Rgb& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1) << actual << " for " << expected;
    EXPECT_NEAR(actual.g, expected.g, 1) << actual << " for " << expected;
    EXPECT_NEAR(actual.b, expected.b, 1) << actual << " for " << expected;
}

class CoveredQuads : public RenderTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoveredQuads, DrawThePixelsOfEverythingDrawnInOrder) {
    const CoverCase& c = GetParam();
    spriteAt("frame", solidSprite(100, 60, kGreenColor), {0, 0}).setSortingOrder(0);
    auto picture = halvesSprite(60, 40, kRedColor, kBlueColor);
    if (c.pictureHole) {
        // The picture's lower left corner is at pixel (70, 30), so texture pixel (5, 5) is screen
        // pixel (75, 35). It is set before the first upload, so no apply() is needed for it to
        // show.
        picture->texture->setPixel(5, 5, {0, 0, 0, 0});
    }
    SpriteRenderer& over = spriteAt("picture", picture, {0, 0});
    over.setSortingOrder(1);
    over.setColor({1, 1, 1, c.pictureAlpha});
    SpriteRenderer& square = spriteAt("square", solidSprite(20, 20, {1, 1, 1, 1}), {0, 0});
    square.setSortingOrder(2);
    square.setColor({1, 1, 1, c.squareAlpha});
    h.step();
    const Texture shot = display->readPixels();
    // These points belong to the parts of the frame that stick out to the left of and below the
    // picture. They would turn black if the frame were dropped whole because most of it is
    // covered.
    EXPECT_EQ(rgbAt(shot, 55, 50), kGreen) << "the frame's border";
    EXPECT_EQ(rgbAt(shot, 100, 25), kGreen);
    EXPECT_EQ(rgbAt(shot, 30, 50), kBlack) << "outside everything";
    expectNear(rgbAt(shot, 75, 35), c.atPictureLeft);
    expectNear(rgbAt(shot, 125, 65), c.atPictureRight);
    expectNear(rgbAt(shot, 95, 50), c.atSquare);
}

// In the faded picture case, half red over green gives about 128 of each, so the frame must still
// be drawn under it. In the last case a half white square over red keeps red at 255 and lifts
// green and blue to 128. Leaving out something beneath a picture that is not fully opaque would
// show here as black mixed in.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoveredQuads,
    ::testing::Values(
        CoverCase{"OpaqueOverOpaque", 1, false, 1, kRed, kBlue, {255, 255, 255}},
        CoverCase{"FadedPictureShowsTheFrame",
                  0.5f,
                  false,
                  1,
                  {128, 128, 0},
                  {0, 128, 128},
                  {255, 255, 255}},
        CoverCase{"AHoleShowsTheFrame", 1, true, 1, kGreen, kBlue, {255, 255, 255}},
        CoverCase{"AFadedSquareShowsThePicture", 1, false, 0.5f, kRed, kBlue, {255, 128, 128}}),
    [](const ::testing::TestParamInfo<CoverCase>& param) { return std::string(param.param.name); });

// ---- masks ------------------------------------------------------------------------------------

// A window of 0.4 × 0.4 units at the origin (pixels [80, 120) × [30, 70)) holds a 1 × 1 unit
// picture, red on its left half and blue on its right.
class MaskTest : public RenderTest {
protected:
    // The fixture base is complete before this runs, so the engine is there to create the window.
    // The picture is made a child of the window because a mask cuts what lies below its object.
    MaskTest() : window(engine().createObject("window")) {
        mask = &window.addComponent<SpriteMask>(Vec2{0.4f, 0.4f});
        picture =
            &spriteAt("picture", halvesSprite(100, 100, kRedColor, kBlueColor), {0, 0}, &window);
    }
    SceneObject& window;
    SpriteMask* mask = nullptr;
    SpriteRenderer* picture = nullptr;
};

TEST_F(MaskTest, ClipsThePictureInsideItToItsWindow) {
    h.step();
    const Texture shot = display->readPixels();
    // These four samples are the corner pixels of the window, and they also bracket the line where
    // the colours meet: column 99 is the last red one, column 100 the first blue one.
    EXPECT_EQ(rgbAt(shot, 80, 30), kRed);
    EXPECT_EQ(rgbAt(shot, 99, 69), kRed);
    EXPECT_EQ(rgbAt(shot, 100, 30), kBlue);
    EXPECT_EQ(rgbAt(shot, 119, 69), kBlue);
    // The first four points lie one pixel outside each side of the window and would catch an edge
    // that is off by one. (55, 5) is far out but still within the unclipped picture, which spans
    // 50 to 150 and 0 to 100.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{79, 50}, {120, 50}, {100, 29}, {100, 70}, {55, 5}}) {
        EXPECT_EQ(rgbAt(shot, x, y), kBlack) << x << ", " << y;
    }
}

TEST_F(MaskTest, ZoomedAndMovedPictureStaysClippedWhileTheWindowStays) {
    // Twice the size makes the picture 200 pixels wide, and the move puts its middle on column
    // 110, so without the mask it would reach past the whole screen. The window is the parent and
    // does not follow its child.
    picture->sceneObject().setLocalScale({2, 2, 1});
    picture->sceneObject().setLocalPosition({0.1f, 0, 0}); // the halves now meet at pixel 110
    h.step();
    const Texture shot = display->readPixels();
    EXPECT_EQ(rgbAt(shot, 80, 50), kRed);
    EXPECT_EQ(rgbAt(shot, 106, 50), kRed); // the scaled picture blends a few pixels at 110
    EXPECT_EQ(rgbAt(shot, 114, 50), kBlue);
    EXPECT_EQ(rgbAt(shot, 119, 69), kBlue);
    EXPECT_EQ(rgbAt(shot, 79, 50), kBlack);
    EXPECT_EQ(rgbAt(shot, 120, 50), kBlack);
    EXPECT_EQ(rgbAt(shot, 100, 70), kBlack);
    EXPECT_EQ(rgbAt(shot, 100, 29), kBlack);
    const Rect bounds = mask->worldBounds();
    EXPECT_FLOAT_EQ(bounds.x, -0.2f);
    EXPECT_FLOAT_EQ(bounds.width, 0.4f);
}

TEST_F(MaskTest, ClipsOnlyWhatLiesBelowItsObject) {
    // Not a child of the window, and placed at columns 30 to 50, outside it. If the clip were left
    // on after the masked picture was drawn, this sprite, which is drawn later because of its
    // order, would vanish.
    SpriteRenderer& outside = spriteAt("outside", solidSprite(20, 20, kGreenColor), {-0.6f, 0});
    outside.setSortingOrder(1);
    // The mask's own object may carry a frame picture: it is not cut by its own window.
    window.addComponent<SpriteRenderer>(solidSprite(60, 60, kGreenColor)).setSortingOrder(-1);
    // The frame picture covers columns 70 to 130, ten more than the window on each side, and its
    // order −1 puts it below the masked picture. So column 75 shows the frame and column 85 the
    // red half over it.
    h.step();
    const Texture shot = display->readPixels();
    EXPECT_EQ(rgbAt(shot, 40, 50), kGreen);
    EXPECT_EQ(rgbAt(shot, 75, 50), kGreen); // the frame, beyond the window
    EXPECT_EQ(rgbAt(shot, 85, 50), kRed);   // the picture over it, inside
}

TEST_F(MaskTest, ATurnedPictureIsClippedToo) {
    // Turned or not, the picture reaches at least 50 pixels from its centre in each direction,
    // while the corners of the window are about 28 away. So the window stays filled, and the first
    // two samples need just not be black.
    picture->sceneObject().setLocalRotation(30);
    h.step();
    const Texture shot = display->readPixels();
    EXPECT_NE(rgbAt(shot, 85, 35), kBlack);
    EXPECT_NE(rgbAt(shot, 115, 65), kBlack);
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{79, 50}, {120, 50}, {100, 29}, {100, 70}}) {
        EXPECT_EQ(rgbAt(shot, x, y), kBlack) << x << ", " << y;
    }
}

TEST_F(MaskTest, NestedMasksClipToTheirOverlap) {
    SceneObject& inner = engine().createObject("inner", &window);
    inner.setLocalPosition({0.2f, 0, 0});
    inner.addComponent<SpriteMask>(Vec2{0.2f, 0.2f}); // pixels [110, 130) × [40, 60)
    // Unclipped, this sprite would cover columns 70 to 170. The inner window allows 110 to 130 and
    // the outer one ends at 120, so green may show from 110 to 119 alone; its order 1 puts it over
    // the outer picture there.
    spriteAt("green", solidSprite(100, 100, kGreenColor), {0, 0}, &inner).setSortingOrder(1);
    h.step();
    const Texture shot = display->readPixels();
    EXPECT_EQ(rgbAt(shot, 110, 40), kGreen);
    EXPECT_EQ(rgbAt(shot, 119, 59), kGreen);
    EXPECT_EQ(rgbAt(shot, 109, 50), kBlue); // the outer picture
    EXPECT_EQ(rgbAt(shot, 120, 50), kBlack);
    EXPECT_EQ(rgbAt(shot, 115, 60), kBlue); // above the inner window: cut there
}

// ---- bounds -----------------------------------------------------------------------------------

struct BoundsCase {
    const char* name;
    Vec2 pivot;
    Vec3 position;
    float rotation;
    Vec3 scale;
    // Lower left corner first, then width and height, in world units: the 20 × 10 pixel sprite is
    // 0.2 × 0.1 units at 100 pixels per unit.
    Rect expected;
};

class SpriteBounds : public RenderTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(SpriteBounds, FollowPivotTransformAndPixelsPerUnit) {
    const BoundsCase& c = GetParam();
    SpriteRenderer& sprite =
        spriteAt("sprite", solidSprite(20, 10, kRedColor, c.pivot), c.position);
    sprite.sceneObject().setLocalRotation(c.rotation);
    sprite.sceneObject().setLocalScale(c.scale);
    // A mask that takes its shape from a sprite must report the same rectangle as the renderer
    // that draws that sprite, so one expected value serves both.
    SpriteMask& mask = sprite.sceneObject().addComponent<SpriteMask>(sprite.sprite());
    for (const Rect& r : {sprite.worldBounds(), mask.worldBounds()}) {
        EXPECT_NEAR(r.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-5f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-5f);
    }
}

// In CornerTurned the pivot corner stays at (1, 2) and the quarter turn swaps the sides: the width
// 0.2 goes up and the height 0.1 goes left, giving x from 0.9 to 1 and y from 2 to 2.2. Scaling
// works from the pivot too, so CornerScaled keeps its corner and grows to 0.4 × 0.3.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteBounds,
    ::testing::Values(
        BoundsCase{"Centre", {0.5f, 0.5f}, {1, 2, 0}, 0, {1, 1, 1}, {0.9f, 1.95f, 0.2f, 0.1f}},
        BoundsCase{"CornerScaled", {0, 0}, {1, 2, 0}, 0, {2, 3, 1}, {1, 2, 0.4f, 0.3f}},
        BoundsCase{"CornerTurned", {0, 0}, {1, 2, 0}, 90, {1, 1, 1}, {0.9f, 2, 0.1f, 0.2f}},
        BoundsCase{"Mirrored", {0, 0}, {0, 0, 0}, 0, {-1, 1, 1}, {-0.2f, 0, 0.2f, 0.1f}}),
    [](const ::testing::TestParamInfo<BoundsCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(RenderTest, BoundsOfAMaskWithoutSpriteAreItsSizeAroundTheObject) {
    SceneObject& parent = engine().createObject("parent");
    parent.setLocalScale({2, 2, 1});
    SceneObject& o = engine().createObject("mask", &parent);
    o.setLocalPosition({1, 0, 0});
    // The parent's scale of 2 acts on both position and size. The object stands at world (2, 0)
    // and the mask is 6 × 2, so its left edge is 2 − 3 = −1 and its lower edge 0 − 1 = −1.
    const Rect r = o.addComponent<SpriteMask>(Vec2{3, 1}).worldBounds();
    EXPECT_FLOAT_EQ(r.x, -1.0f);
    EXPECT_FLOAT_EQ(r.y, -1.0f);
    EXPECT_FLOAT_EQ(r.width, 6.0f);
    EXPECT_FLOAT_EQ(r.height, 2.0f);
}

// ---- textures ---------------------------------------------------------------------------------

TEST_F(RenderTest, ChangedPixelsShowAfterApplyAndUnchangedOnesUploadOnce) {
    auto sprite = solidSprite(20, 20, kRedColor);
    spriteAt("sprite", sprite, {0, 0});
    h.step(3);
    EXPECT_EQ(display->sceneRenderer().uploadCount(), 0); // in memory: drawn when read
    // Makes step() draw, which a display in memory otherwise leaves until somebody reads it. Three
    // frames are then drawn from one upload.
    display->setDrawEachFrame(true);
    h.step(3);
    EXPECT_EQ(display->sceneRenderer().uploadCount(), 1);
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kRed);

    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            sprite->texture->setPixel(x, y, kGreenColor);
        }
    }
    // The pixels have changed but apply() has not been called, so drawing goes on with the old
    // upload. This keeps a texture that is being filled pixel by pixel from being sent again and
    // again.
    h.step();
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kRed); // not applied yet
    sprite->texture->apply();
    h.step();
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kGreen);
    EXPECT_EQ(display->sceneRenderer().uploadCount(), 2);
}

TEST_F(RenderTest, TextureRowsKeepTheirOrderOnScreen) {
    // Bottom row first: row 0 red, so the lower half on screen is red.
    auto texture = std::make_shared<Texture>(10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            texture->setPixel(x, y, y < 5 ? kRedColor : kBlueColor);
        }
    }
    spriteAt("rows", host::Sprite::ofTexture(texture), {0, 0});
    const Texture shot = display->readPixels();
    // The sprite covers rows 45 to 55 and the colours meet at 50. Row 46 is in the lower half and
    // must show texture rows 0 to 4, which are red.
    EXPECT_EQ(rgbAt(shot, 100, 46), kRed);
    EXPECT_EQ(rgbAt(shot, 100, 53), kBlue);
}

TEST_F(RenderTest, ASpriteRectangleShowsOnlyItsPartOfTheTexture) {
    auto texture = halvesSprite(20, 10, kRedColor, kBlueColor)->texture;
    auto right = std::make_shared<host::Sprite>();
    right->texture = texture;
    // The rectangle selects the right half of the texture, in texture pixels. The pivot set
    // directly on a sprite is in pixels from that rectangle's corner, so {5, 5} is its middle,
    // unlike the fractions given to solidSprite().
    right->rect = {10, 0, 10, 10};
    right->pivot = {5, 5};
    spriteAt("right", right, {0, 0});
    expectBox(display->readPixels(), 95, 45, 105, 55, kBlue);
}

// A display belongs to the engine it was opened for: it cannot be opened without one, and once
// that engine is gone it shows nothing of any other engine.
static_assert(!std::is_invocable_v<decltype(&Display::openHeadless), int, int>);
// Backs up the assertion before it: if the signature changed so that neither call fitted, the
// first one alone would still hold, but no longer for the reason it is there.
static_assert(std::is_invocable_v<decltype(&Display::openHeadless), host::Engine&, int, int>);

TEST_F(RenderTest, ADisplayWhoseEngineIsGoneDrawsBlackAndNotAnotherEngine) {
    spriteAt("red", solidSprite(20, 20, kRedColor), {0, 0});
    // Held by pointer so that the test can end this engine while the display opened for it lives
    // on.
    auto second = std::make_unique<host::Engine>();
    SceneObject& eye = second->createObject("Main Camera");
    eye.setLocalPosition({0, 0, -10});
    // The green background marks the second engine's view. After the reset, green would mean stale
    // data, red would mean the display had picked up the harness's engine, and black is the
    // expected picture.
    eye.addComponent<Camera>().setBackgroundColor(kGreenColor);
    auto other = Display::openHeadless(*second, 200, 100);
    ASSERT_TRUE(other);
    EXPECT_EQ(rgbAt(other->readPixels(), 100, 50), kGreen) << "the second engine's camera";
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kRed) << "the harness's engine";
    second.reset();
    EXPECT_EQ(rgbAt(other->readPixels(), 100, 50), kBlack);
    EXPECT_EQ(rgbAt(other->readPixels(), 5, 5), kBlack);
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kRed);
    h.step(); // the harness's frame has no system of the other display left to run
    EXPECT_EQ(h.errorCount(), 0);
}

TEST_F(RenderTest, TexturesOutliveTheDisplayThatDrewThem) {
    auto sprite = solidSprite(8, 8, kRedColor);
    spriteAt("sprite", sprite, {0, 0});
    h.step();
    display.reset(); // its renderer and every texture uploaded to it go
    display = Display::openHeadless(h.engine(), 200, 100);
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kRed); // uploaded again to the new one
    display.reset();
    sprite.reset(); // frees nothing twice
    // Takes the sprite away from the component that still holds it while no display is open, so
    // the texture has to go cleanly after the renderer that drew it has gone.
    for (SceneObject* root : engine().roots()) {
        engine().destroy(root);
    }
}

TEST_F(RenderTest, ResizingThePictureInMemoryFollowsTheScreen) {
    spriteAt("sprite", solidSprite(20, 20, kRedColor), {0, 0});
    // The sprite is 0.2 units wide, which at 200 pixels per unit makes 40 pixels around the new
    // centre (200, 100).
    display->resize(400, 200);
    EXPECT_EQ(host::Services::screen().width(), 400);
    EXPECT_EQ(host::Services::screen().height(), 200);
    const Texture shot = display->readPixels();
    ASSERT_EQ(shot.width(), 400);
    // The camera shows the same world: one unit is now 200 pixels.
    expectBox(shot, 180, 80, 220, 120, kRed);
}

TEST_F(RenderTest, AResizeThePictureCannotTakeKeepsTheOldPicture) {
    spriteAt("sprite", solidSprite(20, 20, kRedColor), {0, 0});
    // A row would need 600,000,000 × 4 = 2,400,000,000 bytes, more than the 2,147,483,647 that a
    // signed 32-bit row length can hold.
    display->resize(600000000, 1); // more bytes a row than a surface can have
    EXPECT_GE(h.errorCount(), 1);
    // The reported screen size must stay with the picture that still exists. If the size changed
    // although the new picture failed, the camera would draw for a shape the display does not
    // have.
    EXPECT_EQ(host::Services::screen().width(), 200);
    const Texture shot = display->readPixels();
    ASSERT_EQ(shot.width(), 200);
    expectBox(shot, 90, 40, 110, 60, kRed);
}

// ---- text in the world ------------------------------------------------------------------------

TEST_F(RenderTest, WorldTextDrawsInsideItsBoundsAndSetsItsPictureOnlyWhenItChanges) {
    SceneObject& o = engine().createObject("label");
    WorldText& label = o.addComponent<WorldText>("Hi");
    host::TextStyle style;
    style.pixelSize = 30;
    label.setStyle(style);
    label.setColor(kGreenColor);
    // Holding this pointer also keeps the first picture alive. A new picture therefore cannot end
    // up at the same address, and the comparisons below really tell whether the label made another
    // one.
    const std::shared_ptr<Texture> first = label.texture();
    ASSERT_TRUE(first);
    const Rect bounds = label.worldBounds();
    EXPECT_NEAR(bounds.width, static_cast<float>(first->width()) / 100.0f, 1e-6f);
    EXPECT_NEAR(bounds.center().x, 0.0f, 1e-6f);

    const Texture shot = display->readPixels();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (rgbAt(shot, x, y) == kBlack) {
                continue;
            }
            // Turns the centre of a pixel into world units. For column 100 this is (100 + 0.5 −
            // 100) / 100 = 0.005, just right of the origin; the half keeps pixels at the edge from
            // being counted on the wrong side.
            const Vec2 world{(static_cast<float>(x) + 0.5f - 100) / 100,
                             (static_cast<float>(y) + 0.5f - 50) / 100};
            (bounds.contains(world) ? inside : outside) += 1;
        }
    }
    // Shows that letters were drawn at all; with an empty picture the check for stray pixels below
    // would pass too. The number is kept low because the exact count depends on the shapes of the
    // letters.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);

    label.setAlpha(0.3f);
    h.step(2);
    EXPECT_EQ(label.texture(), first); // a fade only blends
    // Setting the text it already has must not make a new picture, so callers can set a label each
    // frame at little cost. Empty text leaves the label with no picture, so callers of texture()
    // have to expect null.
    label.setText("Hi");
    EXPECT_EQ(label.texture(), first);
    label.setText("Hello");
    EXPECT_NE(label.texture(), first);
    label.setText("");
    EXPECT_EQ(label.texture(), nullptr);
}

TEST_F(RenderTest, WorldTextKeepsWithinItsLargestWidthSmallerThenWrapped) {
    SceneObject& o = engine().createObject("banner");
    WorldText& label = o.addComponent<WorldText>("Differences not found: 5");
    host::TextStyle style;
    style.pixelSize = 40;
    style.outlineWidth = 3;
    label.setStyle(style);
    // Taken before a limit is set. The cases are shares of this width, so they do not depend on
    // how wide the font happens to be.
    const std::shared_ptr<Texture> natural = label.texture();
    ASSERT_TRUE(natural);
    const float naturalWidth = static_cast<float>(natural->width()) / 100.0f;
    const int naturalHeight = natural->height();

    struct Case {
        const char* name;
        float widthShare; // of the natural width
        bool smaller;     // set at a smaller size
        bool wrapped;     // on more than one line
    };
    // The label first tries a smaller size and wraps when that is not enough. At a share of 0.8
    // shrinking does it on one line; at 0.35 the text would need to go below the smallest allowed
    // size, so it also breaks into lines.
    const Case cases[] = {
        {"room to spare", 1.5f, false, false},
        {"just enough", 1.0f, false, false},
        {"a little too wide", 0.8f, true, false},
        {"far too wide", 0.35f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label.setMaxWidth(naturalWidth * c.widthShare);
        const std::shared_ptr<Texture> fitted = label.texture();
        ASSERT_TRUE(fitted);
        EXPECT_LE(label.worldBounds().width, naturalWidth * c.widthShare + 1e-4f);
        const host::TextStyle used = label.fittedStyle();
        EXPECT_EQ(used.pixelSize < style.pixelSize, c.smaller);
        // The limit on shrinking is a share of the style's size, cut to a whole number. A text too
        // wide at that size has to wrap instead of becoming unreadable.
        EXPECT_GE(used.pixelSize,
                  static_cast<int>(style.pixelSize * WorldText::kDefaultLeastScale));
        // A smaller size alone would lower the picture, so one taller than the natural single line
        // must hold more than one line.
        EXPECT_EQ(fitted->height() > naturalHeight, c.wrapped) << fitted->height();
        if (!c.smaller) {
            EXPECT_EQ(fitted->width(), natural->width());
        }
    }
    // A width of 0 lifts the limit. That the natural width comes back shows that fitting starts
    // from the style as it was set and not from the size fitted last.
    label.setMaxWidth(0);
    EXPECT_EQ(label.texture()->width(), natural->width());
}

// ---- particles --------------------------------------------------------------------------------

ParticleSettings burst() {
    ParticleSettings s;
    s.count = 12;
    s.lifetime = 0.5f;
    s.minSpeed = 0.5f;
    s.maxSpeed = 1.0f;
    s.startSize = 0.05f;
    s.endSize = 0.01f;
    s.startColor = kGreenColor;
    // The same green with alpha 0, so a particle fades out over its life without changing its hue.
    s.endColor = {0, 1, 0, 0};
    return s;
}

TEST_F(RenderTest, ABurstLivesForItsLifetimeThenIsGone) {
    SceneObject& o = engine().createObject("effect");
    o.setLocalPosition({0.5f, 0, 0});
    ParticleEffect& effect = o.addComponent<ParticleEffect>(burst());
    EXPECT_FALSE(effect.isAlive());
    effect.play();
    ASSERT_TRUE(effect.isAlive());
    EXPECT_EQ(effect.particles().size(), 12u);
    h.setFrameTime(0.1f);
    // Four frames of 0.1 s stay short of the 0.5 s lifetime. At speeds between 0.5 and 1 the
    // particles are then 0.2 to 0.4 units from the object at (0.5, 0), and the positions are in
    // world units. The fifth frame reaches the lifetime and must end the effect.
    h.step(4); // 0.4 s
    EXPECT_TRUE(effect.isAlive());
    for (const host::Particle& p : effect.particles()) {
        const float d = (p.position - Vec2{0.5f, 0}).length();
        EXPECT_GE(d, 0.5f * 0.4f - 1e-4f);
        EXPECT_LE(d, 1.0f * 0.4f + 1e-4f);
    }
    h.step(1); // 0.5 s
    EXPECT_FALSE(effect.isAlive());
}

TEST_F(RenderTest, ABurstIsDrawnWhereItFliesAndClearEndsIt) {
    SceneObject& o = engine().createObject("effect");
    ParticleSettings s = burst();
    // With no speed, one size and one colour, the particles stay a 10 pixel wide green spot on the
    // object. Column 100 is inside it and column 120 well outside, whatever directions the seed
    // gives.
    s.minSpeed = s.maxSpeed = 0.0f;
    s.startSize = s.endSize = 0.1f;
    s.endColor = kGreenColor;
    ParticleEffect& effect = o.addComponent<ParticleEffect>(s);
    effect.play();
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kGreen);
    EXPECT_EQ(rgbAt(display->readPixels(), 120, 50), kBlack);
    effect.clear();
    EXPECT_FALSE(effect.isAlive());
    EXPECT_EQ(rgbAt(display->readPixels(), 100, 50), kBlack);
}

TEST_F(RenderTest, ParticlesFallWithGravityAndFreezeWhenTimeStops) {
    SceneObject& o = engine().createObject("effect");
    ParticleSettings s = burst();
    s.count = 1;
    s.lifetime = 10;
    s.minSpeed = s.maxSpeed = 0.0f;
    s.gravity = {0, -2};
    ParticleEffect& effect = o.addComponent<ParticleEffect>(s);
    effect.play();
    // Two frames make t = 0.5 s, so with g = 2 the bounds are 0.25 and 0.5. Stepping the speed
    // first and then the position, for example, gives −0.125 and then −0.375. The bounds leave
    // room for the stepping method without fixing one result.
    h.setFrameTime(0.25f);
    h.step(2);
    const float y = effect.particles().at(0).position.y;
    EXPECT_LT(y, -0.25f); // at least g t² / 2 below
    EXPECT_GT(y, -0.5f);  // and at most g t²
    // With the time scale at 0 frames go on but no time passes, so the height has to be exactly
    // the same and no tolerance is given.
    engine().setTimeScale(0);
    h.step(4);
    EXPECT_EQ(effect.particles().at(0).position.y, y);
}

TEST_F(RenderTest, BurstsRepeatFromTheSameSeedAndDifferAcrossSeeds) {
    auto burstOf = [&](std::uint32_t seed) {
        SceneObject& o = engine().createObject("effect");
        ParticleEffect& effect = o.addComponent<ParticleEffect>(burst());
        // Set before play(), which picks the velocities. Each call builds a new effect, so equal
        // results come from the seed and not from state left by an earlier burst.
        effect.setSeed(seed);
        effect.play();
        std::vector<Vec2> velocities;
        for (const host::Particle& p : effect.particles()) {
            velocities.push_back(p.velocity);
        }
        return velocities;
    };
    EXPECT_EQ(burstOf(7), burstOf(7));
    EXPECT_NE(burstOf(7), burstOf(8));
}

// ---- read-back --------------------------------------------------------------------------------

TEST_F(RenderTest, ScreenshotWritesAPngWithTheDrawnPixels) {
    // The two sprites differ in size, colour and distance from the centre, so a file that is
    // upside down, mirrored or has red and blue exchanged cannot match.
    spriteAt("red", solidSprite(30, 20, kRedColor), {-0.3f, 0.1f});
    spriteAt("blue", solidSprite(10, 40, kBlueColor), {0.6f, -0.1f});
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "velmora-render-shot.png";
    // Removes what an earlier run may have left, so that the picture loaded below must come from
    // this call.
    std::filesystem::remove(file);
    ASSERT_TRUE(display->screenshot(file.string()));

    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader may return another pixel layout. After this conversion the bytes of a pixel are
    // red, green, blue and alpha in memory order, as the loop below reads them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    const Texture drawn = display->readPixels();
    ASSERT_EQ(rgba->w, drawn.width());
    ASSERT_EQ(rgba->h, drawn.height());
    int differing = 0;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are found through the pitch, because SDL may pad a row beyond width × 4 bytes.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) +
                          static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const Rgb stored{row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
            // The file has its top row first and the picture read back its bottom row first, so
            // file row 0 is compared with row 99 of the 100.
            differing += stored == rgbAt(drawn, x, rgba->h - 1 - y) ? 0 : 1;
        }
    }
    SDL_FreeSurface(rgba);
    EXPECT_EQ(differing, 0);
    // Two black pictures would agree with each other as well, so both sprites are looked up at
    // their centres.
    EXPECT_EQ(rgbAt(drawn, 70, 60), kRed);
    EXPECT_EQ(rgbAt(drawn, 160, 40), kBlue);
    std::filesystem::remove(file);
}

TEST_F(RenderTest, AScreenshotThatCannotBeWrittenFailsAndSaysWhy) {
    EXPECT_FALSE(display->screenshot("/nonexistent-folder/shot.png"));
    EXPECT_GE(h.log().count(host::LogLevel::Error), 1);
}

TEST_F(RenderTest, AWindowDrawsTheSamePixelsAsThePictureInMemory) {
    spriteAt("red", solidSprite(30, 20, kRedColor), {-0.3f, 0.1f});
    // Read before the display is replaced. The returned picture is a value of its own and stays
    // usable after the display that made it is gone.
    const Texture inMemory = display->readPixels();
    display.reset();
    display = Display::openWindow(h.engine(), "render test", 200, 100, false);
    ASSERT_TRUE(display) << "the dummy video driver makes windows";
    EXPECT_FALSE(display->headless());
    EXPECT_EQ(host::Services::screen().width(), 200);
    EXPECT_EQ(host::Services::screen().height(), 100);
    h.step(); // draws and presents
    const Texture onScreen = display->readPixels();
    ASSERT_EQ(onScreen.width(), 200);
    ASSERT_EQ(onScreen.height(), 100);
    int differing = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            differing += rgbAt(onScreen, x, y) == rgbAt(inMemory, x, y) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);

    // Wider than the 2:1 it opened with: letterboxed to 240 × 120, unless told to fill.
    display->resize(300, 120);
    EXPECT_TRUE(display->pumpEvents());
    // The opening size fixed the shape at 2:1, so a height of 120 allows a width of 240 out of
    // 300. The screen size seen by the game is that of the picture between the bars, not that of
    // the window.
    EXPECT_EQ(display->width(), 240);
    EXPECT_EQ(host::Services::screen().width(), 240);
    EXPECT_EQ(host::Services::screen().height(), 120);
    EXPECT_EQ(display->readPixels().width(), 240);
    display->setContentAspect(0, 0);
    EXPECT_EQ(host::Services::screen().width(), 300);
    EXPECT_EQ(display->readPixels().width(), 300);
}

TEST(FitAspect, TheLargestCentredRectangleOfTheAspect) {
    struct Case {
        int aw, ah, w, h;
        SDL_Rect expected;
    };
    // The rectangle fills one side and is centred along the other, with fractions cut off. In 1280
    // × 760 the width is 760 × 9 / 16 = 427.5, taken as 427, and the left bar (1280 − 427) / 2 =
    // 426.5, taken as 426. In 1 × 1000 the height is 16 / 9, taken as 1, at (1000 − 1) / 2 = 499.
    // A width of 541 for 540 counts as fitting, which avoids a bar one pixel wide.
    const Case cases[] = {
        {9, 16, 540, 960, {0, 0, 540, 960}},    // exact
        {9, 16, 1280, 760, {426, 0, 427, 760}}, // a landscape desktop: bars left and right
        {9, 16, 540, 1200, {0, 120, 540, 960}}, // taller: bars above and below
        {9, 16, 541, 960, {0, 0, 541, 960}},    // a pixel off: the aspect, rounded
        {9, 16, 409, 728, {0, 0, 409, 728}},
        {9, 16, 542, 960, {1, 0, 540, 960}},
        {1, 1, 3, 1, {1, 0, 1, 1}},
        {9, 16, 1, 1000, {0, 499, 1, 1}},   // never empty
        {0, 0, 300, 200, {0, 0, 300, 200}}, // no aspect: the whole area
        {9, 16, 0, 100, {0, 0, 0, 100}},
    };
    for (const Case& c : cases) {
        // Compared field by field, since SDL_Rect is a plain C struct without an equality
        // operator; the message prints the four numbers for the same reason.
        const SDL_Rect r = host::fitAspect(c.aw, c.ah, c.w, c.h);
        EXPECT_TRUE(r.x == c.expected.x && r.y == c.expected.y && r.w == c.expected.w &&
                    r.h == c.expected.h)
            << c.aw << ":" << c.ah << " in " << c.w << "x" << c.h << " gave " << r.x << "," << r.y
            << " " << r.w << "x" << r.h;
    }
}

TEST_F(RenderTest, ALetterboxedScreenDrawsBetweenBlackBarsAndTakesTapsInsideThem) {
    camera->setBackgroundColor(kBlueColor);
    spriteAt("red", solidSprite(20, 20, kRedColor), {0, 0, 0});
    display->setContentAspect(1, 1); // 100 × 100 in the middle of 200 × 100
    EXPECT_EQ(display->width(), 100);
    // The square takes the full height of 100, and the remaining 200 − 100 columns are split into
    // two bars of 50.
    EXPECT_EQ(display->contentRect().x, 50);
    EXPECT_EQ(host::Services::screen().width(), 100);
    EXPECT_EQ(host::Services::screen().height(), 100);

    const Texture screen = display->readPixels();
    ASSERT_EQ(screen.width(), 100);
    ASSERT_EQ(screen.height(), 100);
    EXPECT_EQ(rgbAt(screen, 50, 50), kRed);
    EXPECT_EQ(rgbAt(screen, 5, 5), kBlue);
    EXPECT_EQ(rgbAt(screen, 94, 94), kBlue);

    // The whole target, top row first: bars, then the screen with the sprite at its centre.
    std::vector<std::uint8_t> whole(200 * 100 * 4);
    ASSERT_EQ(SDL_RenderReadPixels(display->sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                   whole.data(), 200 * 4),
              0);
    // SDL hands over the top row first and the rows are packed at 200 × 4 bytes, so the index is y
    // × 200 + x, with y counted downwards, unlike rgbAt().
    auto wholeAt = [&](int x, int y) {
        const std::uint8_t* p = &whole[static_cast<std::size_t>((y * 200 + x) * 4)];
        return Rgb{p[0], p[1], p[2]};
    };
    // The outermost and innermost columns of both bars. Together with the blue pixels at 50 and
    // 149 they fix the edges of the screen to the pixel.
    for (const int x : {0, 49, 150, 199}) {
        EXPECT_EQ(wholeAt(x, 50), kBlack) << x;
    }
    EXPECT_EQ(wholeAt(50, 50), kBlue);
    EXPECT_EQ(wholeAt(149, 99), kBlue);
    EXPECT_EQ(wholeAt(100, 50), kRed);

    // Pointer positions of the picture are its pixels; the screen begins 50 pixels in.
    host::Input& input = host::Input::of(h.engine());
    std::vector<host::Finger> taps;
    host::Life life;
    input.onFingerTap().add(host::Input::FingerEvent::CallbackType::of(
        life, [&taps](const host::Finger& f) { taps.push_back(f); }));
    // Starts from a zeroed event so that the fields not set here hold nothing random. Positions
    // are window pixels counted from the top, as SDL delivers them.
    auto button = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    input.handleEvent(button(SDL_MOUSEBUTTONDOWN, 60, 30));
    input.handleEvent(button(SDL_MOUSEBUTTONUP, 60, 30));
    input.handleEvent(button(SDL_MOUSEBUTTONDOWN, 20, 30)); // on the left bar
    input.handleEvent(button(SDL_MOUSEBUTTONUP, 20, 30));
    h.step();
    ASSERT_EQ(taps.size(), 1u);
    // Window column 60 less the bar of 50 gives 10, and row 30 from the top becomes 100 − 30 = 70
    // from the bottom. The press on the bar gives no tap at all, and is not moved to the nearest
    // edge.
    EXPECT_EQ(taps[0].screenPosition, Vec2(10, 70));

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 3;
    finger.tfinger.x = 0.625f; // over the window: pixel 125, 25
    finger.tfinger.y = 0.25f;
    input.handleEvent(finger);
    h.step();
    ASSERT_EQ(input.fingerCount(), 1);
    // Touch positions are fractions of the whole window, bars included: 0.625 × 200 = 125, less 50
    // is 75, and 0.25 × 100 = 25 from the top is 75 from the bottom.
    EXPECT_EQ(input.fingers()[0].screenPosition, Vec2(75, 75));
    finger.type = SDL_FINGERUP;
    input.handleEvent(finger);
    finger.type = SDL_FINGERDOWN;
    // 0.9 × 200 is column 180, beyond the screen's end at 150. The finger is lifted first so that
    // this counts as a new touch: the lifted one completes the second tap, and the one on the bar
    // is not taken up.
    finger.tfinger.x = 0.9f; // on the right bar
    input.handleEvent(finger);
    h.step();
    EXPECT_EQ(input.fingerCount(), 0);
    ASSERT_EQ(taps.size(), 2u);

    display->setContentAspect(0, 0);
    EXPECT_EQ(host::Services::screen().width(), 200);
    EXPECT_EQ(display->readPixels().width(), 200);
}

TEST(FittedWindow, FillsTheUsableAreaAtItsAspect) {
    // This test does not use the fixture, so it has to choose the driver itself before a display
    // is opened.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    host::testing::Harness h;
    auto display = Display::openFittedWindow(h.engine(), "fitted", 9, 16, true);
    ASSERT_TRUE(display);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int w = 0;
    int hgt = 0;
    SDL_GetWindowSize(display->window(), &w, &hgt);
    EXPECT_LE(hgt, usable.h);
    EXPECT_GE(hgt, usable.h * 9 / 10) << "as tall as the desktop allows, less a title bar";
    // The window has whole pixels, so its shape can be off by up to one column, which changes the
    // ratio by 1 / height.
    EXPECT_NEAR(static_cast<double>(w) / hgt, 9.0 / 16.0, 1.0 / hgt);
    EXPECT_EQ(host::Services::screen().width(), w);
    EXPECT_EQ(host::Services::screen().height(), hgt);
    EXPECT_TRUE(SDL_GetWindowFlags(display->window()) & SDL_WINDOW_RESIZABLE);
}

TEST_F(RenderTest, AWindowGrownBehindTheDisplaysBackIsReadAtItsNewSize) {
    spriteAt("red", solidSprite(20, 20, kRedColor), {0, 0});
    display.reset();
    display = Display::openWindow(h.engine(), "render test", 200, 100, false);
    ASSERT_TRUE(display);
    // As a window manager would: the window grows and SDL hears of it before the display does.
    SDL_SetWindowSize(display->window(), 800, 400);
    // Lets SDL take in the new size but does not go through the display's own event handling.
    // readPixels() therefore has to notice the change itself, or it would read a picture of the
    // old size.
    SDL_PumpEvents();
    const Texture shot = display->readPixels();
    ASSERT_EQ(shot.width(), 800);
    ASSERT_EQ(shot.height(), 400);
    EXPECT_EQ(host::Services::screen().width(), 800);
    expectBox(shot, 360, 160, 440, 240, kRed); // the camera shows the same world, four times larger

    // The same again for screenshot(), which must follow the window too, without a readPixels() in
    // between to bring the size up to date.
    SDL_SetWindowSize(display->window(), 1000, 500);
    SDL_PumpEvents();
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "velmora-render-grown.png";
    ASSERT_TRUE(display->screenshot(file.string()));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 1000);
    EXPECT_EQ(loaded->h, 500);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(file);
}

} // namespace

// What an upload writes: rows top first, and in each transparent pixel beside a visible one that
// neighbour's colour (alpha still 0), so that linear filtering draws no dark seam along the edges
// of a picture with holes. The software renderer does not show such seams; a GPU does.
TEST(TextureUpload, TransparentPixelsBesideVisibleOnesTakeTheirColour) {
    Texture picture(4, 3); // transparent black; one orange pixel at (1, 1)
    picture.setPixel(1, 1, {1.0f, 0.5f, 0.0f, 1.0f});
    picture.setPixel(3, 0, {0.0f, 0.0f, 1.0f, 0.25f});
    // Filled with a value that is not expected anywhere in the output, so a pixel the function
    // leaves unwritten, even a fully transparent one, is noticed.
    std::vector<std::uint8_t> out(4 * 3 * 4, 0xAB);
    host::writeUploadPixels(picture, SDL_PIXELFORMAT_RGBA32, out.data(), 16);
    // The output has its top row first, so row y of the texture is output row 2 − y. Each output
    // row is 16 bytes long, 4 pixels of 4 bytes.
    auto at = [&](int x, int y) { // y counts from the bottom, as the texture's rows do
        const std::uint8_t* p = &out[static_cast<std::size_t>((2 - y) * 16 + x * 4)];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    const std::vector<int> orange{255, 128, 0, 255};
    const std::vector<int> orangeClear{255, 128, 0, 0};
    EXPECT_EQ(at(1, 1), orange);
    // The four direct neighbours: left, right, below and above. They take the orange with alpha 0,
    // so they stay invisible but no longer pull a filtered edge towards black.
    for (const auto& [x, y] :
         {std::pair{0, 1}, std::pair{2, 1}, std::pair{1, 0}, std::pair{1, 2}}) {
        EXPECT_EQ(at(x, y), orangeClear) << x << "," << y;
    }
    EXPECT_EQ(at(0, 0), (std::vector<int>{0, 0, 0, 0}));    // only diagonal to it: left alone
    EXPECT_EQ(at(3, 0), (std::vector<int>{0, 0, 255, 64})); // visible pixels are copied as they are
    EXPECT_EQ(at(3, 1), (std::vector<int>{0, 0, 255, 0}));  // and lend their colour too
    EXPECT_EQ(at(2, 0), (std::vector<int>{0, 0, 255, 0}));
}

// The same on a wide picture, in the software renderer's ARGB8888: the pixels beside a visible
// one are found wherever it lies in a row, at either end and between any two pixels, and rows
// with nothing visible near them stay as they are.
TEST(TextureUpload, ColourIsLentAcrossTheWholeWidthOfARowInArgb) {
    constexpr int kWidth = 70;
    Texture picture(kWidth, 5);
    // Covers both ends of the row, the pairs 15, 16 and 31, 32, which lie on either side of a
    // multiple of 16, and 47 alone. Code that handles a row in blocks could lose a neighbour at
    // such places.
    const std::vector<int> columns{0, 15, 16, 31, 32, 47, 69};
    for (const int x : columns) {
        picture.setPixel(x, 2, {1.0f, 0.0f, 0.5f, 1.0f});
    }
    std::vector<Uint32> out(static_cast<std::size_t>(kWidth) * 5, 0xDEADBEEF);
    host::writeUploadPixels(picture, SDL_PIXELFORMAT_ARGB8888,
                            reinterpret_cast<std::uint8_t*>(out.data()), kWidth * 4);
    auto at = [&](int x, int y) { return out[static_cast<std::size_t>((4 - y) * kWidth + x)]; };
    // In ARGB order this is alpha FF, red FF, green 00 and blue 80, as 0.5 becomes 128. The lent
    // colour is the same with alpha 00.
    const Uint32 visible = 0xFFFF0080u;
    const Uint32 lent = 0x00FF0080u;
    for (int x = 0; x < kWidth; ++x) {
        SCOPED_TRACE(x);
        const bool on = std::find(columns.begin(), columns.end(), x) != columns.end();
        const bool beside = std::find(columns.begin(), columns.end(), x - 1) != columns.end() ||
                            std::find(columns.begin(), columns.end(), x + 1) != columns.end();
        // Being visible comes first: 15 and 16 are neighbours of each other and must both keep
        // their own pixel. Columns 14 and 17 next to them are lent the colour, as are 1 and 68 at
        // the ends.
        EXPECT_EQ(at(x, 2), on ? visible : beside ? lent : 0u);
        // In the rows directly above and below, just the columns of the visible pixels are lent
        // colour, since diagonal neighbours do not count. Rows 0 and 4 are two away and must be
        // written as plain zeros.
        EXPECT_EQ(at(x, 1), on ? lent : 0u);
        EXPECT_EQ(at(x, 3), on ? lent : 0u);
        EXPECT_EQ(at(x, 0), 0u);
        EXPECT_EQ(at(x, 4), 0u);
    }
}
