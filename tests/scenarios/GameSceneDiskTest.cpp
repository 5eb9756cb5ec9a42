// The game scene over a store kept in a file: what a process killed at a given moment finds on
// disk (the file read afresh), and what a damaged or unusual store opens as.
#include "game/coins/StoreConstants.h"
#include "game/saved_state/PrefsCipher.h"
#include "host/services/PreferenceStore.h"
#include "tests/host/ServicesTestSupport.h"
#include "tests/scenarios/GameSceneSupport.h"

#include <functional>
#include <limits>

namespace {

using velmora::CoinStore;
using velmora::GameState;
using velmora::MyPlayerPrefs;
using namespace velmora::GameConstants;

// Plays the game scene over a preference store kept in a temporary file and checks both what
// reaches that file and how odd stored values are taken back. A test usually calls freshPlay to
// get a running stage with known coins, acts on it, and reads the file through onDisk, which goes
// around the live store and so sees flushed values only. The restoring tests go the other way:
// they quit, write values through the live store and open the scene on them. The store is a
// process-wide service, so the fixture swaps it in after the base set-up and out before the base
// tear-down.
class OnDisk : public velmora::testing::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        host::Services::setPrefs(
            std::make_unique<host::FilePreferenceStore>(path(), host::realFileSystem()));
    }
    void TearDown() override {
        // The file store is replaced while the temporary folder still exists, since the folder
        // goes only when the fixture is destroyed.
        host::Services::setPrefs(std::make_unique<host::MemoryPreferenceStore>());
        GameScene::TearDown();
    }
    std::string path() const { return folder.file("prefs.json"); }

    // What a process killed now would find: a new store on the same file.
    std::string onDisk(const char* key) const {
        // Reads the file at this moment; a value set in the live store but not yet flushed does
        // not show here.
        const host::FilePreferenceStore fresh(path(), host::realFileSystem());
        const velmora::PrefsCipher cipher(velmora::build::kCipherKey);
        const std::string value = fresh.getString(cipher.encrypt(key));
        return value.empty() ? "<none>" : cipher.decrypt(value);
    }
    static int entries(const std::string& positions) {
        return static_cast<int>(std::count(positions.begin(), positions.end(), ';'));
    }
    // Clears the store and starts a returning player's stage 1 with the given coins.
    void freshPlay(int coins) {
        // The order matters: the old scene quits first so that its last writes are deleted too,
        // and the coins are set after the deletion and before the scene opens.
        h.quit();
        MyPlayerPrefs::DeleteAll();
        CoinStore::setCoinCount(coins);
        openAndPlay();
    }
    void runOutOfTime() {
        // With 0.2 seconds left, 3.5 seconds cover both the end of the clock and the wait until
        // the panel asks whether to continue.
        logic().setGameTimeAndUpdateTimeText(0.2f);
        h.runFor(3.5f);
        ASSERT_TRUE(shown(logic().askIsContinuePanel));
    }

    host::testing::TempFolder folder;
};

// ---- a purchase reaches the disk with its charge ---------------------------------------------

struct Purchase {
    const char* name;
    std::function<void()> before; // brings the stage to where the purchase is made
    const char* button;
    std::function<void()> check; // what the disk holds right after
};

TEST_F(OnDisk, EachPurchaseIsOnDiskTogetherWithItsCharge) {
    // Each case starts with 5 coins and must end with 0, so each purchase costs 5. The time item
    // turns 20 seconds into 45, and the small tolerance allows for a clock that is running.
    const Purchase cases[] = {
        {"the reveal item", [] {}, "SafeArea/BottomBar/RevealItemButton",
         [this] { EXPECT_EQ(entries(onDisk(finished_diffs_tip_pos)), 1); }},
        {"the time item", [this] { logic().setGameTimeAndUpdateTimeText(20.0f); },
         "SafeArea/BottomBar/TimeItemButton",
         [this] { EXPECT_NEAR(std::stof(onDisk(current_time)), 45.0f, 0.05f); }},
        {"a continue with coins", [this] { runOutOfTime(); }, "ContinuePanel/Box/SpendCoinsButton",
         [this] {
             // Running out of time stored "2"; the paid continue has to put the stage back under
             // way on disk.
             EXPECT_EQ(onDisk(current_stage_state), "1");
             // The clock had reached zero, so the 25 seconds bought are all there is.
             EXPECT_EQ(onDisk(current_time), "25");
         }},
    };
    for (const Purchase& c : cases) {
        SCOPED_TRACE(c.name);
        freshPlay(5);
        c.before();
        click(c.button);
        // No pause or quit is asked for between the click and this read, so the purchase has to
        // flush the charge itself.
        EXPECT_EQ(onDisk(velmora::StoreConstants::key_coins_count), "0");
        c.check();
    }
}

// ---- the flushes of the stage's own moments -------------------------------------------------

struct Moment {
    const char* name;
    std::function<void()> act;
    std::function<void()> check;
};

TEST_F(OnDisk, TheBackgroundTheFinishAndRunningOutOfTimeFlushTheStage) {
    // The engine saves the store after every pause handler: what the game's own handler put on
    // disk is read by a hook that runs before that save.
    std::string stateAtPause;
    std::string positionsAtPause;
    h.engine().addAppHook(h.life(), "read the disk", [&](bool quitting, bool paused) {
        // Quitting and resuming are passed over, so the strings keep what was on disk at the
        // pause.
        if (paused && !quitting) {
            stateAtPause = onDisk(current_stage_state);
            positionsAtPause = onDisk(finished_diffs_tip_pos);
        }
    });
    const Moment cases[] = {
        {"the app sent to the background",
         [this] {
             tapWorld(regionOnScreen(0)); // stored without a flush
             h.pause();
         },
         [&] {
             EXPECT_EQ(stateAtPause, "1");
             EXPECT_EQ(entries(positionsAtPause), 1);
         }},
        {"the last find", [this] { findAll(); },
         [this] {
             EXPECT_EQ(onDisk(current_stage_state), "3");
             // freshPlay wiped the earlier total, so this finish is the first one counted.
             EXPECT_EQ(onDisk(total_finished_count), "1");
         }},
        {"out of time",
         [this] {
             // One find before the time ends shows that the positions are flushed along with the
             // new state.
             tapWorld(regionOnScreen(0));
             logic().setGameTimeAndUpdateTimeText(0.2f);
             // Just long enough for the 0.2 seconds to run out; the disk is read without waiting
             // for the panel.
             h.runFor(0.3f);
         },
         [this] {
             EXPECT_EQ(onDisk(current_stage_state), "2");
             EXPECT_EQ(entries(onDisk(finished_diffs_tip_pos)), 1);
         }},
    };
    for (const Moment& c : cases) {
        SCOPED_TRACE(c.name);
        freshPlay(0);
        c.act();
        c.check();
        // Ends the pause of the first case, so that the next one does not start in the background.
        h.resume();
    }
}

// ---- restoring ------------------------------------------------------------------------------

TEST_F(OnDisk, AStageStoredUnderWayWithEveryRegionFoundFinishesWhenOpened) {
    freshPlay(0);
    std::string all;
    for (std::size_t i = 0; i < container().diffAreas.size(); ++i) {
        const host::Vec3 p = regionOnScreen(i);
        // Builds the stored form by hand, "x,y;" for each region, from the places where a tap
        // would find them.
        all += velmora::number_text::formatFloat(p.x) + "," +
               velmora::number_text::formatFloat(p.y) + ";";
    }
    h.quit();
    MyPlayerPrefs::SetString(current_stage_state, "1");
    // No time is left and yet all is found: the finish has to win over running out of time.
    MyPlayerPrefs::SetString(current_time, "0");
    MyPlayerPrefs::SetString(finished_diffs_tip_pos, all);
    open();
    EXPECT_EQ(logic().finishedDiffCount, logic().diffCount);
    EXPECT_EQ(state(), GameState::Finished);
    EXPECT_EQ(onDisk(current_stage_state), "3");
    EXPECT_EQ(onDisk(total_finished_count), "1");
    EXPECT_TRUE(container().srcLeft->sceneObject().activeSelf());
    h.runFor(3.3f);
    EXPECT_TRUE(shown(logic().gameFinishedPanel));
}

TEST_F(OnDisk, AStoredClockThatIsNoNumberOfSecondsStartsFull) {
    for (const char* text : {"NaN", "Infinity", "-Infinity"}) {
        SCOPED_TRACE(text);
        freshPlay(10);
        // One find makes the stored stage worth keeping: the count checked below shows that a bad
        // clock costs the player the time only, not the progress.
        tapWorld(regionOnScreen(0));
        h.quit();
        MyPlayerPrefs::SetString(current_time, text);
        open();
        EXPECT_EQ(logic().finishedDiffCount, 1);
        // 60 is the full clock, used in place of a value that is not finite.
        EXPECT_EQ(logic().currentTime, 60.0f);
        EXPECT_EQ(logic().timeText->text(), "60");
        h.runFor(kCountdown + 1.0f);
        EXPECT_EQ(state(), GameState::Playing);
    }
    // The clock's text itself never converts a value out of range.
    logic().currentTime = std::numeric_limits<float>::quiet_NaN();
    h.step();
    EXPECT_EQ(logic().timeText->text(), "0");
}

struct Total {
    const char* name;
    std::function<void()> store;
    // The total expected on disk after one more finish.
    const char* after;
};

TEST_F(OnDisk, ADamagedOrFullFinishedTotalStillFinishesTheStage) {
    // An unreadable or negative total counts as zero, so one finish gives 1, and -4 does not
    // become -3. 2147483647 is the largest int, where adding one would overflow, so it stays as it
    // is.
    const Total cases[] = {
        {"does not decrypt",
         [] {
             // Written straight to the store, since the value must be encrypted with a different
             // key while its name is encrypted with the right one, so that the entry is found but
             // cannot be read.
             host::Services::prefs().setString(
                 velmora::PrefsCipher(velmora::build::kCipherKey).encrypt(total_finished_count),
                 velmora::PrefsCipher("ThisIsNotTheKeyOfTheStoreAtAll!!").encrypt("7"));
         },
         "1"},
        {"negative", [] { MyPlayerPrefs::SetString(total_finished_count, "-4"); }, "1"},
        {"at the largest count",
         [] { MyPlayerPrefs::SetString(total_finished_count, "2147483647"); }, "2147483647"},
    };
    for (const Total& c : cases) {
        SCOPED_TRACE(c.name);
        freshPlay(0);
        // Comes after freshPlay, which deletes every entry, and before the finish that adds to the
        // total.
        c.store();
        findAll();
        EXPECT_EQ(state(), GameState::Finished);
        EXPECT_EQ(onDisk(current_stage_state), "3");
        EXPECT_EQ(onDisk(total_finished_count), c.after);
        h.runFor(3.3f);
        EXPECT_TRUE(shown(logic().gameFinishedPanel));
    }
}

TEST_F(OnDisk, TheLargestStoredIndexOpensTheLastStage) {
    MyPlayerPrefs::SetString(current_stage_state, "1");
    MyPlayerPrefs::SetString(current_stage_index, "2147483647");
    openSeen();
    EXPECT_EQ(logic().currentStageIndex, logic().totalPicsCount - 1);
    // The index is not only limited in memory but also written back: with 10 stages, 2147483647
    // becomes 9 on disk.
    EXPECT_EQ(onDisk(current_stage_index), std::to_string(logic().totalPicsCount - 1));
    h.runFor(kCountdown);
    EXPECT_EQ(state(), GameState::Playing);
}

} // namespace
