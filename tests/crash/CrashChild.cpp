// velmora-crash-child: one life of a player, between two crashes. The crash harness
// (CrashHarness.cpp) starts it on a save folder, lets it play the real game scene, and kills it
// with SIGKILL at the moment it chose; the next child opens the same folder.
//
//   velmora-crash-child --save DIR --journal FILE --seed N [--stop-at N [--stop-on any|file]]
//   velmora-crash-child --save DIR --journal FILE --setup COINS
//
// It plays as a player whose habits come from the seed: finds, misses and repeated taps, pinches,
// the help items, continues, the coin store's packs and videos through the development
// platform's answers (which come at once, inside the request), the pause panel, the app sent to
// the background and back, home and back, and whatever other button is on top. Time is a fixed
// frame time, the date is fixed and the game's random numbers are seeded: a seed and a stop
// moment give the same life every time.
//
// Moments are counted as the life goes: each frame, each operation of the save file, each
// journal line. At moment --stop-at (counting only the save file's operations with
// --stop-on file) the child stops itself (SIGSTOP) for its parent to kill it there, so the kill
// lands exactly between two steps, also inside a flush of the save file. Without --stop-at it
// plays until a large number of moments have passed and exits with status 3.
//
// --setup writes the first save of a run: a returning player (the welcome gift and today's
// roulette taken) with COINS coins, and exits.
//
// What it journals is described in CrashJournal.h. The journal is written with write(2),
// unbuffered: a process killed by a signal loses nothing it wrote, so no fsync is needed for a
// harness that kills processes (a lost power supply is another matter, and the store's own flush
// covers it).
#include "game/coins/CoinStore.h"
#include "game/coins/StoreConstants.h"
#include "game/driver/SceneDriver.h"
#include "game/home/HomeSceneUI.h"
#include "game/platform/ADManager.h"
#include "game/platform/BasePlatformUtils.h"
#include "game/platform/CrossPlatform.h"
#include "game/puzzle/FinishedDiffPositions.h"
#include "game/puzzle/GameContainer.h"
#include "game/puzzle/GameLogic.h"
#include "game/rate/RequestRateLogic.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/saved_state/NumberText.h"
#include "game/saved_state/PrefsCipher.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/HomeScene.h"
#include "game/state/GameConstants.h"
#include "game/state/MyStageState.h"
#include "game/state/TheGame.h"
#include "host/audio/Audio.h"
#include "host/backend/Display.h"
#include "host/base/Arguments.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/input/Input.h"
#include "host/l10n/LocalizationTable.h"
#include "host/services/FaultyFileSystem.h"
#include "host/services/FileSystem.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"
#include "host/ui/UiSystem.h"
#include "tests/crash/CrashJournal.h"
#include "tests/support/Pressable.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using velmora::GameLogic;
using velmora::GameState;
using velmora::MyPlayerPrefs;
namespace keys = velmora::GameConstants;
namespace crash = velmora::crash;

constexpr float kFrameTime = 1.0f / 60.0f;
// A life without a stop ends here (a run by hand, or a stop that was never reached).
constexpr long kMostMoments = 2'000'000;
constexpr int kBudgetSpent = 3;

// ---- moments and the stop ------------------------------------------------------------------

struct Stop {
    long at = 0; // 0: never
    bool fileOnly = false;
    long moments = 0;
    long fileMoments = 0;
};
Stop stop;

void moment(bool fileOperation) {
    ++stop.moments;
    if (fileOperation) {
        ++stop.fileMoments;
    }
    const long count = stop.fileOnly ? stop.fileMoments : stop.moments;
    if (stop.at > 0 && count == stop.at && (fileOperation || !stop.fileOnly)) {
        std::raise(SIGSTOP); // the parent kills us here
    }
    if (stop.moments > kMostMoments) {
        std::_Exit(kBudgetSpent); // in the middle of a frame: nothing is torn down
    }
}

// ---- the journal ---------------------------------------------------------------------------

class JournalFile {
public:
    explicit JournalFile(const std::string& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644)) {
        if (fd_ < 0) {
            throw std::runtime_error("cannot write the journal " + path);
        }
    }
    ~JournalFile() { ::close(fd_); }
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    void line(std::string text) {
        text += '\n';
        // One write per line; a line a kill cuts short has no newline, and the reader drops it.
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                throw std::runtime_error("cannot write the journal");
            }
            done += static_cast<std::size_t>(n);
        }
        moment(false);
    }

private:
    int fd_;
};

JournalFile* journal = nullptr;

// The game's errors and warnings go into the journal, where the harness reads them.
host::LogCapture* logged = nullptr;
void journalLog() {
    for (const host::LogLine& l : logged->lines()) {
        if (l.level != host::LogLevel::Info) {
            std::string text = std::string(host::toString(l.level)) + ": " + l.text;
            std::replace(text.begin(), text.end(), '\n', ' ');
            journal->line("L " + text);
        }
    }
    logged->clear();
}

// ---- what the store holds ------------------------------------------------------------------

std::string storedText(const char* key) {
    try {
        return MyPlayerPrefs::GetString(key, crash::kNone);
    } catch (const velmora::DecryptError&) {
        return "<undecryptable>";
    }
}

crash::Saved storedNow() {
    crash::Saved s;
    s.index = storedText(keys::current_stage_index);
    s.state = storedText(keys::current_stage_state);
    s.clock = storedText(keys::current_time);
    s.positions = storedText(keys::finished_diffs_tip_pos);
    s.coins = storedText(velmora::StoreConstants::key_coins_count);
    s.total = storedText(keys::total_finished_count);
    s.rated = storedText(velmora::RequestRateLogic::KEY_REQUEST_RATED_SHOWED_COUNT);
    s.ads = storedText(velmora::ADManager::KEY_HAS_BUY_REMOVE_AD);
    return s;
}

// The game's store, journaling each flush before it starts and after it returns.
class JournaledStore final : public host::PreferenceStore {
public:
    explicit JournaledStore(std::unique_ptr<host::FilePreferenceStore> inner)
        : inner_(std::move(inner)) {}

    void setString(const std::string& name, const std::string& value) override {
        inner_->setString(name, value);
    }
    std::string getString(const std::string& name) const override {
        return inner_->getString(name);
    }
    bool hasKey(const std::string& name) const override { return inner_->hasKey(name); }
    void deleteKey(const std::string& name) override { inner_->deleteKey(name); }
    void deleteAll() override { inner_->deleteAll(); }
    std::vector<std::string> keys() const override { return inner_->keys(); }
    bool save() override {
        const int k = ++flushes_;
        journal->line("F " + std::to_string(k) + " " + crash::encode(storedNow()));
        const bool saved = inner_->save();
        if (saved) {
            journal->line("D " + std::to_string(k));
        }
        return saved;
    }

private:
    std::unique_ptr<host::FilePreferenceStore> inner_;
    int flushes_ = 0;
};

int storedInt(const char* key) {
    return MyPlayerPrefs::GetInt(key, 0);
}

// ---- the player ----------------------------------------------------------------------------

struct Habits {
    int find = 6; // weights of the choices while a stage is played
    int miss = 1;
    int repeat = 1;
    int pinch = 1;
    int button = 3; // any button on top, each as likely
    int away = 1;   // the app to the background and back
    int wait = 2;
};

Habits habitsFor(host::SeededRandom& rng) {
    switch (rng.range(4)) {
    case 0: // finds nearly everything
        return {10, 1, 1, 1, 2, 1, 1};
    case 1: // misses a lot: the clock runs out, continues follow
        return {1, 10, 4, 1, 2, 1, 1};
    case 2: // presses buttons: items, the store, the panels
        return {3, 1, 1, 1, 10, 1, 2};
    default:
        return {};
    }
}

class Player {
public:
    Player(host::Engine& engine, std::uint32_t seed)
        : engine_(engine), rng_(seed), habits_(habitsFor(rng_)),
          drive_(engine, [this] { frame(); }) {}

    void frame() {
        engine_.step(kFrameTime);
        journalLog();
        moment(false);
    }

    // The game scene as it opens, before anything is done in it.
    void opened() {
        GameLogic& logic = *engine_.findComponent<GameLogic>();
        const velmora::StageRun& run = logic.stageRun();
        crash::Opened o;
        o.index = run.stageIndex;
        o.state = static_cast<int>(run.state);
        o.clock = velmora::number_text::formatFloat(run.clock);
        std::vector<host::Vec2> centres;
        for (const int region : run.foundRegions()) {
            centres.push_back(logic.container->regionCentre(region).xy());
        }
        o.positions = velmora::finished_diff_positions::format(centres);
        o.found = run.foundCount();
        o.regions = run.regionCount();
        o.coins = velmora::CoinStore::getCoinCount();
        o.total = storedInt(keys::total_finished_count);
        o.rated = storedInt(velmora::RequestRateLogic::KEY_REQUEST_RATED_SHOWED_COUNT);
        o.ads = storedInt(velmora::ADManager::KEY_HAS_BUY_REMOVE_AD);
        journal->line("R " + crash::encode(o));
    }

    [[noreturn]] void play() {
        for (;;) {
            act();
            const int settle = rng_.range(1, 12);
            for (int i = 0; i < settle; ++i) {
                frame();
            }
        }
    }

private:
    GameLogic* logic() const { return engine_.findComponent<GameLogic>(); }
    bool playing() const {
        return logic() && velmora::TheGame::Instance().CurrentState() == GameState::Playing;
    }

    void act() {
        std::vector<velmora::testing::Pressable> buttons =
            velmora::testing::pressableButtons(engine_);
        const bool stage = playing();
        struct Choice {
            int weight;
            void (Player::*run)(const std::vector<velmora::testing::Pressable>&);
        };
        const Choice choices[] = {
            {stage ? habits_.find : 0, &Player::find},
            {stage ? habits_.miss : 0, &Player::miss},
            {stage ? habits_.repeat : 0, &Player::repeat},
            {stage ? habits_.pinch : 0, &Player::pinch},
            {buttons.empty() ? 0 : habits_.button, &Player::pressOne},
            {habits_.away, &Player::away},
            {habits_.wait, &Player::wait},
        };
        int total = 0;
        for (const Choice& c : choices) {
            total += c.weight;
        }
        int pick = rng_.range(total);
        for (const Choice& c : choices) {
            if (pick < c.weight) {
                (this->*c.run)(buttons);
                return;
            }
            pick -= c.weight;
        }
    }

    crash::Action begin(const std::string& what) {
        crash::Action a;
        a.n = nextAction_++;
        a.what = what;
        a.coins = velmora::CoinStore::getCoinCount();
        a.rated = storedInt(velmora::RequestRateLogic::KEY_REQUEST_RATED_SHOWED_COUNT);
        a.ads = storedInt(velmora::ADManager::KEY_HAS_BUY_REMOVE_AD);
        return a;
    }
    void start(const crash::Action& a) {
        journal->line("A " + std::to_string(a.n) + " " + crash::encode(a));
    }
    void end(const crash::Action& a) {
        crash::ActionEnd e{a.n, velmora::CoinStore::getCoinCount(),
                           storedInt(velmora::RequestRateLogic::KEY_REQUEST_RATED_SHOWED_COUNT),
                           storedInt(velmora::ADManager::KEY_HAS_BUY_REMOVE_AD)};
        journal->line("E " + std::to_string(a.n) + " " + crash::encode(e));
    }

    // A tap on the picture, as a finger: pressed in one frame, lifted in the next. A point under
    // a button would press the button instead: such a place is left alone (buttons are pressed
    // by pressOne, which knows what each may charge).
    void tap(const char* what, host::Vec3 world) {
        if (host::ui::isOverUi(engine_, velmora::driver::SceneDriver::onScreen(engine_, world))) {
            return;
        }
        const crash::Action a = begin(what);
        start(a);
        drive_.tapWorld(world);
        end(a);
    }
    void find(const std::vector<velmora::testing::Pressable>&) {
        const velmora::StageRun& run = logic()->stageRun();
        const int region = run.firstUnfound();
        if (region < 0) {
            return;
        }
        // Any region not found yet, not always the first.
        std::vector<int> open;
        for (int r = 0; r < run.regionCount(); ++r) {
            if (!run.isFound(r)) {
                open.push_back(r);
            }
        }
        const int chosen =
            open[static_cast<std::size_t>(rng_.range(static_cast<int>(open.size())))];
        tap("tap-find",
            velmora::driver::regionOnPicture(*logic()->container, chosen, rng_.range(2) == 1));
    }
    void repeat(const std::vector<velmora::testing::Pressable>&) {
        const std::vector<int>& found = logic()->stageRun().foundRegions();
        if (found.empty()) {
            return;
        }
        const int region =
            found[static_cast<std::size_t>(rng_.range(static_cast<int>(found.size())))];
        tap("tap-repeat", velmora::driver::regionOnPicture(*logic()->container, region));
    }
    void miss(const std::vector<velmora::testing::Pressable>&) {
        const velmora::driver::MissGrid grid{.across = 12 + rng_.range(8),
                                             .down = 12 + rng_.range(8),
                                             .inset = 1,
                                             .margin = 8,
                                             .byColumns = rng_.range(2) == 1};
        try {
            tap("tap-miss", velmora::driver::missOnPicture(*logic()->container, grid));
        } catch (const std::runtime_error&) {
            // no free point on this grid: no miss this time
        }
    }
    // Two fingers spreading or closing over the picture, then a drag of one.
    void pinch(const std::vector<velmora::testing::Pressable>&) {
        const crash::Action a = begin("pinch");
        start(a);
        const host::Vec2 centre =
            velmora::driver::SceneDriver::onScreen(engine_, logic()->container->regionCentre(0));
        const float from = 20.0f + static_cast<float>(rng_.range(40));
        const float to = 20.0f + static_cast<float>(rng_.range(120));
        host::Input& input = host::Input::of(engine_);
        input.injectFingerDown(1, {centre.x - from, centre.y});
        input.injectFingerDown(2, {centre.x + from, centre.y});
        frame();
        const int steps = 3 + rng_.range(6);
        for (int i = 1; i <= steps; ++i) {
            const float d = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
            input.injectFingerMove(1, {centre.x - d, centre.y + static_cast<float>(i)});
            input.injectFingerMove(2, {centre.x + d, centre.y + static_cast<float>(i)});
            frame();
        }
        input.injectFingerUp(1);
        input.injectFingerUp(2);
        frame();
        end(a);
    }

    // A button on top, pressed and lifted between two frames, as the UI takes a pointer: what
    // the press does happens inside the lift, so the journal's "before" is the moment before it.
    void pressOne(const std::vector<velmora::testing::Pressable>& buttons) {
        const velmora::testing::Pressable& b =
            buttons[static_cast<std::size_t>(rng_.range(static_cast<int>(buttons.size())))];
        std::string name = b.path;
        std::replace(name.begin(), name.end(), ' ', '_');
        crash::Action a = begin("press:" + name);
        expectFrom(b.path, a);
        start(a);
        host::ui::pointerDown(engine_, b.at, 0);
        host::ui::pointerUp(engine_, b.at, 0);
        journalLog();
        end(a);
    }

    // What a button's charge or credit must come with. Buttons not named here move no coins.
    void expectFrom(const std::string& path, crash::Action& a) const {
        using velmora::testing::pathHas;
        const bool store =
            pathHas(path, velmora::CoinStore::kTemplateName + std::string("(Clone)"));
        GameLogic* g = logic();
        const std::string longer =
            g ? velmora::number_text::formatFloat(
                    std::min(static_cast<float>(keys::total_game_time),
                             g->stageRun().clock + static_cast<float>(keys::time_per_timeItem)))
              : crash::kNone;
        // The stored state of a stage under way (MyStageState::Playing).
        const std::string underWay =
            std::to_string(static_cast<int>(velmora::MyStageState::Playing));
        if (pathHas(path, "TimeItemButton")) {
            a.delta = -keys::item_price;
            a.clock = longer;
            a.state = underWay;
        } else if (pathHas(path, "RevealItemButton")) {
            a.delta = -keys::item_price;
            a.points = g ? g->stageRun().foundCount() + 1 : -1;
        } else if (pathHas(path, "ContinuePanel") && pathHas(path, "SpendCoinsButton")) {
            a.delta = -keys::item_price;
            a.clock = longer;
            a.state = underWay;
        } else if (pathHas(path, "FinishedPanel") && pathHas(path, "WatchVideoButton")) {
            a.delta = 5;
        } else if (store && pathHas(path, "BtCoins5")) {
            a.delta = velmora::StoreConstants::watch_video_reward_coin_count;
        } else if (store) {
            const struct {
                const char* card;
                int coins;
            } packs[] = {{"Pack30", 30}, {"Pack70", 70}, {"Pack150", 150}, {"Pack320", 320}};
            for (const auto& pack : packs) {
                if (pathHas(path, pack.card)) {
                    a.delta = pack.coins;
                }
            }
        }
    }

    // Sent to the background (the game flushes) and brought back.
    void away(const std::vector<velmora::testing::Pressable>&) {
        const crash::Action a = begin("background");
        start(a);
        engine_.sendAppPause(true);
        journalLog();
        engine_.sendAppPause(false);
        journalLog();
        end(a);
    }

    void wait(const std::vector<velmora::testing::Pressable>&) {
        const int frames = rng_.range(1, 150);
        for (int i = 0; i < frames; ++i) {
            frame();
        }
    }

    host::Engine& engine_;
    host::SeededRandom rng_;
    Habits habits_;
    velmora::driver::SceneDriver drive_;
    int nextAction_ = 1;
};

// ---- the run -------------------------------------------------------------------------------

struct Options {
    std::string save;
    std::string journal;
    std::uint32_t seed = 1;
    std::optional<int> setupCoins;
};

Options parse(int argc, char** argv) {
    Options o;
    for (host::Arguments args(argc, argv); args.next();) {
        const std::string& arg = args.current();
        if (arg == "--save") {
            o.save = args.value();
        } else if (arg == "--journal") {
            o.journal = args.value();
        } else if (arg == "--seed") {
            o.seed = static_cast<std::uint32_t>(std::stoul(args.value()));
        } else if (arg == "--stop-at") {
            stop.at = std::stol(args.value());
        } else if (arg == "--stop-on") {
            const std::string kind = args.value();
            if (kind != "any" && kind != "file") {
                throw std::invalid_argument("--stop-on takes any or file, not " + kind);
            }
            stop.fileOnly = kind == "file";
        } else if (arg == "--setup") {
            o.setupCoins = std::stoi(args.value());
        } else {
            throw std::invalid_argument("unknown argument " + arg);
        }
    }
    if (o.save.empty() || o.journal.empty()) {
        throw std::invalid_argument("--save DIR and --journal FILE are needed");
    }
    return o;
}

int run(const Options& o) {
    JournalFile file(o.journal);
    journal = &file;
    host::LogCapture capture;
    logged = &capture;
    host::log::setStderrLevel(host::LogLevel::Error);

    host::FaultyFileSystem files(host::realFileSystem());
    files.setHook([](const host::FileOpRecord&) { moment(true); });
    std::string problem;
    auto inner = host::FilePreferenceStore::openLocked(
        (std::filesystem::path(o.save) / host::kPrefsFileName).string(), files,
        std::chrono::milliseconds(0), problem);
    if (!inner) {
        std::fprintf(stderr, "velmora-crash-child: %s\n", problem.c_str());
        return 1;
    }
    host::Services::setPrefs(std::make_unique<JournaledStore>(std::move(inner)));
    host::Services::setClock(std::make_unique<host::FixedClock>(host::makeLocalTime(2026, 12, 24)));
    host::Services::setRandom(std::make_unique<host::SeededRandom>(o.seed));

    if (o.setupCoins) {
        MyPlayerPrefs::SetInt(keys::has_first_reward, 1);
        MyPlayerPrefs::SetInt(keys::key_last_daily_reward_day, velmora::HomeSceneUI::todayNumber());
        velmora::CoinStore::setCoinCount(*o.setupCoins);
        journalLog();
        host::Services::setPrefs(nullptr); // before the file system it uses
        return 0;
    }

    host::Audio::useSilentBackend();
    auto& texts = host::LocalizationTable::instance();
    texts.loadDefault();
    texts.setLanguageForThisRun("English");
    {
        host::Engine engine;
        auto display = host::Display::openHeadless(engine, 540, 960);
        if (!display) {
            std::fprintf(stderr, "velmora-crash-child: no headless display\n");
            return 1;
        }
        velmora::CrossPlatform::SetPlatformFactory(
            [] { return std::make_unique<velmora::BasePlatformUtils>(); });
        velmora::registerHomeScene(engine, false);
        velmora::registerGameScene(engine, false);
        Player player(engine, o.seed);
        engine.loadScene(keys::scene_name_game);
        player.frame();
        player.opened();
        player.play();
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(parse(argc, argv));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-crash-child: %s\n", e.what());
        return 1;
    }
}
