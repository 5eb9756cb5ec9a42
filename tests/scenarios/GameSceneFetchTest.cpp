// The game scene where a stage's pictures must be fetched before it opens (the browser's case):
// nothing of the stage shows or counts until they come, a failed fetch offers to try again or to
// go home, and only the latest request opens a stage.
#include "host/core/OnDemandFiles.h"
#include "tests/scenarios/GameSceneSupport.h"
#include "velmora/StageCount.h"

#include <utility>

namespace {

using velmora::GameState;
using velmora::MyPlayerPrefs;
using namespace velmora::GameConstants;

// Holds every request for stage pictures until the test answers it (the pictures themselves
// are on disk already) and answers any other at once. The stage after the last one shipped is
// one more stage "on the server": counted, though its pictures never load.
class HeldFiles final : public host::OnDemandFiles {
public:
    // One request as it came in; the owner's life is kept so that an answer can be dropped once
    // the asker is gone.
    struct Request {
        host::LifeRef owner;
        std::vector<std::string> names;
        Done done;
    };
    // Kept in order of arrival and not removed when answered, so an index counts all the requests
    // of a test, across scenes closed and opened again.
    std::vector<Request> requests;
    std::vector<std::string> forgotten;

    void request(const host::Tracked& owner, const std::vector<std::string>& names,
                 Done done) override {
        // Only the first name decides. An empty list or any other kind of file is answered at once
        // with an empty error, which means success.
        if (names.empty() || names[0].rfind("Pictures/", 0) != 0) {
            done(std::string());
            return;
        }
        requests.push_back({owner.life(), names, std::move(done)});
    }
    void forget(const std::vector<std::string>& names) override {
        // Names add up over calls, so a test can compare the whole list with the names of one
        // request.
        forgotten.insert(forgotten.end(), names.begin(), names.end());
    }
    bool fetchable(const std::string& name) const override {
        // Stages are numbered from 1 in file names: with 10 shipped, only the picture and cover of
        // stage 11 are said to be on the server.
        const std::string server = std::to_string(velmora::build::kStageCount + 1);
        return name == "Pictures/origin/" + server || name == "Pictures/diff/" + server + "_cover";
    }
    void answer(std::size_t index, const std::string& error) {
        Request& r = requests.at(index);
        // An owner that is gone gets no call. The request stays in the list, so the same one can
        // be answered again, first as a failure and then as a success.
        if (r.owner->live()) {
            r.done(error);
        }
    }
};

class FetchedStage : public velmora::testing::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        auto files = std::make_unique<HeldFiles>();
        // The pointer is taken before ownership moves to the installed service; it is good only
        // until TearDown installs another.
        held = files.get();
        host::OnDemandFiles::install(std::move(files));
        MyPlayerPrefs::SetString(guide_has_showed, "1");
    }
    void TearDown() override {
        host::OnDemandFiles::install(nullptr);
        GameScene::TearDown();
    }
    // Asks about the whole hierarchy, so pictures under a hidden parent count as not shown.
    bool picturesShown() const { return container().srcLeft->sceneObject().activeInHierarchy(); }

    HeldFiles* held = nullptr;
};

TEST_F(FetchedStage, NothingOfTheStageShowsOrCountsUntilItsPicturesCome) {
    open();
    EXPECT_EQ(logic().totalPicsCount, velmora::build::kStageCount + 1)
        << "a stage on the server counts as shipped";
    // Picture and cover come in one request, so a single answer settles both.
    ASSERT_EQ(held->requests.size(), 1u);
    EXPECT_EQ(held->requests[0].names,
              (std::vector<std::string>{"Pictures/origin/1", "Pictures/diff/1_cover"}));
    // Longer than the countdown, so a countdown started at opening rather than at the answer would
    // have led to Playing.
    h.runFor(kCountdown + 1.0f);
    EXPECT_EQ(state(), GameState::WaitForStart);
    EXPECT_FALSE(picturesShown());
    EXPECT_FALSE(logic().countTimeTip->activeInHierarchy()) << "no countdown before the pictures";
    EXPECT_EQ(logic().currentTime, 60.0f);
    EXPECT_TRUE(shown(logic().stageLoadingTip)) << "the wait shows";

    held->answer(0, "");
    EXPECT_FALSE(shown(logic().stageLoadingTip));
    // The regions come from the cover, so their number is checked only after the answer.
    EXPECT_GE(logic().diffCount, 5);
    // The countdown runs in full from the answer; the time spent waiting does not shorten it.
    h.runFor(kCountdown);
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_TRUE(picturesShown());
    tapWorld(regionOnScreen(0));
    EXPECT_EQ(logic().finishedDiffCount, 1);
    EXPECT_EQ(h.errorCount(), 0);
}

TEST_F(FetchedStage, AFailedFetchOffersToTryAgainOrToGoHome) {
    bool homeBuilt = false;
    h.engine().registerScene(scene_name_home, [&homeBuilt](host::Engine&) { homeBuilt = true; });
    open();
    // Any text that is not empty is a failure, and it is the reason expected once in the log.
    held->answer(0, "cannot fetch Pictures/origin/1.jpg (HTTP status 0)");
    h.step();
    EXPECT_TRUE(shown(logic().stageUnavailablePanel));
    EXPECT_FALSE(shown(logic().stageLoadingTip));
    EXPECT_EQ(h.errorCount(), 1) << "the reason is logged";
    h.runFor(kCountdown);
    EXPECT_EQ(state(), GameState::WaitForStart);

    click("StageUnavailablePanel/Box/RetryButton");
    EXPECT_FALSE(shown(logic().stageUnavailablePanel));
    // Trying again makes a new request and does not reuse the failed one, so the next answer goes
    // to index 1.
    ASSERT_EQ(held->requests.size(), 2u);
    EXPECT_EQ(held->requests[1].names, held->requests[0].names);
    held->answer(1, "");
    h.runFor(kCountdown);
    EXPECT_EQ(state(), GameState::Playing);

    // Pictures that arrive but cannot be read are the same failure, not a broken scene.
    h.quit();
    // The index counts from 0, so kStageCount itself is the stage after the last one shipped.
    MyPlayerPrefs::SetInt(current_stage_index, velmora::build::kStageCount); // the server's
    MyPlayerPrefs::SetInt(current_stage_state, 0);
    open();
    ASSERT_EQ(held->requests.size(), 3u);
    EXPECT_TRUE(held->forgotten.empty()) << "a failed fetch leaves nothing to forget";
    // Success is reported though no such files exist, so the failure comes from loading them and
    // not from the fetch.
    held->answer(2, "");
    h.step();
    EXPECT_TRUE(shown(logic().stageUnavailablePanel));
    EXPECT_EQ(state(), GameState::WaitForStart);
    EXPECT_EQ(held->forgotten, held->requests[2].names) << "trying again fetches them anew";
    click("StageUnavailablePanel/Box/HomeButton");
    EXPECT_TRUE(homeBuilt);
}

TEST_F(FetchedStage, GoingToTheBackgroundWhileTheStageComesKeepsItsProgress) {
    open();
    held->answer(0, "");
    h.runFor(kCountdown);
    tapWorld(regionOnScreen(0));
    tapWorld(regionOnScreen(1));
    // 31 is well away from the full 60, so a restored clock cannot be mistaken for a fresh one.
    logic().setGameTimeAndUpdateTimeText(31.0f);
    h.quit();
    const std::string positions = stored(finished_diffs_tip_pos);
    ASSERT_NE(positions, "<none>");

    open();
    ASSERT_EQ(held->requests.size(), 2u);
    h.pause(); // the page hidden while the pictures come: nothing of the empty screen is stored
    h.resume();
    EXPECT_EQ(stored(finished_diffs_tip_pos), positions);
    EXPECT_NEAR(MyPlayerPrefs::GetFloat(current_time), 31.0f, 0.1f);
    // The finds and the clock are restored only now, from what the pause left untouched.
    held->answer(1, "");
    EXPECT_EQ(logic().finishedDiffCount, 2);
    EXPECT_NEAR(logic().currentTime, 31.0f, 0.1f);

    // The same while the stage cannot be had and the player goes to check the connection.
    h.quit();
    open();
    // This opening made the third request; the retry below makes the fourth, at index 3.
    held->answer(2, "offline");
    ASSERT_TRUE(shown(logic().stageUnavailablePanel));
    h.pause();
    h.resume();
    EXPECT_EQ(stored(finished_diffs_tip_pos), positions);
    click("StageUnavailablePanel/Box/RetryButton");
    held->answer(3, "");
    EXPECT_EQ(logic().finishedDiffCount, 2);
}

TEST_F(FetchedStage, AFinishedStageShowsItsPicturesOnceTheyCome) {
    open();
    held->answer(0, "");
    h.runFor(kCountdown);
    findAll();
    h.runFor(3.3f);
    h.quit();
    open();
    ASSERT_EQ(held->requests.size(), 2u);
    EXPECT_FALSE(picturesShown()) << "nothing of the stage before the pictures";
    held->answer(1, "");
    // The finished state returns with the answer itself, with no countdown and no wait for the
    // panel.
    EXPECT_EQ(state(), GameState::Finished);
    EXPECT_TRUE(shown(logic().gameFinishedPanel));
    EXPECT_EQ(logic().finishedDiffCount, logic().diffCount);
    EXPECT_TRUE(picturesShown());
}

TEST_F(FetchedStage, AStageThatCannotBeFetchedKeepsItsConnectionMessage) {
    open();
    held->answer(0, "offline");
    ASSERT_TRUE(shown(logic().stageUnavailablePanel));
    // The text must be the one about fetching, not the one for damaged files: the player may get
    // further by trying again.
    EXPECT_EQ(logic()
                  .stageUnavailablePanel->findChild("Box/Message")
                  ->getComponent<host::UIText>()
                  ->text(),
              host::LocalizationTable::instance().text("stage_unavailable"));
}

TEST_F(FetchedStage, OnlyTheLatestRequestOpensAStage) {
    open();
    held->answer(0, "");
    h.runFor(kCountdown);
    logic().currentStageIndex = 1;
    // The stage before was being played; without this reset the next one would be opened as
    // already under way.
    logic().currentStageState = velmora::MyStageState::WaitStart;
    logic().initGame();
    logic().currentStageIndex = 2;
    // Called again with the previous request still unanswered, which leaves two of them open at
    // once.
    logic().initGame();
    ASSERT_EQ(held->requests.size(), 3u);
    EXPECT_EQ(state(), GameState::WaitForStart) << "no tap counts while the pictures come";
    EXPECT_FALSE(picturesShown());

    // The newest is answered first, so stage index 2 is open when the older answers arrive.
    held->answer(2, "");
    const auto shownSprite = container().srcLeft->sprite();
    const auto regions = container().diffAreas;
    // The scene that asked is still alive, so HeldFiles passes the answer on; it is the scene that
    // has to tell an old request from the latest.
    held->answer(1, "offline");
    EXPECT_FALSE(shown(logic().stageUnavailablePanel)) << "a stale failure";
    held->answer(1, "");
    EXPECT_EQ(container().srcLeft->sprite(), shownSprite) << "a stale success loads nothing";
    EXPECT_EQ(container().diffAreas, regions);
    EXPECT_EQ(logic().currentStageIndex, 2);
    EXPECT_EQ(h.errorCount(), 0);
    // The stale answers must not have stopped or restarted the countdown that began with the
    // newest one.
    h.runFor(kCountdown);
    EXPECT_EQ(state(), GameState::Playing);
}

} // namespace
