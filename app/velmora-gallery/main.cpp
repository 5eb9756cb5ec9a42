// Pictures of the game's screens for the documentation (scripts/gallery runs it for each shot).
//
// Each run opens one screen of the real game on a headless display, in one language and at one
// window size, plays it with a fixed frame time up to the moment the shot shows, and writes a
// PNG; with --resize the window then takes another size (a phone turned, a window resized) and
// the screen is shown a moment later at that one. Nothing comes from the wall clock: the date, the
// random source and the save file are fixed, and the platform answers as the desktop's fallbacks do
// with a rewarded video always ready, so every button a panel can offer is there. The same
// arguments give the same pixels.
//
//   velmora-gallery --shot NAME --out FILE.png [--lang NAME] [--window WxH] [--resize WxH]
//                   [--stage N] [--dev]
//   velmora-gallery --list
//
// For the end-to-end scripts, which click a real window where the scene driver taps here
// (scripts/e2e-stage):
//   velmora-gallery --points|--picture-window [--window WxH] [--stage N] [--cover FILE]
// --points plays the stage and prints, one a line as "x y" in pixels from the top-left, the
// guide's close button, a miss, each difference, and a point of the finished panel's "Next
// stage" button, each where it shows; --picture-window prints the left picture's window as its
// centre's x and y, its width and its height. With --cover the regions are that cover's (a
// page's own copy of the stage).
#include "game/coins/CoinStore.h"
#include "game/driver/SceneDriver.h"
#include "game/home/HomeSceneUI.h"
#include "game/platform/BasePlatformUtils.h"
#include "game/platform/CrossPlatform.h"
#include "game/puzzle/GameContainer.h"
#include "game/puzzle/GameLogic.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/HomeScene.h"
#include "game/shell/SceneHelpers.h"
#include "game/state/GameConstants.h"
#include "game/state/TheGame.h"
#include "host/audio/Audio.h"
#include "host/backend/Display.h"
#include "host/base/Arguments.h"
#include "host/base/Log.h"
#include "host/base/PictureDecoder.h"
#include "host/base/Texture.h"
#include "host/core/Engine.h"
#include "host/core/OnDemandFiles.h"
#include "host/input/Input.h"
#include "host/l10n/LocalizationTable.h"
#include "host/render/Camera.h"
#include "host/render/SpriteRenderer.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using host::SceneObject;
using host::Vec2;
using host::Vec3;
using velmora::GameLogic;

// Drives the game through scripted moments and saves the frame on which the chosen one ends. main
// turns the arguments into Options, installs fixed services, opens the display and registers both
// scenes, then plays one entry of the shots() table. An entry may first write preferences, then
// opens a scene and acts on it through taps and timed waits, which move the game on by engine
// steps of kFrameTime. Last, findPath confirms that the object named by the entry is shown, and
// only then is the screenshot taken. The helpers share one engine instance, so they need a loaded
// scene before they can find anything.
constexpr float kFrameTime = 1.0f / 60.0f;
// Seeds the random source that main installs; another value can change whatever the game picks at
// random in a shot.
constexpr std::uint32_t kSeed = 13;

// The fallbacks of a desktop run, with a rewarded video ready unless a shot says none is.
class GalleryPlatform final : public velmora::BasePlatformUtils {
public:
    static inline bool videoReady = true;
    bool HasRewardAD() override { return videoReady; }
};

struct Options {
    std::string shot;
    std::string out;
    std::string language = "English";
    int width = 540;
    int height = 960;
    int resizedWidth = 0; // 0: the window keeps its size
    int resizedHeight = 0;
    int stage = 1;
    bool developerAids = false;
    enum class Print { Shot, Points, PictureWindow } print = Print::Shot;
    std::string cover;
};

// The one engine of this tool's run, made in main and ended before SDL is.
std::unique_ptr<host::Engine>& galleryEngine() {
    static std::unique_ptr<host::Engine> engine;
    return engine;
}

host::Engine& engine() {
    return *galleryEngine();
}

const velmora::driver::SceneDriver& drive() {
    static const velmora::driver::SceneDriver driver(engine(), [] { engine().step(kFrameTime); });
    return driver;
}

void runFor(float seconds) {
    drive().runFor(seconds);
}

void press(const std::string& path) {
    drive().press(path);
}

void tapWorld(Vec3 world) {
    drive().tapWorld(world);
}

// Looks the component up on each call instead of keeping a pointer, so a scene loaded in between
// cannot leave a stale one behind. Throws when no game scene is loaded.
GameLogic& logic() {
    GameLogic* found = engine().findComponent<GameLogic>();
    if (!found) {
        throw std::runtime_error("the game scene is not open");
    }
    return *found;
}

// The world point of a difference's centre on the left picture.
Vec3 regionOnScreen(std::size_t index) {
    return logic().container->regionCentre(static_cast<int>(index));
}

// A place on the left picture well away from every difference.
constexpr velmora::driver::MissGrid kMissGrid{.across = 20, .down = 20, .inset = 3, .margin = 30};

Vec3 missOnScreen() {
    return velmora::driver::missOnPicture(*logic().container, kMissGrid);
}

// ---- the opening states ------------------------------------------------------------------------

// A returning player: the gift and today's roulette are behind them.
void returningPlayer() {
    // These entries are written before openHome, so the scene finds them when it starts. The day
    // number comes from the home scene's own function, so the stored value has the form the scene
    // works with.
    velmora::MyPlayerPrefs::SetInt(velmora::GameConstants::has_first_reward, 1);
    velmora::MyPlayerPrefs::SetInt(velmora::GameConstants::key_last_daily_reward_day,
                                   velmora::HomeSceneUI::todayNumber());
    velmora::MyPlayerPrefs::SetString(velmora::GameConstants::guide_has_showed, "1");
    velmora::CoinStore::setCoinCount(35);
}

void openHome() {
    engine().loadScene(velmora::GameConstants::scene_name_home);
    // One step after the load lets the scene come up before a shot looks for objects in it.
    engine().step(kFrameTime);
}

void openStage(const Options& o, bool guideSeen = true) {
    // With guideSeen false the entry is left unset, not cleared. That is enough because each run
    // starts with an empty in-memory store.
    if (guideSeen) {
        velmora::MyPlayerPrefs::SetString(velmora::GameConstants::guide_has_showed, "1");
    }
    // Turns the 1-based stage into the saved 0-based index: --stage 1 stores 0. It has to be saved
    // before the scene loads.
    velmora::MyPlayerPrefs::SetInt(velmora::GameConstants::current_stage_index, o.stage - 1);
    engine().loadScene(velmora::GameConstants::scene_name_game);
    engine().step(kFrameTime);
}

void playStage(const Options& o) {
    // Leaves the stage ready for taps: the wait covers the whole countdown, 180 frames.
    openStage(o);
    runFor(3.0f); // 3, 2, 1, GO
}

// What an offline browser answers: every stage picture refused, anything else there at once.
class OfflineFiles final : public host::OnDemandFiles {
public:
    void request(const host::Tracked&, const std::vector<std::string>& names, Done done) override {
        // The first name decides for the whole batch, and rfind from position 0 is a test for the
        // prefix. done is called before request returns, with a reason for pictures and an empty
        // text for other files or an empty list.
        const bool picture = !names.empty() && names[0].rfind("Pictures/", 0) == 0;
        done(picture ? "the network is unreachable" : std::string());
    }
};

// A connection that has not answered yet: stage pictures are asked for and not given.
class SlowFiles final : public host::OnDemandFiles {
public:
    void request(const host::Tracked&, const std::vector<std::string>& names, Done done) override {
        // For pictures the callback is dropped without being called, so the game stays in its
        // waiting state for as long as the shot runs.
        if (names.empty() || names[0].rfind("Pictures/", 0) != 0) {
            done(std::string());
        }
    }
};

void findAll() {
    // Taps the differences in index order with no wait between them, two frames for each. The
    // caller must then wait for the closing animation and the panel.
    for (std::size_t i = 0; i < logic().container->diffAreas.size(); ++i) {
        tapWorld(regionOnScreen(i));
    }
}

void runOutOfTime() {
    // Leaves half a second on the clock and plays one and a half, so the time runs out through the
    // game's own countdown and a second remains for what follows.
    logic().setGameTimeAndUpdateTimeText(0.5f);
    runFor(1.5f);
}

// A stage with 35 coins, one difference found, run out of time and `seconds` on.
void outOfTimeWithOneFound(const Options& o, float seconds) {
    velmora::CoinStore::setCoinCount(35);
    playStage(o);
    tapWorld(regionOnScreen(0));
    runOutOfTime();
    runFor(seconds);
}

// ---- the shots ---------------------------------------------------------------------------------

// How to reach the moment, and an object that must be shown then: a shot that no longer reaches
// its screen fails instead of writing a picture of something else.
struct Shot {
    std::function<void(const Options&)> play;
    // A path for findPath, looked up after play returns. It should name something that appears
    // only at the wanted moment, or a missed step would go unnoticed.
    const char* shows;
};

const std::map<std::string, Shot>& shots() {
    static const std::map<std::string, Shot> table = {
        {"home",
         {[](const Options&) {
              returningPlayer();
              openHome();
              runFor(0.2f);
          },
          "Canvas/SafeArea/PlayBt"}},
        {"roulette", // the first start of a day: the welcome gift and the daily wheel
         {[](const Options&) {
              openHome();
              runFor(0.6f);
          },
          "LuckyRouletteDialog(Clone)/Panel"}},
        {"roulette-won",
         {[](const Options&) {
              openHome();
              runFor(0.6f);
              press("LuckyRouletteDialog(Clone)/Panel/StartBt");
              runFor(4.3f);
          },
          "LuckyRouletteDialog(Clone)/Panel/SuccessTip"}},
        {"store",
         {[](const Options&) {
              returningPlayer();
              openHome();
              press("StoreBt");
              runFor(0.6f);
          },
          "CoinStore(Clone)/Panel"}},
        {"language",
         {[](const Options&) {
              returningPlayer();
              openHome();
              press("LanguageBt");
              runFor(0.6f);
          },
          "LanguageDialog(Clone)/Panel"}},
        {"more",
         {[](const Options&) {
              returningPlayer();
              openHome();
              press("MoreBt");
              runFor(0.5f);
          },
          "ButtonGroup/Panel/NoADsBt"}},
        {"ads-removed",
         {[](const Options&) {
              returningPlayer();
              openHome();
              press("MoreBt");
              runFor(0.5f);
              press("NoADsBt");
              runFor(0.5f);
          },
          "RemovedADsSuccessDialog/Panel"}},
        {"guide", // the first stage ever opens with the how-to-play guide
         {[](const Options& o) {
              openStage(o, false);
              runFor(0.5f);
          },
          "HowToPlay(Clone)/Box"}},
        {"countdown",
         {[](const Options& o) {
              openStage(o);
              runFor(0.75f);
          },
          "Countdown"}},
        {"play", // two differences found, one miss
         {[](const Options& o) {
              velmora::CoinStore::setCoinCount(35);
              playStage(o);
              tapWorld(regionOnScreen(0));
              tapWorld(regionOnScreen(2));
              tapWorld(missOnScreen());
              runFor(0.25f);
          },
          "ErrorTip(Clone)"}},
        {"low-time",
         {[](const Options& o) {
              velmora::CoinStore::setCoinCount(35);
              playStage(o);
              tapWorld(regionOnScreen(1));
              logic().setGameTimeAndUpdateTimeText(12.0f);
              runFor(0.45f);
          },
          "AlterCover"}},
        {"pause",
         {[](const Options& o) {
              velmora::CoinStore::setCoinCount(35);
              playStage(o);
              press("SafeArea/TopBar/PauseButton");
              runFor(0.3f);
          },
          "PausePanel/Box"}},
        {"continue",
         {[](const Options& o) { outOfTimeWithOneFound(o, 2.5f); },
          "ContinuePanel/Box/SpendCoinsButton"}},
        {"continue-coins", // no video ready: the offer of coins alone
         {[](const Options& o) {
              GalleryPlatform::videoReady = false;
              outOfTimeWithOneFound(o, 2.5f);
          },
          "ContinuePanel/Box/SpendCoinsButton"}},
        {"out-of-time", // the differences not found, after "time's up"
         {[](const Options& o) { outOfTimeWithOneFound(o, 1.0f); }, "OverBanner"}},
        {"game-over",
         {[](const Options& o) {
              velmora::CoinStore::setCoinCount(35);
              playStage(o);
              runOutOfTime();
              runFor(2.5f);
              press("ContinuePanel/Box/NoThanksButton");
              runFor(0.5f);
          },
          "GameOverPanel/Box"}},
        {"no-coins",
         {[](const Options& o) {
              velmora::CoinStore::setCoinCount(2);
              playStage(o);
              press("SafeArea/BottomBar/RevealItemButton");
              runFor(0.4f);
          },
          "NoMoreCoinsPanel/Box"}},
        {"finished",
         {[](const Options& o) {
              velmora::CoinStore::setCoinCount(35);
              playStage(o);
              findAll();
              runFor(3.4f);
          },
          "FinishedPanel/Box/WatchVideoButton"}},
        {"finished-no-video",
         {[](const Options& o) {
              GalleryPlatform::videoReady = false;
              velmora::CoinStore::setCoinCount(35);
              playStage(o);
              findAll();
              runFor(3.4f);
          },
          "FinishedPanel/Box/NextButton"}},
        {"rate", // the second finished stage asks for a rating
         {[](const Options& o) {
              velmora::MyPlayerPrefs::SetInt(velmora::GameConstants::total_finished_count, 1);
              velmora::CoinStore::setCoinCount(35);
              playStage(o);
              findAll();
              runFor(3.4f);
          },
          "RequesRatePanel(Clone)/Box/RewardCoinTip"}},
        {"stage-loading", // a browser still fetching the stage's pictures
         {[](const Options& o) {
              host::OnDemandFiles::install(std::make_unique<SlowFiles>());
              openStage(o);
              runFor(0.5f);
          },
          "StageLoading/Spinner"}},
        {"stage-unavailable", // a browser offline when the stage's pictures are wanted
         {[](const Options& o) {
              host::OnDemandFiles::install(std::make_unique<OfflineFiles>());
              openStage(o);
              runFor(0.5f);
              host::OnDemandFiles::install(nullptr);
          },
          "StageUnavailablePanel/Box/RetryButton"}},
        {"no-more-pictures",
         {[](const Options& o) {
              Options last = o;
              last.stage = GameLogic::countShippedStages();
              playStage(last);
              findAll();
              runFor(3.4f);
              press("FinishedPanel/Box/NextButton");
              runFor(0.5f);
          },
          "NoMorePicturesPanel/Box"}},
    };
    return table;
}

// ---- the points of a stage for the end-to-end scripts ------------------------------------------

// The miss the scripts click: a coarse grid, 12 picture pixels clear of every region.
constexpr velmora::driver::MissGrid kScriptMissGrid{
    .across = 16, .down = 12, .inset = 1, .margin = 12};

// A screen point (from the bottom-left) as pixels from the top-left.
void printPoint(const Options& o, Vec2 at) {
    std::printf("%ld %ld\n", std::lround(at.x), std::lround(static_cast<float>(o.height) - at.y));
}

Vec2 centreOf(const std::string& path) {
    host::ui::layoutOnce(engine());
    return drive().shownAt(path).getComponent<host::RectTransform>()->screenRect().center();
}

void printPoints(const Options& o) {
    openStage(o, false);
    runFor(0.5f);
    const Vec2 guide = centreOf("HowToPlay(Clone)/Box/CloseButton");
    velmora::GameContainer& c = *logic().container;
    if (!o.cover.empty()) {
        const host::Picture cover = host::decodePicture(host::readPictureFile(o.cover));
        c.initData(host::Texture(cover.width(), cover.height(), cover.rgba));
    }
    if (o.print == Options::Print::PictureWindow) {
        const host::Rect window = c.leftMask->worldBounds();
        const Vec2 low = velmora::driver::SceneDriver::onScreen(engine(), {window.x, window.y, 0});
        const Vec2 high =
            velmora::driver::SceneDriver::onScreen(engine(), {window.xMax(), window.yMax(), 0});
        std::printf("%.2f %.2f %.2f %.2f\n", static_cast<double>((low.x + high.x) / 2),
                    static_cast<double>(static_cast<float>(o.height) - (low.y + high.y) / 2),
                    static_cast<double>(high.x - low.x), static_cast<double>(high.y - low.y));
        return;
    }
    drive().tapScreen(guide);
    runFor(3.0f); // 3, 2, 1, GO
    const Vec2 miss = velmora::driver::SceneDriver::onScreen(
        engine(), velmora::driver::missOnPicture(c, kScriptMissGrid));
    const std::vector<Vec2> regions = velmora::driver::regionsOnScreen(c);
    findAll();
    runFor(3.4f);
    host::ui::layoutOnce(engine());
    // Inside the orange button, beside its label.
    const host::Rect next = drive()
                                .shownAt("FinishedPanel/Box/NextButton")
                                .getComponent<host::RectTransform>()
                                ->screenRect();
    printPoint(o, guide);
    printPoint(o, miss);
    for (const Vec2 region : regions) {
        printPoint(o, region);
    }
    printPoint(o, {next.x + next.width * 0.1f, next.y + next.height * 0.5f});
}

bool parse(int argc, char** argv, Options& o) {
    for (host::Arguments args(argc, argv); args.next();) {
        const std::string& arg = args.current();
        if (arg == "--shot") {
            o.shot = args.value();
        } else if (arg == "--out") {
            o.out = args.value();
        } else if (arg == "--lang") {
            o.language = args.value();
        } else if (arg == "--stage") {
            o.stage = std::stoi(args.value());
        } else if (arg == "--window" || arg == "--resize") {
            const std::string size = args.value();
            const auto x = size.find('x');
            if (x == std::string::npos) {
                throw std::invalid_argument(arg + " takes WxH, not " + size);
            }
            (arg == "--window" ? o.width : o.resizedWidth) = std::stoi(size.substr(0, x));
            (arg == "--window" ? o.height : o.resizedHeight) = std::stoi(size.substr(x + 1));
        } else if (arg == "--points") {
            o.print = Options::Print::Points;
        } else if (arg == "--picture-window") {
            o.print = Options::Print::PictureWindow;
        } else if (arg == "--cover") {
            o.cover = args.value();
        } else if (arg == "--dev") {
            o.developerAids = true;
        } else if (arg == "--list") {
            for (const auto& [name, shot] : shots()) {
                (void)shot;
                std::printf("%s\n", name.c_str());
            }
            return false;
        } else {
            throw std::invalid_argument("unknown argument " + arg);
        }
    }
    if (o.print == Options::Print::Shot && (!shots().count(o.shot) || o.out.empty())) {
        throw std::invalid_argument("--shot NAME (see --list) and --out FILE.png are needed");
    }
    auto sizeFits = [](int w, int h) { return w >= 64 && h >= 64 && w <= 4096 && h <= 4096; };
    if (!sizeFits(o.width, o.height) || o.stage < 1 ||
        (o.resizedWidth != 0 && !sizeFits(o.resizedWidth, o.resizedHeight))) {
        throw std::invalid_argument(
            "--window and --resize are 64 to 4096 pixels a side, --stage from 1");
    }
    if (o.resizedWidth != 0 && o.print != Options::Print::Shot) {
        throw std::invalid_argument("--resize goes with --shot");
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        if (!parse(argc, argv, options)) {
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-gallery: %s\n", e.what());
        return 2;
    }
    host::log::setStderrLevel(host::LogLevel::Warning);
    host::Services::setPrefs(std::make_unique<host::MemoryPreferenceStore>());
    host::Services::setClock(std::make_unique<host::FixedClock>(host::makeLocalTime(2026, 12, 24)));
    host::Services::setRandom(std::make_unique<host::SeededRandom>(kSeed));
    host::Audio::useSilentBackend();
    auto& texts = host::LocalizationTable::instance();
    texts.loadDefault();
    texts.setLanguageForThisRun(options.language);

    galleryEngine() = std::make_unique<host::Engine>();
    host::Engine& e = engine();
    auto display = host::Display::openHeadless(e, options.width, options.height);
    if (!display) {
        std::fprintf(stderr, "velmora-gallery: cannot make a %dx%d picture\n", options.width,
                     options.height);
        return 1;
    }
    velmora::CrossPlatform::SetPlatformFactory([] { return std::make_unique<GalleryPlatform>(); });
    if (options.developerAids) {
        velmora::addDeveloperAids(e);
    }
    // The points are for the desktop game and the page, which run with the on-screen advert
    // simulator: its banner shows there, and the panels keep clear of it.
    const bool adSimulator = options.print != Options::Print::Shot;
    velmora::registerHomeScene(e, adSimulator);
    velmora::registerGameScene(e, adSimulator);

    int status = 0;
    try {
        if (options.print != Options::Print::Shot) {
            printPoints(options);
        } else {
            const Shot& shot = shots().at(options.shot);
            shot.play(options);
            if (options.resizedWidth != 0) {
                display->resize(options.resizedWidth, options.resizedHeight);
                runFor(0.1f);
            }
            host::ui::layoutOnce(engine());
            (void)drive().shownAt(shot.shows);
            if (!display->screenshot(options.out)) {
                status = 1;
            }
        }
    } catch (const std::exception& error) {
        const std::string what =
            options.print == Options::Print::Shot ? "shot " + options.shot : "points";
        std::fprintf(stderr, "velmora-gallery: %s: %s\n", what.c_str(), error.what());
        status = 1;
    }
    e.sendAppQuit();
    galleryEngine().reset();
    display.reset();
    SDL_Quit();
    return status;
}
