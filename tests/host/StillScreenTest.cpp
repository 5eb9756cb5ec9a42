#include "RenderTestSupport.h"
#include "host/backend/Display.h"
#include "host/backend/FramePacer.h"
#include "host/core/Engine.h"
#include "host/render/Camera.h"
#include "host/render/ParticleEffect.h"
#include "host/render/SpriteMask.h"
#include "host/render/SpriteRenderer.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"
#include "host/tween/Tweens.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIImage.h"
#include "host/ui/UIText.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using host::Camera;
using host::Color;
using host::Display;
using host::SceneObject;
using host::SpriteRenderer;
using host::Vec3;
using namespace rendertest;

// A 200 × 100 picture in memory drawn each frame, under a camera that shows 2 × 1 world units (a
// world unit is 100 pixels): two overlapping sprites, one under a mask, a world-space particle
// effect, and a canvas with a label and a plain image.
class StillScreenTest : public ::testing::Test {
public:
    StillScreenTest() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        camera = &twoByOneCamera(engine());

        red = &spriteAt("red", solidSprite(20, 20, kRedColor), {0, 0, 0});
        green = &spriteAt("green", solidSprite(20, 20, kGreenColor), {0.1f, 0, 0});
        green->setSortingOrder(1);
        SceneObject& window = engine().createObject("window");
        window.setLocalPosition({-0.6f, 0, 0});
        mask = &window.addComponent<host::SpriteMask>(host::Vec2{0.2f, 0.2f});
        spriteAt("masked", solidSprite(40, 40, kBlueColor), {0, 0, 0}, &window);
        burst = &engine().createObject("burst").addComponent<host::ParticleEffect>();

        SceneObject& canvas = engine().createObject("Canvas");
        canvas.addComponent<host::CanvasScaler>(host::Vec2{200, 100}, 0.0f);
        canvas.addComponent<host::Canvas>();
        label = &boxAt("label", canvas, {10, 60, 80, 30}).addComponent<host::UIText>("12", 16);
        plate = &boxAt("plate", canvas, {150, 70, 20, 20}).addComponent<host::UIImage>(kBlueColor);

        display = Display::openHeadless(h.engine(), 200, 100);
        display->setDrawEachFrame(true);
    }

    host::Engine& engine() { return h.engine(); }

    SpriteRenderer& spriteAt(const std::string& name, std::shared_ptr<host::Sprite> sprite,
                             Vec3 position, SceneObject* parent = nullptr) {
        SceneObject& o = engine().createObject(name, parent);
        o.setLocalPosition(position);
        return o.addComponent<SpriteRenderer>(std::move(sprite));
    }

    SceneObject& boxAt(const std::string& name, SceneObject& parent, host::Rect box) {
        SceneObject& o = engine().createObject(name, &parent);
        auto& r = o.addComponent<host::RectTransform>();
        r.setAnchors({0, 0}, {0, 0});
        r.setPivot({0, 0});
        r.setSizeDelta({box.width, box.height});
        r.setAnchoredPosition({box.x, box.y});
        return o;
    }

    // Frames drawn while stepping this many frames.
    long long drawnOver(int frames) {
        const long long before = display->changedFrames();
        h.step(frames);
        return display->changedFrames() - before;
    }

    host::testing::Harness h;
    Camera* camera = nullptr;
    SpriteRenderer* red = nullptr;
    SpriteRenderer* green = nullptr;
    host::SpriteMask* mask = nullptr;
    host::ParticleEffect* burst = nullptr;
    host::UIText* label = nullptr;
    host::UIImage* plate = nullptr;
    std::unique_ptr<Display> display;
};

TEST_F(StillScreenTest, AStillScreenDrawsNoFrameWhileTimeAndRoutinesGoOn) {
    ASSERT_EQ(drawnOver(1), 1) << "the first frame draws";
    const double before = engine().time().time;
    int calls = 0;
    host::Tweens::sequence(engine()).appendInterval(0.5f).appendCallback(h.life(),
                                                                         [&] { ++calls; });
    EXPECT_EQ(drawnOver(60), 0);
    EXPECT_EQ(display->stillFrames(), 60);
    EXPECT_NEAR(engine().time().time - before, 1.0, 1e-4);
    EXPECT_EQ(calls, 1) << "the sequence ran through frames that drew nothing";
}

// Each change that moves a pixel draws exactly one frame, then the screen is still again.
struct Change {
    const char* name;
    std::function<void(StillScreenTest&)> make;
};

class EachChange : public StillScreenTest, public ::testing::WithParamInterface<Change> {};

TEST_P(EachChange, DrawsOneFrame) {
    h.step(2);
    ASSERT_EQ(drawnOver(3), 0);
    GetParam().make(*this);
    EXPECT_EQ(drawnOver(1), 1);
    EXPECT_EQ(drawnOver(3), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EachChange,
    ::testing::Values(
        Change{"SpriteMovesAPixel",
               [](StillScreenTest& f) {
                   f.red->sceneObject().setLocalPosition({0.01f, 0, 0});
               }},
        Change{"SpriteTurns", [](StillScreenTest& f) { f.red->sceneObject().setLocalRotation(5); }},
        Change{"SpriteTinted",
               [](StillScreenTest& f) {
                   f.red->setColor({1, 1, 0.5f, 1});
               }},
        Change{"SpriteFades",
               [](StillScreenTest& f) {
                   f.red->setColor({1, 1, 1, 0.9f});
               }},
        Change{"SpriteHidden", [](StillScreenTest& f) { f.red->sceneObject().setActive(false); }},
        Change{"SpriteAdded",
               [](StillScreenTest& f) {
                   f.spriteAt("new", solidSprite(4, 4, kBlueColor), {0.5f, 0.3f, 0});
               }},
        Change{"OrderSwapped", [](StillScreenTest& f) { f.green->setSortingOrder(-1); }},
        Change{"PicturesSwapped",
               [](StillScreenTest& f) {
                   // The same places, sizes and colours: only the textures say what is where.
                   auto first = f.red->sprite();
                   f.red->setSprite(f.green->sprite());
                   f.green->setSprite(first);
               }},
        Change{"PixelsApplied",
               [](StillScreenTest& f) {
                   host::Texture& texture = *f.red->sprite()->texture;
                   texture.setPixel(3, 3, kBlueColor);
                   texture.apply();
               }},
        Change{"Background", [](StillScreenTest& f) { f.camera->setBackgroundColor(kBlueColor); }},
        Change{"CameraMoves",
               [](StillScreenTest& f) {
                   f.camera->sceneObject().setLocalPosition({0.05f, 0, -10});
               }},
        Change{"MaskMoves",
               [](StillScreenTest& f) {
                   // The masked picture stays: only its window moves over it.
                   SceneObject& window = f.mask->sceneObject();
                   window.setLocalPosition({-0.55f, 0, 0});
                   window.child(0).setLocalPosition({-0.05f, 0, 0});
               }},
        Change{"BurstPlays",
               [](StillScreenTest& f) {
                   host::ParticleSettings still; // particles that stay where they are thrown
                   still.lifetime = 100.0f;
                   still.minSpeed = still.maxSpeed = 0.0f;
                   still.endSize = still.startSize;
                   still.endColor = still.startColor;
                   f.burst->setSettings(still);
                   f.burst->play();
               }},
        Change{"LabelText", [](StillScreenTest& f) { f.label->setText("11"); }},
        Change{"LabelColour", [](StillScreenTest& f) { f.label->setColor(kRedColor); }},
        Change{"ImageColour", [](StillScreenTest& f) { f.plate->setColor(kGreenColor); }},
        Change{"ScreenResized", [](StillScreenTest& f) { f.display->resize(220, 110); }},
        Change{"ToldToDrawAgain", [](StillScreenTest& f) { f.display->forceNextFrame(); }}),
    [](const ::testing::TestParamInfo<Change>& param) { return std::string(param.param.name); });

TEST_F(StillScreenTest, ChangesThatMoveNoPixelDrawNothing) {
    h.step();
    red->sceneObject().setLocalPosition({0.002f, 0, 0}); // a fifth of a pixel
    red->setColor({1, 1, 1, 0.999f});                    // the same alpha byte
    label->setText("12");
    EXPECT_EQ(drawnOver(3), 0);
}

TEST_F(StillScreenTest, AMovementDrawsOnlyTheFramesWhereItCrossesAPixel) {
    h.step();
    // A quarter of a pixel each frame: 8 frames cross two pixel edges (at 0.5 and 1.5 pixels).
    int drawn = 0;
    for (int frame = 1; frame <= 8; ++frame) {
        red->sceneObject().setLocalPosition({0.0025f * static_cast<float>(frame), 0, 0});
        drawn += static_cast<int>(drawnOver(1));
    }
    EXPECT_EQ(drawn, 2);
}

TEST_F(StillScreenTest, EveryFrameDrawsWhenStillFramesAreAskedFor) {
    display->setDrawStillFrames(true);
    EXPECT_EQ(drawnOver(5), 5);
}

TEST_F(StillScreenTest, AReadBackAfterSkippedFramesShowsThePresentState) {
    h.step(5);
    ASSERT_EQ(display->stillFrames(), 4);
    // Changed between frames, after frames that drew nothing.
    green->sceneObject().setActive(false);
    label->sceneObject().setActive(false);
    const host::Texture shot = display->readPixels();
    EXPECT_EQ(rgbAt(shot, 100, 50), kRed);
    EXPECT_EQ(rgbAt(shot, 105, 50), kRed) << "the green sprite is gone";
    EXPECT_EQ(rgbAt(shot, 40, 50), kBlue) << "the masked picture";
    EXPECT_EQ(rgbAt(shot, 160, 80), kBlue) << "the plain image";
}

// A window presents what it draws: a read-back draws into its back buffer without presenting,
// so the next frame must still present that state, equal to the read-back's or not.
TEST_F(StillScreenTest, AWindowPresentsAStateThatOnlyAReadBackHasDrawn) {
    display = Display::openWindow(h.engine(), "still screen", 200, 100, false);
    ASSERT_TRUE(display) << "the dummy video driver makes windows";
    ASSERT_EQ(drawnOver(1), 1);
    ASSERT_EQ(drawnOver(2), 0);
    red->setColor({1, 1, 1, 0.5f});
    (void)display->readPixels();
    EXPECT_EQ(drawnOver(1), 1) << "the window still shows the frame before";
    EXPECT_EQ(drawnOver(1), 0);
    EXPECT_EQ(rgbAt(display->readPixels(), 95, 50), (Rgb{128, 0, 0}));
}

TEST_F(StillScreenTest, AWindowDrawsAgainWhenItIsShownOrUncovered) {
    display = Display::openWindow(h.engine(), "still screen", 200, 100, false);
    ASSERT_TRUE(display);
    h.step(2);
    for (const Uint8 windowEvent :
         {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN}) {
        SCOPED_TRACE(static_cast<int>(windowEvent));
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(display->window());
        event.window.event = windowEvent;
        SDL_PushEvent(&event);
        EXPECT_TRUE(display->pumpEvents());
        EXPECT_EQ(drawnOver(1), 1);
        EXPECT_EQ(drawnOver(1), 0);
    }
}

// A renderer whose device was reset lost its textures: the next frame uploads every picture again
// and draws what the screen shows; a reset of its targets draws again with the textures it has.
TEST_F(StillScreenTest, ARendererResetDrawsAgainAndADeviceResetUploadsEveryPictureAgain) {
    display = Display::openWindow(h.engine(), "still screen", 200, 100, false);
    ASSERT_TRUE(display);
    h.step(2);
    const Rgb before = rgbAt(display->readPixels(), 95, 50);
    struct Case {
        Uint32 event;
        bool uploadsAgain;
    };
    for (const Case c :
         {Case{SDL_RENDER_TARGETS_RESET, false}, Case{SDL_RENDER_DEVICE_RESET, true}}) {
        SCOPED_TRACE(c.event);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        const int uploads = display->sceneRenderer().uploadCount();
        SDL_Event event{};
        event.type = c.event;
        SDL_PushEvent(&event);
        EXPECT_TRUE(display->pumpEvents());
        EXPECT_EQ(drawnOver(1), 1);
        EXPECT_EQ(display->sceneRenderer().uploadCount() > uploads, c.uploadsAgain);
        EXPECT_EQ(drawnOver(1), 0);
        EXPECT_EQ(rgbAt(display->readPixels(), 95, 50), before);
    }
}

// A renderer made anew has none of the old one's textures: the frame after it draws, uploading
// every picture again, and shows the present state.
TEST_F(StillScreenTest, AWindowMadeAnewDrawsAgainWithEveryPictureUploaded) {
    display = Display::openWindow(h.engine(), "still screen", 200, 100, false);
    ASSERT_TRUE(display);
    ASSERT_EQ(drawnOver(2), 1);
    const SDL_Renderer* before = display->sdlRenderer();
    ASSERT_TRUE(display->remakeWindow());
    EXPECT_NE(display->sdlRenderer(), before);
    EXPECT_EQ(display->sceneRenderer().uploadCount(), 0);
    EXPECT_EQ(drawnOver(1), 1);
    EXPECT_GT(display->sceneRenderer().uploadCount(), 0);
    EXPECT_EQ(drawnOver(1), 0);
    EXPECT_EQ(display->width(), 200);
    EXPECT_EQ(display->height(), 100);
    const host::Texture shot = display->readPixels();
    EXPECT_EQ(rgbAt(shot, 95, 50), kRed);
    EXPECT_EQ(rgbAt(shot, 115, 50), kGreen);
    EXPECT_EQ(rgbAt(shot, 40, 50), kBlue);
}

// ---- pacing -----------------------------------------------------------------------------------

// A clock that moves only when the loop works or sleeps.
struct FakeTime {
    double now = 100.0;
    std::vector<double> sleeps;
    host::FramePacer pacer{60.0, [this] { return now; },
                           [this](double s) {
                               sleeps.push_back(s);
                               now += s;
                           }};
    // One frame that works for `seconds`, then ends; returns when the next one starts.
    double frame(double seconds) {
        now += seconds;
        pacer.wait();
        return now;
    }
};

TEST(FramePacer, FramesThatTakeNoTimeRunAtTheRate) {
    FakeTime t;
    const double start = t.now;
    for (int i = 0; i < 600; ++i) {
        t.frame(0.0);
    }
    // A hundredth faster than the rate, so a present that waits for the screen sets the pace.
    EXPECT_NEAR(t.now - start, 10.0 * (1.0 - host::FramePacer::kLead), 1e-6);
}

TEST(FramePacer, WorkIsCountedInTheFrameAndAFrameLateByLessThanAPeriodIsMadeUp) {
    FakeTime t;
    const double p = t.pacer.period();
    const double start = t.frame(0.004);
    EXPECT_NEAR(t.frame(0.004), start + p, 1e-9) << "a short frame sleeps out its slot";
    const double late = t.frame(p * 1.5); // half a period late: the next one starts at once
    EXPECT_NEAR(late, start + p * 2.5, 1e-9);
    EXPECT_NEAR(t.frame(0.0), start + p * 3, 1e-9) << "the slots kept their phase";
}

TEST(FramePacer, ALoopFarBehindStartsAgainInsteadOfRunningABurst) {
    FakeTime t;
    const double p = t.pacer.period();
    t.frame(0.0);
    const double stalled = t.frame(1.0); // a stall of sixty frames
    t.sleeps.clear();
    const double next = t.frame(0.0);
    EXPECT_NEAR(next, stalled + p, 1e-9) << "one period after the stall, not at once";
    EXPECT_EQ(t.sleeps.size(), 1u);
}

TEST(FramePacer, ARateThatCannotBeToldIsSixtyFramesASecond) {
    for (const double rate : {0.0, -30.0, std::numeric_limits<double>::infinity()}) {
        host::FramePacer pacer(
            rate, [] { return 0.0; }, [](double) {});
        EXPECT_NEAR(pacer.period(), (1.0 - host::FramePacer::kLead) / 60.0, 1e-12) << rate;
    }
}

} // namespace
