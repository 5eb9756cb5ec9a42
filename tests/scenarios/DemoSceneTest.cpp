/*
 * Runs the demo scene headless and checks its tap button, its looping sequence and its drawn
 * picture. The fixture sets up recorded sound, the English texts and the display before it loads
 * the scene, and the tests then advance time through the harness. Taps go in as injected finger
 * events at screen points, so they pass through the same input path as a real touch.
 */
#include "game/scenes/DemoScene.h"

#include "host/audio/Audio.h"
#include "host/audio/RecordingAudioBackend.h"
#include "host/backend/Display.h"
#include "host/core/Resources.h"
#include "host/input/Input.h"
#include "host/l10n/LocalizationTable.h"
#include "host/render/ParticleEffect.h"
#include "host/testing/Harness.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIText.h"

#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
// The picture belongs to the size above; a change of kWidth or kHeight needs a new one, since the
// comparison requires equal dimensions.
const std::string kGolden = std::string(VELMORA_TEST_DATA_DIR) + "/golden/demo-540x960.png";

class DemoScene : public ::testing::Test {
protected:
    void SetUp() override {
        recorder_ = &host::Audio::useRecordingBackend();
        host::LocalizationTable::instance().loadDefault();
        host::LocalizationTable::instance().setCurrentLanguage("English");
        display_ = host::Display::openHeadless(h_.engine(), kWidth, kHeight);
        ASSERT_TRUE(display_);
        velmora::registerDemoScene(h_.engine());
        h_.engine().loadScene(velmora::kDemoSceneName);
    }

    // Press and release each get a frame of their own, so the UI sees the finger down before it
    // sees it lifted.
    void tap(host::Vec2 screen) {
        auto& input = host::Input::of(h_.engine());
        input.injectFingerDown(0, screen);
        h_.step();
        input.injectFingerUp(0);
        h_.step();
    }

    host::Vec2 buttonCentre() const {
        return h_.engine()
            .find("TapButton")
            ->getComponent<host::RectTransform>()
            ->screenRect()
            .center();
    }

    host::testing::Harness h_;
    host::RecordingAudioBackend* recorder_ = nullptr;
    std::unique_ptr<host::Display> display_;
};

TEST_F(DemoScene, TappingTheButtonCountsPlaysTheClickAndBursts) {
    // The burst has to be dead before the taps, or finding it alive afterwards would prove
    // nothing.
    h_.runFor(2.0f); // the first burst is over
    auto* burst = h_.engine().find("Burst")->getComponent<host::ParticleEffect>();
    ASSERT_FALSE(burst->isAlive());
    tap(buttonCentre());
    tap(buttonCentre());
    EXPECT_EQ(
        h_.engine().find("TapButton")->findChild("Label")->getComponent<host::UIText>()->text(),
        "Taps: 2");
    EXPECT_EQ(recorder_->countOf("sounds/click"), 2);
    EXPECT_TRUE(burst->isAlive());
    tap({10, 10}); // beside the button: nothing
    EXPECT_EQ(recorder_->countOf("sounds/click"), 2);
    EXPECT_EQ(h_.errorCount(), 0);
}

TEST_F(DemoScene, SequenceCallbacksRunAtTheirTimes) {
    auto* label = h_.engine().find("StepLabel")->getComponent<host::UIText>();
    h_.runFor(0.55f);
    EXPECT_EQ(label->text(), "Sequence step 0");
    h_.runFor(0.1f); // the first move ends at 0.6 s
    EXPECT_EQ(label->text(), "Sequence step 1");
    // This brings the time to 0.65 + 2.7 = 3.35 s, by which the step callback has counted to 4.
    h_.runFor(3 * 0.9f);
    EXPECT_EQ(label->text(), "Sequence step 4") << "the sequence loops";
}

// The demo drawn headless after a fixed run is compared with a golden picture (RGB). Set
// VELMORA_UPDATE_GOLDEN=1 to write it anew after a deliberate change of the demo.
TEST_F(DemoScene, HeadlessPictureMatchesTheGolden) {
    h_.runFor(1.5f);
    const host::Texture shot = display_->readPixels();
    // Being set is enough and the value is not looked at, so "0" rewrites the picture too. The
    // test then reports itself as skipped, as nothing was compared.
    if (std::getenv("VELMORA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(display_->screenshot(kGolden));
        GTEST_SKIP() << "golden written to " << kGolden;
    }
    const auto golden = host::Resources::decodePicture(kGolden);
    ASSERT_EQ(golden->width(), shot.width());
    ASSERT_EQ(golden->height(), shot.height());
    int differing = 0;
    for (std::size_t i = 0; i < shot.pixels().size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            // A channel may be off by up to 3: 100 against 103 passes, 100 against 104 does not.
            // The break counts a pixel once however many of its channels differ, and the fourth
            // byte is left out.
            if (std::abs(shot.pixels()[i + c] - golden->pixels()[i + c]) > 3) {
                ++differing;
                break;
            }
        }
    }
    // Integer division allows 518400 / 1000 = 518 differing pixels.
    EXPECT_LE(differing, kWidth * kHeight / 1000) << "pixels that differ from " << kGolden;
}

} // namespace
