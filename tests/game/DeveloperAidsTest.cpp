/*
 * Checks the aids a developer sees over the game: a frame-rate label and a key that saves the
 * screen as a PNG. The label tests drive a harness with chosen frame times and compare the text
 * after each period. The screenshot tests render to a small headless display, inject key presses
 * and read the files back, once through the engine's loader and once through libspng, so that an
 * error shared by writer and loader cannot hide. The file counter and path prefix are static, so
 * the screenshot fixture resets them before each test.
 */
#include "game/shell/FPSIndicator_NewUI.h"
#include "game/shell/SceneHelpers.h"
#include "game/shell/TakeScreenShot.h"
#include "host/backend/Display.h"
#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/render/SpriteRenderer.h"
#include "host/testing/Harness.h"
#include "host/ui/UIText.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <spng.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// ---- the frame-rate label -------------------------------------------------------------------

class FrameRateTest : public ::testing::Test {
protected:
    FPSIndicator_NewUI& makeIndicator(bool withLabel = true) {
        return makeIndicator(h.engine(), withLabel);
    }
    // Leaves label pointing at the newest indicator's text. The pointer is good only while the
    // engine passed in lives, which matters for callers that use a harness of their own.
    FPSIndicator_NewUI& makeIndicator(host::Engine& engine, bool withLabel = true) {
        host::SceneObject& o = engine.createObject("FPS");
        auto& indicator = o.addComponent<FPSIndicator_NewUI>();
        if (withLabel) {
            label = &o.addComponent<host::UIText>("");
            indicator.text = label;
        }
        return indicator;
    }
    host::testing::Harness h;
    host::UIText* label = nullptr;
};

// The rate follows scaled time: at 1/60 s a frame and a scale of 0.5, the label shows 0.5 * 60 =
// 30. The period itself runs on unscaled time, as the case with scale 0 still gets its text.
TEST_F(FrameRateTest, ShowsTheMeanScaledRateOfEachHalfSecond) {
    struct Case {
        float frameTime;
        float timeScale;
        const char* shown;
    };
    const Case cases[] = {
        {1.0f / 60, 1.0f, "FPS : 60.00"},
        {1.0f / 60, 0.0f, "FPS : 0.00"}, // paused through the time scale, the label goes on
        {1.0f / 60, 0.5f, "FPS : 30.00"},
        {1.0f / 30, 1.0f, "FPS : 30.00"},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so neither the time scale nor a half-finished period carries
        // over.
        host::testing::Harness fresh(c.frameTime);
        fresh.engine().setTimeScale(c.timeScale);
        makeIndicator(fresh.engine());
        fresh.runFor(0.45f);
        EXPECT_EQ(label->text(), "") << c.shown << ": before the first period ends";
        // Now 0.55 s in, just past the first half second.
        fresh.runFor(0.1f);
        EXPECT_EQ(label->text(), c.shown);
        // Clearing the text makes the second check prove a new write, not the leftover of the
        // first period. The next run ends at 1.05 s, past the second period.
        label->setText("");
        fresh.runFor(0.5f);
        EXPECT_EQ(label->text(), c.shown) << "the next period";
    }
}

TEST_F(FrameRateTest, TheRateIsTheMeanOfPerFrameRatesNotFramesOverTime) {
    FPSIndicator_NewUI& indicator = makeIndicator();
    indicator.updateInterval = 0.75f;
    h.step(); // start
    // Set after the first frame, so whatever that frame added to the sums is dropped and the
    // period starts from zero. Times of 0.25, 0.5 and 0.75 are exact in binary, so the countdown
    // ends at 0 without rounding.
    indicator.timeleft = 0.75f;
    indicator.accum = 0;
    indicator.frames = 0;
    // 0.25 s at 4/s then 0.5 s at 2/s: the mean of 4 and 2, where 2 frames in 0.75 s is 2.67.
    h.setFrameTime(0.25f);
    h.step();
    EXPECT_EQ(label->text(), "");
    h.setFrameTime(0.5f);
    h.step();
    EXPECT_EQ(label->text(), "FPS : 3.00");
}

TEST_F(FrameRateTest, WithoutALabelItSaysSoOnceAndStops) {
    FPSIndicator_NewUI& indicator = makeIndicator(false);
    // About 120 frames at the harness's default rate, so a warning repeated per frame would be
    // counted far more than once.
    h.runFor(2.0f);
    EXPECT_EQ(h.log().count(host::LogLevel::Warning, "needs a text label"), 1);
    EXPECT_FALSE(indicator.enabled());
    EXPECT_EQ(indicator.frames, 0.0f);
}

// ---- the screenshot key ---------------------------------------------------------------------

class ScreenshotTest : public ::testing::Test {
protected:
    ScreenshotTest() {
        // The last argument 0 keeps a video driver already set in the environment. This has to
        // precede opening the display.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // The process id keeps test processes running side by side out of each other's folder;
        // clearing it first removes what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("velmora-shots-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        TakeScreenShot::count = 0;
        TakeScreenShot::pathPrefix = (dir / "shot_").string();
        display = host::Display::openHeadless(h.engine(), 64, 48);
        host::SceneObject& cameraObject = h.engine().createObject("Main Camera");
        cameraObject.setTag("MainCamera");
        cameraObject.addComponent<host::Camera>().setBackgroundColor({0.2f, 0.4f, 0.8f, 1});
        h.engine().createObject("Shooter").addComponent<TakeScreenShot>();
        h.step();
    }
    ~ScreenshotTest() override { fs::remove_all(dir); }

    // Takes two frames, one with the key down and one with it up, so that a second call is a new
    // press and not a key still held.
    void pressS() {
        host::Input::of(h.engine()).injectKeyDown(SDLK_s);
        h.step();
        host::Input::of(h.engine()).injectKeyUp(SDLK_s);
        h.step();
    }
    fs::path shot(int n) const { return dir / ("shot_" + std::to_string(n) + ".png"); }

    host::testing::Harness h;
    fs::path dir;
    // Declared after h and so destroyed before it, while the engine it was opened on still exists.
    std::unique_ptr<host::Display> display;
};

TEST_F(ScreenshotTest, EachPressWritesTheScreenNumberedFromOne) {
    // The temporary stream closes at the end of this statement, so the old file is complete before
    // the press. The capture must replace it, not skip to the next number; otherwise the text
    // would be decoded as a picture below.
    std::ofstream(shot(1)) << "an old file of that name";
    pressS();
    EXPECT_EQ(TakeScreenShot::count, 1);
    ASSERT_TRUE(fs::exists(shot(1)));
    const auto written = host::Resources::decodePicture(shot(1));
    const host::Texture screen = display->readPixels();
    ASSERT_EQ(written->width(), 64);
    ASSERT_EQ(written->height(), 48);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{30, 20}}) {
        const host::Color a = written->getPixel(x, y);
        const host::Color b = screen.getPixel(x, y);
        EXPECT_NEAR(a.r, b.r, 1e-6f);
        EXPECT_NEAR(a.g, b.g, 1e-6f);
        EXPECT_NEAR(a.b, b.b, 1e-6f);
        EXPECT_EQ(a.a, 1.0f);
    }
    // Ties the picture to the camera's background blue, since the comparison above would also pass
    // if file and screen were wrong in the same way.
    EXPECT_NEAR(written->getPixel(5, 5).b, 0.8f, 0.01f);

    h.step(5); // no key, no capture
    EXPECT_EQ(TakeScreenShot::count, 1);
    pressS();
    EXPECT_EQ(TakeScreenShot::count, 2);
    EXPECT_TRUE(fs::exists(shot(2)));
    EXPECT_FALSE(fs::exists(shot(3)));
    EXPECT_EQ(h.errorCount(), 0);
}

// The file's pixels as a PNG stores them: RGBA, top row first (decoded by libspng, not by the
// engine's own picture loader).
struct PngPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;

    std::vector<int> at(std::uint32_t x, std::uint32_t line) const {
        const std::size_t i = (static_cast<std::size_t>(line) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// Returns a width and height of 0 when any step fails, which the caller's size assertions then
// report.
PngPixels decodePngFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // libspng reads from this buffer while decoding and does not copy it, so the bytes must live
    // until the image is decoded.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    // The deleter frees the context on every return path below.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    PngPixels out;
    spng_ihdr ihdr{};
    std::size_t size = 0;
    // The calls depend on this order, and || stops at the first failure: the buffer is set, the
    // header read, then the output size asked for. A 64 by 48 picture in RGBA needs 64 * 48 * 4 =
    // 12288 bytes.
    if (spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) != 0 ||
        spng_get_ihdr(ctx.get(), &ihdr) != 0 ||
        spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0) {
        return out;
    }
    out.rgba.resize(size);
    if (spng_decode_image(ctx.get(), out.rgba.data(), size, SPNG_FMT_RGBA8, 0) != 0) {
        out.rgba.clear();
        return out;
    }
    // Set after the decode has succeeded, so a size other than 0 means the pixels are there.
    out.width = ihdr.width;
    out.height = ihdr.height;
    return out;
}

// A picture with four differently coloured quarters fills the screen: the file shows each one
// where the screen does, so a file upside down or mirrored is caught.
TEST_F(ScreenshotTest, TheFileShowsTheScreenTheRightWayRound) {
    host::Camera& camera = *host::Camera::main(h.engine());
    camera.setOrthographicSize(0.24f); // 48 pixels high at 100 pixels per unit
    camera.sceneObject().setLocalPosition({0, 0, -10});
    auto texture = std::make_shared<host::Texture>(64, 48);
    const host::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    for (int y = 0; y < 48; ++y) { // rows counted from the bottom
        for (int x = 0; x < 64; ++x) {
            // The bottom half is red then green, the top half blue then white. With four colours,
            // a flip and a mirroring each put a wrong colour in every quarter.
            texture->setPixel(x, y, y < 24 ? (x < 32 ? red : green) : (x < 32 ? blue : white));
        }
    }
    h.engine()
        .createObject("Quarters")
        .addComponent<host::SpriteRenderer>(host::Sprite::ofTexture(texture));
    h.step();
    pressS();
    const PngPixels png = decodePngFile(shot(1));
    ASSERT_EQ(png.width, 64u);
    ASSERT_EQ(png.height, 48u);
    struct Case {
        std::uint32_t x, line; // from the file's top-left corner
        std::vector<int> rgb;
    };
    // Each quarter is sampled at its outer corner and at the pixel nearest the centre, so a
    // picture shifted by one pixel fails as well.
    const Case cases[] = {
        {0, 0, {0, 0, 255}},      {31, 23, {0, 0, 255}},     // top left: blue
        {63, 0, {255, 255, 255}}, {32, 23, {255, 255, 255}}, // top right: white
        {0, 47, {255, 0, 0}},     {31, 24, {255, 0, 0}},     // bottom left: red
        {63, 47, {0, 255, 0}},    {32, 24, {0, 255, 0}},     // bottom right: green
    };
    for (const Case& c : cases) {
        EXPECT_EQ(png.at(c.x, c.line), c.rgb) << "at " << c.x << ", " << c.line;
    }
    EXPECT_EQ(h.errorCount(), 0);
}

TEST_F(ScreenshotTest, AFailedWriteIsLoggedAndUsesUpItsNumber) {
    // This folder is not created, so the write has to fail.
    TakeScreenShot::pathPrefix = (dir / "missing" / "shot_").string();
    pressS();
    EXPECT_EQ(TakeScreenShot::count, 1);
    EXPECT_EQ(h.log().count(host::LogLevel::Error, "cannot write the screenshot " +
                                                       (dir / "missing" / "shot_1.png").string()),
              1);
    TakeScreenShot::pathPrefix = (dir / "shot_").string();
    // The failed attempt took number 1, so this press writes shot_2 and leaves a gap.
    pressS();
    EXPECT_FALSE(fs::exists(shot(1)));
    EXPECT_TRUE(fs::exists(shot(2)));
}

TEST_F(ScreenshotTest, TheKeyOutlivesSceneChangesAndNeedsADisplay) {
    h.loadScene("Other", [](host::Engine& e) { e.createObject("Nothing"); });
    h.step();
    ASSERT_NE(h.engine().find("Shooter"), nullptr);
    // Keys are injected into the engine, not through the display, so the press still arrives and
    // the capture finds nothing to read. The number is used up here too.
    display.reset();
    pressS();
    EXPECT_EQ(h.log().count(host::LogLevel::Error, "no display"), 1);
    EXPECT_EQ(TakeScreenShot::count, 1);
}

// The setting is a prefix, not a folder: its last part begins the file names. A data folder with
// or without a trailing slash gives a single separator, and an absolute setting is left as it is.
TEST(ScreenshotPrefix, ARelativeSettingLiesUnderTheDataFolder) {
    struct Case {
        const char* setting;
        const char* dataDir;
        const char* prefix;
    };
    const Case cases[] = {
        {"screenshots/velmora_", "/home/u/.local/share/velmora",
         "/home/u/.local/share/velmora/screenshots/velmora_"},
        {"shot", "/data/", "/data/shot"},
        {"/tmp/shots/v_", "/data", "/tmp/shots/v_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TakeScreenShot::screenshotPrefixUnder(c.setting, c.dataDir), c.prefix);
    }
}

// ---- the developer aids together ------------------------------------------------------------

TEST(DeveloperAids, TheLabelAndTheKeyStayOverEveryScene) {
    host::testing::Harness h;
    // Added before the scene change, so finding the object afterwards shows that it outlives the
    // scene it was made in.
    addDeveloperAids(h.engine());
    h.loadScene("Next", [](host::Engine& e) { e.createObject("Thing"); });
    // Long enough for one half-second period to end, so the label has its first text.
    h.runFor(0.6f);
    host::SceneObject* aids = h.engine().find(kDeveloperAidsName);
    ASSERT_NE(aids, nullptr);
    EXPECT_NE(aids->getComponent<TakeScreenShot>(), nullptr);
    host::SceneObject* label = aids->findChild("SafeArea/FPSLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getComponent<host::UIText>()->text(), "FPS : 60.00");
}

} // namespace
} // namespace velmora
