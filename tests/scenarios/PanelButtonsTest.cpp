// The continue offer and the finished panel show only the buttons the player can use, closed up:
// as drawn, the shown buttons stand the same gap apart as when all are shown, and the panel's
// edges keep the same distance from the first and the last, so a button left out (no rewarded
// video, too few coins, a video no longer ready after one was watched) leaves no hole; nor does
// the room of the finished panel's tip when no video can bring it. On tall, wide and notched
// screens.
#include "host/ui/UiSystem.h"
#include "tests/scenarios/GameSceneSupport.h"
#include "tests/scenarios/ScreenGeometry.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace velmora::GameConstants;

using velmora::testing::ScreenCase;

enum class Opening {
    OutOfTime,          // the clock runs out: the continue offer
    Finished,           // the last difference found: the finished panel
    FinishedAndWatched, // then a video watched for coins from it
};

struct Offer {
    const char* name;
    Opening opening;
    int coins;
    std::vector<bool> videos; // the platform's answers to "is a rewarded video ready?", in turn
    const char* panel;
    std::vector<std::string> shown; // the buttons shown, top first
    bool tip = false;               // the coins-received tip shows below them
};

struct Case {
    ScreenCase shape;
    Offer offer;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.shape.name << " " << c.offer.name;
}

const std::vector<std::string> kContinueButtons{"SpendCoinsButton", "WatchVideoButton",
                                                "NoThanksButton"};
const std::vector<std::string> kFinishedButtons{"NextButton", "LeaveButton", "WatchVideoButton"};

class PanelButtons : public velmora::testing::GameScene,
                     public ::testing::WithParamInterface<Case> {
protected:
    host::Vec2 screenSize() const override { return GetParam().shape.size; }

    void SetUp() override {
        GameScene::SetUp();
        GetParam().shape.applySafeArea();
    }

    host::SceneObject& box() const {
        return *find("Canvas")->findChild(std::string(GetParam().offer.panel) + "/Box");
    }
    host::Rect screenRectOf(const host::SceneObject& o) const {
        return o.getComponent<host::RectTransform>()->screenRect();
    }

    // The vertical layout as drawn, in heights of a button: from the panel's top to the first
    // shown button, between each two, and from the last to the panel's bottom.
    struct Spacing {
        std::vector<std::string> shown;
        float top = 0;
        std::vector<float> gaps;
        float bottom = 0;
    };
    Spacing spacing(const std::vector<std::string>& candidates) const {
        host::ui::layoutOnce(h.engine());
        Spacing s;
        const host::Rect panel = screenRectOf(box());
        std::vector<host::Rect> rects;
        for (const std::string& name : candidates) {
            host::SceneObject* button = box().findChild(name);
            if (button && button->activeInHierarchy()) {
                s.shown.push_back(name);
                rects.push_back(screenRectOf(*button));
            }
        }
        if (rects.empty()) {
            return s;
        }
        const float unit = rects.front().height;
        s.top = (panel.yMax() - rects.front().yMax()) / unit;
        for (std::size_t i = 1; i < rects.size(); ++i) {
            s.gaps.push_back((rects[i - 1].y - rects[i].yMax()) / unit);
        }
        s.bottom = (rects.back().y - panel.y) / unit;
        return s;
    }
};

TEST_P(PanelButtons, TheShownButtonsCloseUpAndThePanelFollows) {
    const Offer& o = GetParam().offer;
    velmora::CoinStore::setCoinCount(o.coins);
    velmora::MyPlayerPrefs::SetInt(total_finished_count, 4); // no rate request at the finish
    openAndPlay();
    videosReady(o.videos);
    if (o.opening == Opening::OutOfTime) {
        logic().setGameTimeAndUpdateTimeText(0.05f);
        h.runFor(3.5f);
    } else {
        findAll();
        h.runFor(3.5f);
        if (o.opening == Opening::FinishedAndWatched) {
            click(std::string(o.panel) + "/Box/WatchVideoButton");
            h.step();
        }
    }
    ASSERT_TRUE(shown(find("Canvas")->findChild(o.panel))) << o.panel;
    const std::vector<std::string>& all =
        std::string(o.panel) == "ContinuePanel" ? kContinueButtons : kFinishedButtons;
    const Spacing now = spacing(all);
    EXPECT_EQ(now.shown, o.shown);

    // The panel on the screen, its question or title clear of the buttons, the tip between the
    // last button and the panel's bottom.
    const host::Rect panel = screenRectOf(box());
    EXPECT_TRUE(velmora::testing::inside(panel, host::Services::screen().safeArea(), 1));
    const host::Rect first = screenRectOf(*box().findChild(o.shown.front()));
    const host::Rect last = screenRectOf(*box().findChild(o.shown.back()));
    for (const char* heading : {"Question", "Title"}) {
        if (host::SceneObject* words = box().findChild(heading)) {
            EXPECT_GE(screenRectOf(*words).y, first.yMax() - 1) << heading;
        }
    }
    host::SceneObject* tip = box().findChild("CoinsReceivedTip");
    EXPECT_EQ(tip && tip->activeInHierarchy(), o.tip);
    if (o.tip) {
        const host::Rect t = screenRectOf(*tip);
        EXPECT_LE(t.yMax(), last.y + 1);
        EXPECT_GE(t.y, panel.y - 1);
    }

    // The same panel with every button shown, for its spacing.
    for (const std::string& name : all) {
        box().findChild(name)->setActive(true);
    }
    h.step();
    const Spacing full = spacing(all);
    ASSERT_EQ(full.shown, all);
    constexpr float kNear = 0.02f; // of a button's height: a pixel or two
    EXPECT_NEAR(now.top, full.top, kNear);
    for (float gap : now.gaps) {
        EXPECT_NEAR(gap, full.gaps.front(), kNear) << "a hole between the shown buttons";
    }
    // Below the last button, room for the finished panel's tip only while it shows or a video
    // that brings it is offered.
    const host::SceneObject* tipObject = box().findChild("CoinsReceivedTip");
    const bool videoOffered =
        std::find(o.shown.begin(), o.shown.end(), "WatchVideoButton") != o.shown.end();
    if (tipObject && !videoOffered && !o.tip) {
        const float tipHeight =
            tipObject->getComponent<host::RectTransform>()->size().y /
            box().findChild(all.front())->getComponent<host::RectTransform>()->size().y;
        EXPECT_LT(now.bottom, tipHeight) << "room kept for a tip that cannot come";
    } else {
        EXPECT_NEAR(now.bottom, full.bottom, kNear) << "the panel did not follow its buttons";
    }
}

const Offer kOffers[] = {
    {"CoinsAndVideo", Opening::OutOfTime, 35, {true}, "ContinuePanel", kContinueButtons},
    {"CoinsOnly",
     Opening::OutOfTime,
     35,
     {false},
     "ContinuePanel",
     {"SpendCoinsButton", "NoThanksButton"}},
    {"VideoOnly",
     Opening::OutOfTime,
     2,
     {true, true},
     "ContinuePanel",
     {"WatchVideoButton", "NoThanksButton"}},
    {"FinishedWithVideo", Opening::Finished, 35, {true}, "FinishedPanel", kFinishedButtons},
    {"FinishedWithoutVideo",
     Opening::Finished,
     35,
     {false},
     "FinishedPanel",
     {"NextButton", "LeaveButton"}},
    // The video watched, none ready after it: the button goes while the panel is open.
    {"FinishedVideoUsedUp",
     Opening::FinishedAndWatched,
     35,
     {true, false},
     "FinishedPanel",
     {"NextButton", "LeaveButton"},
     true},
    {"FinishedVideoStillReady",
     Opening::FinishedAndWatched,
     35,
     {true, true},
     "FinishedPanel",
     kFinishedButtons,
     true},
};

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const ScreenCase& s : velmora::testing::kScreenCases) {
        for (const Offer& o : kOffers) {
            all.push_back({s, o});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(ShapesAndOffers, PanelButtons, ::testing::ValuesIn(cases()),
                         [](const auto& c) {
                             return std::string(c.param.shape.name) + "_" + c.param.offer.name;
                         });

} // namespace
