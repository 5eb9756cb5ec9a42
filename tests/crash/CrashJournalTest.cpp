// The crash gate's checks catch what they are for: journals of lives written as a faulty game
// would leave them, each refused, next to the sound ones, each passed.
#include "tests/crash/CrashJournal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora::crash {
namespace {

// A stage under way with two finds, 20 coins.
const std::string kOpen = "R idx=0 state=1 clock=31.5 pos=1,2;3,4; found=2 regions=5 coins=20 "
                          "total=0 rated=0 ads=0\n";
// Writes a flush that began and returned: the F line with the stored values, then the D line with
// the same k. The defaults stand for a stage under way, no rate request and no ads entry. A flush
// caught before its D has to be spelled out by hand, as the disk test below does.
std::string flush(int k, const std::string& clock, const std::string& pos, int coins,
                  const std::string& state = "1", int rated = 0, const std::string& ads = "~") {
    return "F " + std::to_string(k) + " idx=0 state=" + state + " clock=" + clock + " pos=" + pos +
           " coins=" + std::to_string(coins) + " total=0 rated=" + std::to_string(rated) +
           " ads=" + ads + "\n" + "D " + std::to_string(k) + "\n";
}
// Costs 5 of the 20 coins, so a flush storing 15 must also store clock 56.5, which is the opening
// 31.5 plus 25. points=-1 leaves the number of finds out of the check.
const std::string kTimeItem =
    "A 1 what=press:TimeItemButton delta=-5 coins=20 rated=0 ads=0 clock=56.5 state=1 points=-1\n";
const std::string kTimeItemEnd = "E 1 coins=15 rated=0 ads=0\n";
// A credit brings nothing but coins: clock and state are "~" and the finds are left open, so the
// balance alone is judged, and 20 + 30 = 50 is the one new value this action explains.
const std::string kPack =
    "A 1 what=press:Pack30 delta=30 coins=20 rated=0 ads=0 clock=~ state=~ points=-1\n";

// One life's journal with a fragment of the problem it must raise. The fragment is looked for in
// the first problem reported, so a faulty journal should break the rule it is named for before it
// breaks another.
struct LedgerCase {
    const char* name;
    std::string journal;
    const char* problem; // nullptr: sound
};

// Sound and faulty lives differ in as little as possible. The time item's journals differ in the
// flushed clock, 56.5 or 31.5; the pack's in the balance, 50 or 20 + 30 + 30 = 80. Between
// actions, 10 more coins pass when the rate count goes from 0 to 1 but are refused when it goes
// from 1 to 2.
TEST(CrashLedger, EveryChargeComesWithWhatItBoughtAndEveryCreditOnce) {
    const LedgerCase cases[] = {
        {"the time item flushed with its time",
         kOpen + kTimeItem + flush(1, "56.5", "1,2;3,4;", 15) + kTimeItemEnd, nullptr},
        {"the time item charged before its time was stored",
         kOpen + kTimeItem + flush(1, "31.5", "1,2;3,4;", 15) + kTimeItemEnd,
         "not 56.5 that it bought"},
        {"the reveal item charged before its find was stored",
         kOpen +
             "A 1 what=press:RevealItemButton delta=-5 coins=20 rated=0 ads=0 clock=~ state=~ "
             "points=3\n" +
             flush(1, "31.5", "1,2;3,4;", 15) + "E 1 coins=15 rated=0 ads=0\n",
         "not the 3 it bought"},
        {"the time item charged and never flushed", kOpen + kTimeItem + kTimeItemEnd,
         "without flushing it"},
        {"a pack credited once",
         kOpen + kPack + flush(1, "31.5", "1,2;3,4;", 50) + "E 1 coins=50 rated=0 ads=0\n",
         nullptr},
        {"a pack credited twice",
         kOpen + kPack + flush(1, "31.5", "1,2;3,4;", 80) + "E 1 coins=80 rated=0 ads=0\n",
         "stores 80 coins"},
        {"coins moved by a tap",
         kOpen + "A 1 what=tap-find delta=0 coins=20 rated=0 ads=0 clock=~ state=~ "
                 "points=-1\nE 1 coins=25 rated=0 ads=0\n",
         "may change it by 0 only"},
        {"the first rate request's gift between actions",
         kOpen +
             "A 1 what=wait delta=0 coins=20 rated=0 ads=0 clock=~ state=~ points=-1\nE 1 coins=20 "
             "rated=0 ads=0\n" +
             flush(1, "31.5", "1,2;3,4;", 30, "3", 1) +
             "A 2 what=tap-miss delta=0 coins=30 rated=1 ads=0 clock=~ state=~ points=-1\n",
         nullptr},
        {"the removal of ads bought and flushed",
         kOpen +
             "A 1 what=press:NoADsBt delta=0 coins=20 rated=0 ads=0 clock=~ state=~ points=-1\n" +
             flush(1, "31.5", "1,2;3,4;", 20, "1", 0, "1") + "E 1 coins=20 rated=0 ads=1\n",
         nullptr},
        {"the removal of ads bought and left for a later flush",
         kOpen +
             "A 1 what=press:NoADsBt delta=0 coins=20 rated=0 ads=0 clock=~ state=~ points=-1\n" +
             "E 1 coins=20 rated=0 ads=1\n",
         "removes the ads without flushing it"},
        {"a later rate request giving coins again",
         "R idx=0 state=3 clock=31.5 pos=1,2;3,4; found=2 regions=2 coins=20 total=8 rated=1 "
         "ads=0\n" +
             flush(1, "31.5", "1,2;3,4;", 30, "3", 2),
         "between actions stores 30 coins, not 20"},
    };
    for (const LedgerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Journal journal = parseJournal(c.journal);
        // A mistyped line would be dropped into the journal's problems, and the ledger would then
        // be judged on a life the case did not mean to describe.
        EXPECT_TRUE(journal.problems.empty());
        const std::vector<std::string> problems = checkLedger(journal);
        if (!c.problem) {
            // The streamed front() is evaluated only when the expectation fails, which is when the
            // list has an element.
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            // An assertion, because front() on an empty vector is undefined. It ends the whole
            // test, so later cases do not run after such a failure.
            ASSERT_FALSE(problems.empty());
            EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
        }
    }
}

// Pairs what a flush left on disk with the R line the next life of the game writes, and says
// whether the two agree.
struct OpenCase {
    const char* name;
    Saved stored;
    std::string opened;
    bool matches;
    const char* differs; // in the explanation when it does not match
};

// Fills Saved by position, so reordering its fields would move these texts to the wrong ones
// without a compile error. The index is "2", the coins "20", and the rate count and ads have no
// entry.
Saved stored(const char* state, const char* clock, const char* pos, const char* total = "0") {
    return {"2", state, clock, pos, "20", total, "~", "~"};
}

// The stored state decides what may open. State 1 keeps its clock and finds, and state 2 reopens
// as 1 with them. State 0 opens with clock 60 and no finds, whatever was stored. When the finds
// fill all regions the stage opens as 3 and the total rises by one: 4 becomes 5, and 6 is refused.
TEST(CrashReopen, TheGameOpensAsTheFlushLeftIt) {
    // The stored rate count and ads are "~" while the scene shows 0, so the matching cases also
    // require an absent entry to be read as zero.
    const std::string rest = " coins=20 rated=0 ads=0";
    const OpenCase cases[] = {
        {"under way", stored("1", "31.5", "1,2;3,4;"),
         "R idx=2 state=1 clock=31.5 pos=1,2;3,4; found=2 regions=5 total=0" + rest, true, ""},
        {"another clock", stored("1", "31.5", "1,2;3,4;"),
         "R idx=2 state=1 clock=60 pos=1,2;3,4; found=2 regions=5 total=0" + rest, false,
         "clock 60"},
        {"a find lost", stored("1", "31.5", "1,2;3,4;"),
         "R idx=2 state=1 clock=31.5 pos=1,2; found=1 regions=5 total=0" + rest, false,
         "finds 1,2;"},
        {"a find counted twice", stored("1", "31.5", "1,2;3,4;"),
         "R idx=2 state=1 clock=31.5 pos=1,2;3,4; found=3 regions=5 total=0" + rest, false,
         "3 finds counted for 2 stored"},
        {"failed opens under way", stored("2", "12", "1,2;"),
         "R idx=2 state=1 clock=12 pos=1,2; found=1 regions=5 total=0" + rest, true, ""},
        {"not begun opens afresh whatever the old clock", stored("0", "12", "1,2;"),
         "R idx=2 state=0 clock=60 pos= found=0 regions=5 total=0" + rest, true, ""},
        {"every region found finishes at once, counted once", stored("1", "40", "1,2;3,4;", "4"),
         "R idx=2 state=3 clock=40 pos=1,2;3,4; found=2 regions=2 total=5" + rest, true, ""},
        {"... and not twice", stored("1", "40", "1,2;3,4;", "4"),
         "R idx=2 state=3 clock=40 pos=1,2;3,4; found=2 regions=2 total=6" + rest, false,
         "finished total 6, not 5"},
        {"another stage", stored("3", "40", "1,2;"),
         "R idx=3 state=3 clock=40 pos=1,2; found=1 regions=1 total=0" + rest, false,
         "stage index 3"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Journal journal = parseJournal(c.opened + "\n");
        // The journal's opened() gives a pointer that is null when no R line was read, and it is
        // dereferenced just below.
        ASSERT_NE(journal.opened(), nullptr);
        std::string why;
        const auto match = matchOpened(*journal.opened(), {c.stored}, why);
        EXPECT_EQ(match.has_value(), c.matches) << why;
        EXPECT_NE(why.find(c.differs), std::string::npos) << why;
    }
}

TEST(CrashReopen, TheDiskHoldsTheLastFlushThatReturnedOrTheOneUnderWay) {
    // Index 2 and clock 50 occur in none of the journals below, so a result shows whether it came
    // from the earlier disk or from a flush of this life.
    const Saved before = stored("1", "50", "");
    const Journal none = parseJournal(kOpen);
    EXPECT_EQ(diskAfter(none, {before}), std::vector<Saved>{before});

    // Flush 1 has its D and flush 2 does not, so a kill may have left either one.
    const Journal done = parseJournal(kOpen + flush(1, "40", "1,2;", 20) +
                                      "F 2 idx=0 state=1 clock=30 pos=1,2; coins=20 total=0 "
                                      "rated=0 ads=~\n");
    const std::vector<Saved> after = diskAfter(done, {before});
    // The earlier disk is no longer a candidate once a flush has returned. The order counts too:
    // the returned flush comes first, then the one under way.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].clock, "40");
    EXPECT_EQ(after[1].clock, "30");

    // The F line stops after the coins and has no newline. Since a flush is journaled before it
    // starts, a half-written line means the store had not been touched, and the earlier disk still
    // stands.
    const Journal cut = parseJournal(kOpen + "F 1 idx=0 state=1 clock=40 pos=1,2; coins=20");
    EXPECT_EQ(diskAfter(cut, {before}), std::vector<Saved>{before}) << "a line cut short is none";
}

} // namespace
} // namespace velmora::crash
