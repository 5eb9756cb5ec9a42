/*
 * Runs the rating dialog from the decision to show it through to the click that closes it. SetUp
 * builds a recording platform, a dispatcher, sound and a canvas; show() asks the logic for a
 * finished-picture count, and click() presses a button of the open dialog with an injected finger.
 * Results are read from the dialog's labels, the preferences, the recorded sounds and the
 * platform's call list. Preferences, calls and sounds add up within a test, so loops either clear
 * them or compare with an earlier count.
 */
#include "game/coins/CoinStore.h"
#include "game/platform/ADManager.h"
#include "game/rate/RequestRateLanguageUtils.h"
#include "game/rate/RequestRateLogic.h"
#include "game/rate/RequestRatePanel.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/scenes/GameTemplates.h"
#include "game/shell/AudioManager.h"
#include "host/audio/Audio.h"
#include "host/audio/RecordingAudioBackend.h"
#include "host/input/Input.h"
#include "host/l10n/LocalizationTable.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "tests/game/PlatformTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using velmora::CoinStore;
using velmora::MyPlayerPrefs;
using velmora::RequestRateLogic;
using velmora::RequestRatePanel;

// The test framework makes a new object for each test, and the DispatcherFixture base then
// installs an empty in-memory preference store, so coins, show count and rated state start afresh.
class RequestRateTest : public ::testing::Test, public velmora::testing::DispatcherFixture {
protected:
    void SetUp() override {
        recorder = &host::Audio::useRecordingBackend();
        host::LocalizationTable::instance().setLanguageForThisRun("English");
        // Has to come before makeDispatcher(), because only dispatchers made after it use the
        // recording platform.
        useRecordingPlatform();
        makeDispatcher();
        host::Engine& e = h.engine();
        host::SceneObject& sound = e.createObject("AudioManager");
        auto& audio = sound.addComponent<velmora::AudioManager>();
        audio.soundSource = sound.addComponent<host::AudioPlayer>();
        audio.clickSound = host::SoundClip::load("sounds/click");
        host::SceneObject& canvasObject = e.createObject("Canvas");
        canvasObject.addComponent<host::CanvasScaler>(host::Vec2{750, 1334}, 0.0f);
        canvasObject.addComponent<host::Canvas>();
        canvas = canvasObject.getComponent<host::RectTransform>();
        velmora::registerRequestRatePanelTemplate(e);
        h.step();
    }

    // Returns what the logic decided, after one frame has run so that the dialog can be inspected.
    // A gift of 0 asks without giving coins.
    bool show(int finishedCount, int gift = 10) {
        const bool shown =
            RequestRateLogic::ShowDialogWithLogic(*canvas, finishedCount, nullptr, gift);
        h.step();
        return shown;
    }
    // Null when no dialog is open. It searches anew each time because a click destroys the dialog,
    // so its result must not be kept across click().
    RequestRatePanel* panel() const { return h.engine().findComponent<RequestRatePanel>(); }
    // Needs an open dialog, as panel() is dereferenced at once. The assertion on the button leaves
    // only this helper, not the calling test.
    void click(const std::string& buttonName) {
        host::SceneObject* button = panel()->sceneObject().findChild("Box/" + buttonName);
        ASSERT_NE(button, nullptr) << buttonName;
        const host::Vec2 at = button->getComponent<host::RectTransform>()->screenRect().center();
        host::Input::of(h.engine()).injectFingerDown(0, at);
        // The finger goes down and up in different frames, so the press is handled before the
        // release arrives.
        h.step();
        host::Input::of(h.engine()).injectFingerUp(0);
        h.step(2); // the click, then the end of the frame destroys the dialog
    }
    std::vector<std::string> analytics() const {
        std::vector<std::string> out;
        for (const std::string& call : calls) {
            if (call.rfind("PostAnalytics", 0) == 0) {
                out.push_back(call);
            }
        }
        return out;
    }
    // Matches the whole entry, which works because this call is recorded without arguments.
    int screenAds() const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), "ShowScreenAD"));
    }

    host::RecordingAudioBackend* recorder = nullptr;
    host::RectTransform* canvas = nullptr;
};

TEST_F(RequestRateTest, ShowsAfterTheSecondEighthAndEverySixteenthFinishedPicture) {
    for (int count = 0; count <= 50; ++count) {
        // 0 is also a multiple of 16 but must not show, and neither must 24 or 40, which are
        // multiples of 8 only.
        const bool expected = count == 2 || count == 8 || count == 16 || count == 32 || count == 48;
        const int showsBefore = RequestRateLogic::GetRequestRateDialogShowedCount();
        EXPECT_EQ(show(count), expected) << count;
        EXPECT_EQ(panel() != nullptr, expected) << count;
        EXPECT_EQ(RequestRateLogic::GetRequestRateDialogShowedCount(),
                  showsBefore + (expected ? 1 : 0));
        if (panel()) {
            // Only the later button keeps the requests going; the other two would mark the game as
            // rated and stop every following show.
            click("LaterButton");
        }
        ASSERT_EQ(panel(), nullptr);
    }
}

TEST_F(RequestRateTest, TheFirstShowGivesTheGiftAndTheLaterOnesOnlyAsk) {
    CoinStore::setCoinCount(3);
    ASSERT_TRUE(show(2));
    EXPECT_EQ(CoinStore::getCoinCount(), 13);
    // A default-made RequestRateLanguage holds the English texts, so the expected messages come
    // from the same source as the dialog's.
    const velmora::RequestRateLanguage english;
    EXPECT_EQ(panel()->askRateMsg->text(), english.askRateMsg);
    EXPECT_NE(english.askRateMsg.find("10 game coins"), std::string::npos);
    EXPECT_TRUE(panel()->rewartCoinTip->activeSelf());
    EXPECT_EQ(panel()->rewardCoinCountText->text(), "+10");
    EXPECT_EQ(recorder->countOf("sounds/coins"), 1);
    // The 1.9 s stays below the tip's 2 s even with the frame that show() ran; another 0.15 s
    // takes it past.
    h.runFor(1.9f);
    EXPECT_TRUE(panel()->rewartCoinTip->activeSelf());
    h.runFor(0.15f);
    EXPECT_FALSE(panel()->rewartCoinTip->activeSelf()) << "the tip shows for 2 s";
    EXPECT_EQ(panel()->askRateBtYesText->text(), "RATE IT");
    EXPECT_EQ(panel()->askRateBtLaterText->text(), "LATER");
    EXPECT_EQ(panel()->askRateBtNoText->text(), "NO WAY");
    click("LaterButton");

    // The second show again offers 10 coins by default, yet the count stays at 3 + 10 = 13.
    ASSERT_TRUE(show(8));
    EXPECT_EQ(CoinStore::getCoinCount(), 13);
    EXPECT_EQ(panel()->askRateMsg->text(), english.askRateMsgMoreThanOneTime);
    EXPECT_FALSE(panel()->rewartCoinTip->activeSelf());
    EXPECT_EQ(RequestRateLogic::GetRequestRateDialogShowedCount(), 2);
}

TEST_F(RequestRateTest, AFirstShowWithoutAGiftAsksWithTheLaterMessage) {
    ASSERT_TRUE(show(2, 0));
    EXPECT_EQ(CoinStore::getCoinCount(), 0);
    // The first-show message announces coins, so with nothing to give the dialog uses the later
    // one even though its show count was 0.
    EXPECT_EQ(panel()->askRateMsg->text(),
              velmora::RequestRateLanguage().askRateMsgMoreThanOneTime);
    EXPECT_FALSE(panel()->rewartCoinTip->activeSelf());
}

// A button and what its click must leave behind. The event serves as both the name and the single
// JSON key of the analytics call; rated means that no later count opens the dialog.
struct Answer {
    const char* button;
    const char* event;
    bool rated;
    int screenAds;
};

TEST_F(RequestRateTest, EachAnswerSendsItsEventAndRateOrNeverEndTheRequests) {
    const Answer answers[] = {
        {"LaterButton", "a_clicked_rate_bt_later", false, 1},
        {"RateButton", "a_clicked_rate_bt_dialog", true, 0},
        {"NoWayButton", "a_clicked_rate_bt_no_way", true, 1},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.button);
        // Clears the rated state left by the previous answer, which would otherwise keep the next
        // dialog from opening. Emptying the calls keeps the exact comparisons below to this
        // answer.
        MyPlayerPrefs::DeleteAll();
        calls.clear();
        ASSERT_TRUE(show(16));
        // The sound recorder is not cleared between answers, so the click is counted as a
        // difference.
        const int clicksBefore = recorder->countOf("sounds/click");
        click(a.button);
        EXPECT_EQ(panel(), nullptr) << "the dialog closes itself";
        EXPECT_EQ(recorder->countOf("sounds/click"), clicksBefore + 1);
        const std::string event = a.event;
        EXPECT_EQ(analytics(), (std::vector<std::string>{"PostAnalytics " + event + "|{\n\"" +
                                                         event + "\":\"request_rate_dialog\"\n}"}));
        EXPECT_EQ(RequestRateLogic::IsRated(), a.rated);
        EXPECT_EQ(screenAds(), a.screenAds);
        // Both sides are booleans: the call must be present for the rate button and absent for the
        // other two.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "RateGame com.velmora.spotdiff") > 0,
                  std::string(a.button) == "RateButton");
        EXPECT_EQ(show(32), !a.rated);
        EXPECT_EQ(show(48), !a.rated);
        // After the later answer both shows above succeed with no click between them, so more than
        // one dialog may be open; each is closed before the next answer starts.
        while (panel()) {
            click("LaterButton");
        }
    }
}

TEST_F(RequestRateTest, LaterShowsNoAdvertisementOnceAdsAreRemoved) {
    // Set before the click, since the no-way button otherwise brings one screen advertisement, as
    // the answer table above expects.
    MyPlayerPrefs::SetString(velmora::ADManager::KEY_HAS_BUY_REMOVE_AD, "1");
    ASSERT_TRUE(show(2));
    click("NoWayButton");
    EXPECT_EQ(screenAds(), 0);
}

struct LanguageCase {
    const char* language;
    const char* yes;
    const char* msgStart; // the first words of the first request's message
};

TEST_F(RequestRateTest, TheDialogSpeaksTheCurrentLanguageAndEnglishForAnyOther) {
    const LanguageCase cases[] = {
        {"ChineseSimplified", "给好评", "我是一位独立开发者，您得到了10枚游戏币"},
        {"ChineseTraditional", "給好評", "我是一位獨立開發者，您得到了10枚遊戲幣"},
        {"English", "RATE IT", "I am an independent developer. You got 10"},
        {"Spanish", "PUNTÚALO", "Soy un desarrollador independiente. ¡Obtuviste 10"},
        {"Arabic", "قيمه", "أنا مطور مستقل. لقد حصلت على 10"},
        {"German", "BEWERTE ES", "Ich bin ein unabhängiger Entwickler. Du hast 10"},
        {"Korean", "평점", "저는 독립 개발자입니다. 감사의 선물로 게임 코인 10"},
        {"French", "ÉVALUER", "Je suis un développeur indépendant. Vous avez 10"},
        {"Russian", "Оцените это", "Я независимый разработчик. Вы получили 10"},
        {"Japanese", "それを評価", "私は独立した開発者です。 感謝の贈り物として10"},
        {"Italian", "VOTA", "Sono uno sviluppatore indipendente. Hai ricevuto 10"},
        {"Portuguese", "AVALIE", "Sou um desenvolvedor independente. Você ganhou 10"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.language);
        // Only a first show with a gift uses the message that msgStart describes. Without clearing
        // the show count, the second language would already get the later message.
        MyPlayerPrefs::DeleteAll();
        ASSERT_TRUE(host::LocalizationTable::instance().setLanguageForThisRun(c.language));
        ASSERT_TRUE(show(2));
        EXPECT_EQ(panel()->askRateBtYesText->text(), c.yes);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(panel()->askRateMsg->text().rfind(c.msgStart, 0), 0u)
            << panel()->askRateMsg->text();
        EXPECT_EQ(panel()->askRateMsg->language(), c.language) << "the label picks its face by it";
        click("LaterButton");
    }
    const velmora::RequestRateLanguage english;
    // An unknown name and an empty one both fall back to English instead of failing.
    EXPECT_EQ(velmora::RequestRateLanguageUtils::languageNamed("Klingon").askRateBtYesText,
              english.askRateBtYesText);
    EXPECT_EQ(velmora::RequestRateLanguageUtils::languageNamed("").askRateMsg, english.askRateMsg);
}

} // namespace
