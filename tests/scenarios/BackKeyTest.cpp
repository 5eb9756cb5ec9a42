// Back (Escape on the desktop, Android's Back) over the real scenes, pressed as SDL key events
// into the engine's input: the topmost open thing reacts exactly as its closing or leaving
// button would (the same panels, sounds, saves, adverts and stored values), nothing under it
// reacts, a stage under way pauses, and only the home screen with nothing open leaves the game.
#include "HomeScenario.h"
#include "game/driver/SceneDriver.h"
#include "game/puzzle/GameLogic.h"
#include "game/state/TheGame.h"
#include "host/core/Resources.h"
#include "host/input/Input.h"
#include "tests/host/ServicesTestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cctype>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::HomeScenario;
using testing::HomeStart;
using testing::StoredEntries;

// Everything a press could change that a player or the next run would notice.
const char* const kWatched[] = {
    // the stage's panels and what opens over it
    "PausePanel", "GameOverPanel", "FinishedPanel", "ContinuePanel", "NoMorePicturesPanel",
    "StageUnavailablePanel", "NoMoreCoinsPanel", "HowToPlay(Clone)", "RequesRatePanel(Clone)",
    // the home screen's
    "LuckyRouletteDialog(Clone)", "LanguageDialog(Clone)", "RemovedADsSuccessDialog",
    "ButtonGroup/Panel",
    // both screens and the global objects
    "CoinStore(Clone)", "ScreenAD", "RewardAD", "ScreenADLoaddingDialog", "TopBanner",
    "BottomBanner"};

// A player who has been here before: the welcome gift and today's roulette are behind them, the
// guide is seen (unless a row wants it), and the balance is what a row starts with.
StoredEntries returningPlayer(int coins, bool guideSeen) {
    HomeScenario first;
    first.close(std::string(HomeScenario::kRoulette) + "/Panel/Close");
    CoinStore::setCoinCount(coins);
    MyPlayerPrefs::SetString(GameConstants::guide_has_showed, guideSeen ? "1" : "0");
    return first.stored();
}

// Stage 1 with a cover that marks nothing: the stage cannot be played and says so.
class DamagedStageOne {
public:
    DamagedStageOne() : saved_(host::Resources::folders()) {
        const auto origin = host::Resources::locatePicture("Pictures/origin/1");
        if (!origin) {
            throw std::runtime_error("stage 1 has no picture");
        }
        const auto picture = host::Resources::loadTexture("Pictures/origin/1");
        fs::create_directories(fs::path(folder_.path()) / "Pictures/origin");
        fs::create_directories(fs::path(folder_.path()) / "Pictures/diff");
        fs::copy_file(*origin, fs::path(folder_.path()) / "Pictures/origin" / origin->filename());
        SDL_Surface* cover = SDL_CreateRGBSurfaceWithFormat(0, picture->width(), picture->height(),
                                                            32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(cover, nullptr, 0); // transparent everywhere
        IMG_SavePNG(cover, folder_.file("Pictures/diff/1_cover.png").c_str());
        SDL_FreeSurface(cover);
        std::vector<fs::path> folders{folder_.path()};
        folders.insert(folders.end(), saved_.begin(), saved_.end());
        host::Resources::setFolders(folders);
        host::Resources::clear();
    }
    ~DamagedStageOne() {
        host::Resources::setFolders(saved_);
        host::Resources::clear();
    }
    DamagedStageOne(const DamagedStageOne&) = delete;
    DamagedStageOne& operator=(const DamagedStageOne&) = delete;

private:
    host::testing::TempFolder folder_;
    std::vector<fs::path> saved_;
};

// Where a row starts.
struct Start {
    bool firstStart = false; // the first start of the day: the roulette is open on the home screen
    bool rewardReady = false;
    int coins = 20;
    bool guideSeen = true;
    bool damagedStage = false;
};

// One visit: the scenes as the program has them, and what a back press ends in.
class Visit {
public:
    explicit Visit(const Start& start) {
        HomeStart home;
        home.rewardReady = start.rewardReady;
        if (!start.firstStart) {
            home.stored = returningPlayer(start.coins, start.guideSeen);
        }
        s = std::make_unique<HomeScenario>(home);
        if (start.damagedStage) {
            damage = std::make_unique<DamagedStageOne>();
        }
        // What the programs do with a press that no screen takes: leave the game.
        host::Input::of(s->h.engine()).back().setFallback([this] { ++quits; });
    }

    host::testing::Harness& h() const { return s->h; }
    GameLogic* logic() const { return h().engine().findComponent<GameLogic>(); }
    GameState state() const { return TheGame::Instance().CurrentState(); }
    void press(const std::string& path) { s->press(path); }

    // The play button, and the countdown when the guide is seen.
    void play(bool countDown = true) {
        press("PlayBt/Button");
        h().step();
        ASSERT_NE(logic(), nullptr);
        if (countDown) {
            h().runFor(2.8f);
            ASSERT_EQ(state(), GameState::Playing);
        }
    }
    void findAll() {
        driver::SceneDriver drive(h().engine(), [this] { h().step(); });
        for (std::size_t i = 0; i < logic()->container->diffAreas.size(); ++i) {
            drive.tapWorld(driver::regionOnPicture(*logic()->container, static_cast<int>(i)));
        }
    }
    void runOutOfTime() {
        logic()->setGameTimeAndUpdateTimeText(0.2f);
        h().runFor(3.5f);
    }

    // Escape as SDL reports it (Android's Back when asked), then a second frame: as long as a
    // press of a button takes.
    void back(bool android = false) {
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.keysym.sym = android ? SDLK_AC_BACK : SDLK_ESCAPE;
        down.key.keysym.scancode = android ? SDL_SCANCODE_AC_BACK : SDL_SCANCODE_ESCAPE;
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        host::Input& input = host::Input::of(h().engine());
        input.handleEvent(down);
        input.handleEvent(up);
        h().step(2);
    }

    // What is on screen and what has happened so far, in words (the stored values apart).
    std::string seen() const {
        std::ostringstream out;
        out << "scene: " << (logic() ? "stage" : "home");
        if (logic()) {
            out << ", run state " << static_cast<int>(state());
        }
        out << "\nshown:";
        for (const char* path : kWatched) {
            if (s->shown(path) && !s->findPath(path)->isDestroying()) {
                out << " " << path;
            }
        }
        out << "\nsounds:";
        for (const std::string& clip : s->recorder.clipsPlayed()) {
            out << " " << clip;
        }
        out << "\nplatform:";
        for (const std::string& call : s->calls) {
            out << " " << call;
        }
        out << "\ncoins " << CoinStore::getCoinCount() << ", saves to disk " << s->saves()
            << ", quits " << quits;
        return out.str();
    }
    StoredEntries stored() const { return s->stored(); }

    std::unique_ptr<DamagedStageOne> damage; // outlives the scenes it was made for
    std::unique_ptr<HomeScenario> s;
    int quits = 0;
};

// ---- back as the button of the thing on top
// ------------------------------------------------------

struct Row {
    const char* name;
    Start start;
    std::function<void(Visit&)> open; // from the home screen to the state of the row
    const char* top;                  // what back closes
    const char* button;               // the button it stands for
};

void pausePanel(Visit& r) {
    r.play();
    r.press("Canvas/SafeArea/TopBar/PauseButton");
    r.press("ScreenAD/Poster/Close"); // the advert a pause forces
}

const Row kRows[] = {
    {"a stage being played pauses",
     {},
     [](Visit& r) { r.play(); },
     nullptr,
     "Canvas/SafeArea/TopBar/PauseButton"},
    {"the advert a pause forces",
     {},
     [](Visit& r) {
         r.play();
         r.press("Canvas/SafeArea/TopBar/PauseButton");
     },
     "ScreenAD",
     "ScreenAD/Poster/Close"},
    {"the pause panel resumes", {}, pausePanel, "PausePanel", "PausePanel/Box/ResumeButton"},
    {"how to play over the pause panel",
     {},
     [](Visit& r) {
         pausePanel(r);
         r.press("PausePanel/Box/HowToPlayButton");
     },
     "HowToPlay(Clone)",
     "HowToPlay(Clone)/Box/CloseButton"},
    {"the guide before the first stage",
     {.guideSeen = false},
     [](Visit& r) { r.play(false); },
     "HowToPlay(Clone)",
     "HowToPlay(Clone)/Box/CloseButton"},
    {"the coin store over a stage",
     {},
     [](Visit& r) {
         r.play();
         r.press("Canvas/SafeArea/TopBar/CoinBt");
     },
     "CoinStore(Clone)",
     "CoinStore(Clone)/Panel/Close"},
    {"the no-more-coins dialog",
     {.coins = 0},
     [](Visit& r) {
         r.play();
         r.press("Canvas/SafeArea/BottomBar/TimeItemButton");
     },
     "NoMoreCoinsPanel",
     "NoMoreCoinsPanel/Box/CloseButton"},
    {"the continue offer, as no thanks",
     {},
     [](Visit& r) {
         r.play();
         r.runOutOfTime();
     },
     "ContinuePanel",
     "ContinuePanel/Box/NoThanksButton"},
    {"game over, as leave",
     {.coins = 0},
     [](Visit& r) {
         r.play();
         r.runOutOfTime();
         r.press("ScreenAD/Poster/Close");
     },
     "GameOverPanel",
     "GameOverPanel/Box/LeaveButton"},
    {"stage finished, as leave",
     {},
     [](Visit& r) {
         r.play();
         r.findAll();
         r.h().runFor(3.5f);
     },
     "FinishedPanel",
     "FinishedPanel/Box/LeaveButton"},
    {"the rate request over the finished panel, as later",
     {},
     [](Visit& r) {
         MyPlayerPrefs::SetInt(GameConstants::total_finished_count, 1);
         r.play();
         r.findAll();
         r.h().runFor(3.5f);
     },
     "RequesRatePanel(Clone)",
     "RequesRatePanel(Clone)/Box/LaterButton"},
    {"a stage that cannot be played, as leave",
     {.damagedStage = true},
     [](Visit& r) { r.play(false); },
     "StageUnavailablePanel",
     "StageUnavailablePanel/Box/HomeButton"},
    {"the daily roulette",
     {.firstStart = true},
     [](Visit&) {},
     "LuckyRouletteDialog(Clone)",
     "LuckyRouletteDialog(Clone)/Panel/Close"},
    {"the daily roulette while it spins",
     {.firstStart = true},
     [](Visit& r) {
         r.press("LuckyRouletteDialog(Clone)/Panel/StartBt");
         r.h().runFor(1.0f);
     },
     "LuckyRouletteDialog(Clone)",
     "LuckyRouletteDialog(Clone)/Panel/Close"},
    {"the coin store on the home screen",
     {},
     [](Visit& r) { r.press("StoreBt"); },
     "CoinStore(Clone)",
     "CoinStore(Clone)/Panel/Close"},
    {"the rewarded imitation over the store",
     {.rewardReady = true},
     [](Visit& r) {
         r.press("StoreBt");
         r.press("CoinStore(Clone)/Panel/BtCoins5");
     },
     "RewardAD",
     "RewardAD/Poster/Close"},
    {"the language dialog",
     {},
     [](Visit& r) { r.press("LanguageBt"); },
     "LanguageDialog(Clone)",
     "LanguageDialog(Clone)/Panel/Close"},
    {"the fold-out",
     {},
     [](Visit& r) {
         r.press("MoreBt");
         r.h().runFor(0.5f);
     },
     "ButtonGroup/Panel",
     "MoreBt"},
    {"the removed-ads message over the fold-out",
     {},
     [](Visit& r) {
         r.press("MoreBt");
         r.h().runFor(0.5f);
         r.press("ButtonGroup/Panel/NoADsBt");
     },
     "RemovedADsSuccessDialog",
     "RemovedADsSuccessDialog/Panel/OkBt"},
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class BackAsTheButton : public ::testing::TestWithParam<Row> {};

TEST_P(BackAsTheButton, DoesWhatTheButtonOfTheThingOnTopDoes) {
    const Row& row = GetParam();
    struct Outcome {
        std::string before;
        std::string after;
        StoredEntries stored;
        bool topShown = false;
    };
    auto outcome = [&row](bool byBack) {
        Visit r(row.start);
        row.open(r);
        Outcome o;
        o.before = r.seen();
        if (row.top) {
            EXPECT_TRUE(r.s->shown(row.top)) << row.top << " is not open";
        }
        if (byBack) {
            r.back();
        } else {
            r.press(row.button);
        }
        r.h().runFor(0.5f); // what the press set going (a fold, a destruction) has ended
        o.after = r.seen();
        o.stored = r.stored();
        o.topShown = row.top && r.s->shown(row.top);
        EXPECT_EQ(r.h().errorCount(), row.start.damagedStage ? 1 : 0) << "the damage alone";
        return o;
    };
    const Outcome byButton = outcome(false);
    const Outcome byBack = outcome(true);
    ASSERT_NE(byButton.before, byButton.after) << "the button does something here";
    EXPECT_EQ(byBack.after, byButton.after) << "before the press:\n" << byBack.before;
    EXPECT_EQ(byBack.stored, byButton.stored);
    EXPECT_FALSE(byBack.topShown);
}

INSTANTIATE_TEST_SUITE_P(Rows, BackAsTheButton, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& param) {
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 } else if (*c == ' ') {
                                     name += '_';
                                 }
                             }
                             return name;
                         });

// ---- back with no button to stand for --------------------------------------------------------

// The countdown stops behind the pause panel, and resuming counts down again from 3: the clock
// does not run meanwhile. (The pause button does nothing during a countdown but force an
// advert; back means pause whatever the stage is doing.)
TEST(BackKey, DuringTheCountdownPausesAndResumingCountsDownAgain) {
    Visit r({});
    r.play(false);
    r.h().runFor(1.2f);
    ASSERT_EQ(r.state(), GameState::WaitForStart);
    const int clicks = r.s->soundsOf("sounds/click");
    r.back(true); // Android's Back
    EXPECT_EQ(r.state(), GameState::Pause);
    EXPECT_TRUE(r.s->shown("PausePanel"));
    EXPECT_TRUE(r.s->shown("ScreenAD")) << "a pause forces an advert";
    EXPECT_FALSE(r.logic()->countTimeTip->activeSelf());
    EXPECT_EQ(r.s->soundsOf("sounds/click"), clicks + 1);
    r.h().runFor(3.0f);
    EXPECT_EQ(r.state(), GameState::Pause) << "the countdown stopped";
    EXPECT_EQ(r.logic()->currentTime, 60.0f);

    r.back(); // the advert
    EXPECT_FALSE(r.s->shown("ScreenAD"));
    EXPECT_TRUE(r.s->shown("PausePanel"));
    r.back(); // resume
    EXPECT_FALSE(r.s->shown("PausePanel"));
    EXPECT_EQ(r.state(), GameState::WaitForStart);
    EXPECT_TRUE(r.logic()->countTimeTip->activeSelf());
    EXPECT_FALSE(r.logic()->container->srcLeft->sceneObject().activeSelf())
        << "the pictures stay hidden until the countdown ends";
    r.h().runFor(2.8f);
    EXPECT_EQ(r.state(), GameState::Playing);
    EXPECT_TRUE(r.logic()->container->srcLeft->sceneObject().activeSelf());
    EXPECT_EQ(r.quits, 0);
}

// The last stage finished and no next one: the panel offers only a restart from stage 1, which
// back must not do. It leaves for home with the stage saved, as the other end panels do.
TEST(BackKey, OnTheNoMorePicturesPanelLeavesForHomeWithoutRestarting) {
    Visit r({});
    const int last = GameLogic::countShippedStages() - 1;
    MyPlayerPrefs::SetInt(GameConstants::current_stage_index, last);
    MyPlayerPrefs::SetInt(GameConstants::current_stage_state,
                          static_cast<std::int32_t>(MyStageState::Finished));
    r.play(false);
    r.press("FinishedPanel/Box/NextButton");
    ASSERT_TRUE(r.s->shown("NoMorePicturesPanel"));
    const int saves = r.s->saves();
    r.back();
    EXPECT_EQ(r.logic(), nullptr) << "home";
    EXPECT_EQ(r.s->saves(), saves + 1);
    EXPECT_EQ(MyPlayerPrefs::GetInt(GameConstants::current_stage_index, -1), last);
    EXPECT_EQ(MyPlayerPrefs::GetInt(GameConstants::current_stage_state, -1),
              static_cast<std::int32_t>(MyStageState::Finished));
    EXPECT_EQ(r.quits, 0);
}

// Between the last find and the finished panel, and between the clock's end and what follows,
// there is nothing to pause or leave: back does nothing, and never ends the game mid-stage.
TEST(BackKey, WhileAStageEndsDoesNothing) {
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "finished" : "out of time");
        Visit r({});
        r.play();
        if (finished) {
            r.findAll();
        } else {
            r.logic()->setGameTimeAndUpdateTimeText(0.1f);
            r.h().runFor(0.3f);
        }
        const GameState ending = r.state();
        ASSERT_NE(ending, GameState::Playing);
        const std::string before = r.seen();
        r.back();
        EXPECT_EQ(r.seen(), before);
        r.h().runFor(3.5f);
        EXPECT_TRUE(r.s->shown(finished ? "FinishedPanel" : "ContinuePanel"));
    }
}

// While a request waits for the platform's answer, its dialog lets nothing beneath react.
TEST(BackKey, WhileTheLoadingDialogIsUpDoesNothing) {
    Visit r({});
    r.press("StoreBt");
    r.s->dispatcher().ShowLoaddingDialog();
    const std::string before = r.seen();
    r.back();
    EXPECT_EQ(r.seen(), before);
    EXPECT_TRUE(r.s->shown("CoinStore(Clone)"));
    r.s->dispatcher().HideLoaddingDialog("");
    r.back();
    EXPECT_FALSE(r.s->shown("CoinStore(Clone)"));
}

// Only the home screen with nothing open leaves the game, and nothing else happens then.
TEST(BackKey, OnTheHomeScreenWithNothingOpenLeavesTheGame) {
    Visit r({});
    r.h().runFor(1.5f); // the banner is up
    const int clicks = r.s->soundsOf("sounds/click");
    r.back();
    EXPECT_EQ(r.quits, 1);
    EXPECT_EQ(r.s->soundsOf("sounds/click"), clicks);
    r.back(true);
    EXPECT_EQ(r.quits, 2);

    // Out, the fold-out takes the press and folds in; the next one leaves.
    r.press("MoreBt");
    r.h().runFor(0.5f);
    r.back();
    EXPECT_EQ(r.quits, 2);
    r.back();
    EXPECT_EQ(r.quits, 3);
}

} // namespace
} // namespace velmora
