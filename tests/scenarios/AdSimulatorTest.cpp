/*
 * Asks for imitation adverts, banners and the loading dialog inside a CoinsScenario and checks
 * what comes back. Requests go in through ADManager or the dispatcher; results are read as
 * dispatcher events, which Trace writes into one list, and as panels, labels and pictures looked
 * up by scene path. The scenario's first argument decides whether the simulator exists: given
 * false, CrossPlatformTest::Instance() is null and the fallbacks answer a rewarded request at
 * once. Time moves by runFor and step, so the two-second wait is tested from both sides.
 */
#include "CoinsScenario.h"
#include "game/platform/ADManager.h"
#include "game/platform/CrossPlatformTest.h"
#include "host/core/Resources.h"
#include "host/text/TextRenderer.h"
#include "host/ui/UIImage.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::CoinsScenario;

// What the dispatcher reports of one imitation video, in order.
struct Trace {
    // Both events write into this one list, so a comparison also checks that the reward comes
    // before the task's result.
    std::vector<std::string> events;
    // The callbacks capture this object's address, so a Trace must stay where it is while events
    // can still arrive.
    void follow(CrossPlatform& dispatcher, const host::Tracked& owner) {
        dispatcher.OnRewardVideoCompleteEvent.add(MyOneStringMsgEvent::CallbackType::of(
            owner, [this](const std::string& task) { events.push_back("reward " + task); }));
        dispatcher.OnWaittingTaskFinishedEvent.add(
            MyStringBoolMsgEvent::CallbackType::of(owner, [this](const std::string& task, bool ok) {
                events.push_back("task " + task + (ok ? " ok" : " failed"));
            }));
    }
};

TEST(AdSimulator, RewardedVideoClosedBeforeOrAfterTwoSeconds) {
    struct Case {
        float closeAfter;
        const char* label; // just before closing
        std::vector<std::string> events;
    };
    // The reward is due at 2 s. Closing at 1.95 s still fails the task and pays nothing; by 2.5 s
    // the reward has already fired, and closing adds only the task's success.
    const Case cases[] = {
        {1.0f, CrossPlatformTest::kPlayingText, {"task video failed"}},
        {1.95f, CrossPlatformTest::kPlayingText, {"task video failed"}},
        {2.5f, CrossPlatformTest::kFinishedText, {"reward video", "task video ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeAfter);
        CoinsScenario s;
        Trace trace;
        trace.follow(s.dispatcher(), s.life);
        // Without the simulator the fallback would pay inside the request, and there would be no
        // poster to close.
        ASSERT_NE(CrossPlatformTest::Instance(), nullptr);

        ADManager::ShowRewardAD("video");
        // The imitation covers the screen instead of the loading dialog.
        EXPECT_FALSE(s.dispatcher().IsLoaddingDialogShown());
        EXPECT_TRUE(s.shown("RewardAD"));
        EXPECT_EQ(s.textOf("RewardAD/Poster/State"), CrossPlatformTest::kPlayingText);

        s.h.runFor(c.closeAfter);
        // Read before the press, because the label tells which side of the two seconds the close
        // falls on.
        EXPECT_EQ(s.textOf("RewardAD/Poster/State"), c.label);
        s.press("RewardAD/Poster/Close");
        EXPECT_FALSE(s.shown("RewardAD"));
        EXPECT_EQ(trace.events, c.events);
        EXPECT_EQ(s.h.errorCount(), 0);
    }
}

TEST(AdSimulator, RewardFiresAtTwoSecondsAndAStartWhilePlayingRestartsTheWait) {
    CoinsScenario s;
    Trace trace;
    trace.follow(s.dispatcher(), s.life);
    CrossPlatformTest& simulator = *CrossPlatformTest::Instance();

    s.dispatcher().ShowRewardAD("first");
    s.h.runFor(1.5f);
    s.dispatcher().ShowRewardAD("second"); // a second start while the first plays
    // The second start comes 1.5 s into the first, so nothing is earned yet and its own wait
    // begins from zero.
    EXPECT_FALSE(simulator.IsRewardFinished());
    s.h.runFor(1.9f); // 3.4 s after the first start: the first wait must not fire
    EXPECT_TRUE(trace.events.empty());
    EXPECT_EQ(s.textOf("RewardAD/Poster/State"), CrossPlatformTest::kPlayingText);
    // 1.9 + 0.15 = 2.05 s after the second start, just past its wait. Only the second task is
    // rewarded.
    s.h.runFor(0.15f);
    EXPECT_EQ(trace.events, std::vector<std::string>{"reward second"});
    EXPECT_TRUE(simulator.IsRewardFinished());
    s.h.runFor(1.0f);
    EXPECT_EQ(trace.events.size(), 1u) << "one reward per video";
    simulator.CloseRewardAD();
    // Closing reports the second task alone; the replaced first one gets neither a reward nor a
    // result.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"reward second", "task second ok"}));
}

TEST(AdSimulator, FullScreenImitationAndBannersAnswerNothingButTheDialog) {
    CoinsScenario s;
    Trace trace;
    trace.follow(s.dispatcher(), s.life);
    // A count rather than a flag, so that a second hide for the same advert would fail the test
    // too.
    int hides = 0;
    s.dispatcher().OnLoaddingDialogHideEvent.add(
        host::VoidEvent::CallbackType::of(s.life, [&hides] { ++hides; }));

    ADManager::ForceShowScreenAD(false);
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(s.dispatcher().IsLoaddingDialogShown());
    EXPECT_TRUE(s.shown("ScreenAD"));
    s.press("ScreenAD/Poster/Close");
    EXPECT_FALSE(s.shown("ScreenAD"));
    EXPECT_TRUE(trace.events.empty()) << "closing a full-screen advert sends nothing";

    // The two argument values bring up one banner each; a single hide call must then take both
    // down.
    ADManager::showBannerAD(false);
    ADManager::showBannerAD(true);
    EXPECT_TRUE(s.shown("TopBanner"));
    EXPECT_TRUE(s.shown("BottomBanner"));
    ADManager::HideBannerAd();
    EXPECT_FALSE(s.shown("TopBanner"));
    EXPECT_FALSE(s.shown("BottomBanner"));
    // The fallbacks handed every advertisement to the simulator: none wrote its own line.
    for (const host::LogLine& line : s.h.log().lines()) {
        EXPECT_EQ(line.text.find("BasePlatformUtils.Show"), std::string::npos) << line.text;
    }
}

// The simulator lives for the whole run: a poster seen once must not hold its picture (and the
// pixels it was drawn with) for the rest of it.
TEST(AdSimulator, AClosedPosterLetsItsPictureGoAndHasItAgainWhenShown) {
    struct Case {
        const char* panel;
        // Lambdas without captures convert to plain function pointers, which lets each row carry
        // its own request.
        void (*show)();
        const char* picture;
    };
    const Case cases[] = {
        {"ScreenAD", [] { ADManager::ForceShowScreenAD(false); }, "ui/screen_ad"},
        {"RewardAD", [] { ADManager::ShowRewardAD("video"); }, "ui/reward_ad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        CoinsScenario s;
        const std::string poster = std::string(c.panel) + "/Poster";
        const auto pictureOf = [&] {
            return s.findPath(poster)->getComponent<host::UIImage>()->sprite();
        };
        // The second round proves that a poster whose texture was released gets a usable one
        // again.
        for (int showing = 0; showing < 2; ++showing) {
            c.show();
            s.h.step();
            ASSERT_TRUE(s.shown(c.panel));
            ASSERT_TRUE(pictureOf() && pictureOf()->texture);
            EXPECT_EQ(pictureOf()->name, c.picture);
            EXPECT_GT(pictureOf()->rect.width, 0.0f);
            // Held weakly, since a shared pointer here would itself keep the texture alive and
            // make the check below fail.
            const std::weak_ptr<host::Texture> texture = pictureOf()->texture;
            s.press(poster + "/Close");
            ASSERT_FALSE(s.shown(c.panel));
            host::Resources::releaseUnused();
            EXPECT_TRUE(texture.expired()) << "the closed poster still holds its picture";
            // The sprite and its name outlast the texture: only the pixels go, and the name still
            // tells which picture belongs here.
            ASSERT_TRUE(pictureOf());
            EXPECT_EQ(pictureOf()->name, c.picture); // for the next showing
        }
        EXPECT_EQ(s.h.errorCount(), 0);
    }
}

TEST(AdSimulator, APortraitScreenGetsTheReferenceScreenAndASquareOneKeepsItsOwn) {
    struct Case {
        int width;
        int height;
        host::Vec2 reference;
    };
    // Only a screen taller than it is wide swaps the reference: 540x960 gets 750x1334, while
    // 800x800 stays at 1334x750.
    const Case cases[] = {{540, 960, {750, 1334}}, {800, 800, {1334, 750}}};
    for (const Case& c : cases) {
        CoinsScenario s(true, c.width, c.height);
        auto* scaler = s.findPath(kAdSimulatorTemplate)->getComponent<host::CanvasScaler>();
        EXPECT_EQ(scaler->referenceResolution().x, c.reference.x) << c.width;
        EXPECT_EQ(scaler->referenceResolution().y, c.reference.y) << c.width;
    }
}

// A screen that turns or changes shape later gets the reference its shape has at the start.
TEST(AdSimulator, TheReferenceFollowsTheScreensShape) {
    CoinsScenario s(true, 540, 960);
    // Fetched once and read after each resize, so the same scaler has to be updated in place.
    auto* scaler = s.findPath(kAdSimulatorTemplate)->getComponent<host::CanvasScaler>();
    struct Step {
        int width;
        int height;
        host::Vec2 reference;
    };
    // Starting from portrait, the steps turn to landscape, pass through a square, which counts as
    // landscape, and return to portrait.
    for (const Step& step :
         {Step{960, 540, {1334, 750}}, Step{800, 800, {1334, 750}}, Step{600, 1000, {750, 1334}}}) {
        s.display->resize(step.width, step.height);
        s.h.step();
        EXPECT_EQ(scaler->referenceResolution().x, step.reference.x) << step.width;
        EXPECT_EQ(scaler->referenceResolution().y, step.reference.y) << step.width;
    }
}

TEST(AdSimulator, LeftOutTheFallbacksAnswerInsideTheRequest) {
    CoinsScenario s(false);
    Trace trace;
    trace.follow(s.dispatcher(), s.life);
    EXPECT_EQ(CrossPlatformTest::Instance(), nullptr);
    EXPECT_EQ(s.findPath(kAdSimulatorTemplate), nullptr);
    ADManager::ShowRewardAD("video");
    // No time passes between the request and this check, so both events must have been sent before
    // ShowRewardAD returned.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"reward video", "task video ok"}));
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {
using testing::CoinsScenario;

TEST(LoadingDialog, CoversTheScreenTakesEveryPressAndTurnsItsSpinner) {
    CoinsScenario s(false);
    EXPECT_FALSE(s.dispatcher().IsLoaddingDialogShown()) << "hidden by the dispatcher at once";
    s.dispatcher().ShowLoaddingDialog();
    host::SceneObject& spinner = *s.findPath("ScreenADLoaddingDialog/Plate/Spinner");
    const float before = spinner.localRotation();
    s.h.runFor(0.5f);
    EXPECT_NE(spinner.localRotation(), before);

    // The baseline for two presses of the same button: under the dialog the count must not move,
    // and once it is hidden it must rise by exactly one, which shows that the dialog was what held
    // the first press back.
    const int clicks = s.soundsOf("sounds/click");
    s.press("CoinBt");
    EXPECT_EQ(s.soundsOf("sounds/click"), clicks) << "the counter under the dialog got the press";
    EXPECT_EQ(s.findPath("CoinStore(Clone)"), nullptr);

    const std::filesystem::path out =
        std::filesystem::path(VELMORA_BINARY_DIR) / "screens" / "loading-dialog.png";
    std::filesystem::create_directories(out.parent_path());
    // Checks only that the picture could be written; its content is not compared with anything.
    EXPECT_TRUE(s.display->screenshot(out.string()));

    s.dispatcher().HideLoaddingDialog("");
    s.press("CoinBt");
    EXPECT_EQ(s.soundsOf("sounds/click"), clicks + 1);
}

// Needs no scene: the renderer is asked directly which characters of the two poster labels it
// cannot draw.
TEST(AdSimulator, ItsLabelsHaveTheirGlyphs) {
    for (const char* text : {CrossPlatformTest::kPlayingText, CrossPlatformTest::kFinishedText}) {
        EXPECT_TRUE(host::TextRenderer::missingGlyphs(text).empty()) << text;
    }
}

} // namespace
} // namespace velmora
