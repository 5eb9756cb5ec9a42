// What a crash child (CrashChild.cpp) writes down as it plays, and what the harness
// (CrashHarness.cpp) checks of it once the child is killed.
//
// The journal is a text file, one event a line, in the order the events happened:
//   R <opened>   the stage and balance the game opened with, as the scene shows them
//   F <k> <saved> the store is about to flush its k-th time, holding these values
//   D <k>        that flush returned: the values are on disk
//   A <n> <act>  the player is about to act (press a button, tap, send the app away)
//   E <n> <end>  ... and has, leaving this balance
//   L <text>     the game logged an error or a warning
// Fields are `name=value` pairs; no value holds a space. Stored texts that are absent read "~".
//
// A flush is journaled before it starts and after it returns, so a kill leaves the disk holding
// the values of the last flush that returned, or those of a flush under way when it was killed.
// Every flushed state is one a kill could leave behind, so the balance is checked in each of
// them, not only in the one the next child opens: a coin is never charged in a flush that does
// not also hold what it bought, and no flush holds a balance that one charge or credit per action
// does not explain.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::crash {

inline constexpr const char* kNone = "~";

// The stored texts of the stage's progress and the balance ("~": no entry).
struct Saved {
    std::string index = kNone;
    std::string state = kNone;
    std::string clock = kNone;
    std::string positions = kNone;
    std::string coins = kNone;
    std::string total = kNone; // stages finished
    std::string rated = kNone; // rate requests shown (the first one gives coins)
    std::string ads = kNone;   // 1 once the removal of ads was bought
    bool operator==(const Saved& other) const = default;
};

// What the game scene shows right after it opened.
struct Opened {
    int index = 0;
    int state = 0;         // MyStageState as a number
    std::string clock;     // the run's clock in the store's float text
    std::string positions; // the found regions' centres, as a save would store them
    int found = 0;
    int regions = 0;
    int coins = 0;
    int total = 0;
    int rated = 0;
    int ads = 0;
};

// An action, and what a flush that holds its charge or credit must hold besides.
struct Action {
    int n = 0;
    std::string what;
    int delta = 0; // the balance's change when the action is carried out
    int coins = 0; // the balance before it
    int rated = 0;
    int ads = 0;
    std::string clock = kNone; // the stored clock text that comes with the change
    std::string state = kNone; // the stored stage state that comes with it
    int points = -1;           // the number of stored finds that comes with it (-1: any)
};

struct ActionEnd {
    int n = 0;
    int coins = 0;
    int rated = 0;
    int ads = 0;
};

struct Event {
    enum class Type { Opened, Flush, Done, Act, End, Log } type = Type::Log;
    int number = 0; // the flush's k or the action's n
    Saved saved;
    Opened opened;
    Action action;
    ActionEnd end;
    std::string text;
};

struct Journal {
    std::vector<Event> events;
    std::vector<std::string> problems; // lines that could not be read
    const Opened* opened() const;
};

std::string encode(const Saved& saved);
std::string encode(const Opened& opened);
std::string encode(const Action& action);
std::string encode(const ActionEnd& end);

Journal parseJournal(std::string_view text);

// The number of finds a stored positions text holds.
int pointsIn(const std::string& positions);

// The candidate the opened game agrees with, or std::nullopt with what differs from each.
std::optional<std::size_t> matchOpened(const Opened& opened, const std::vector<Saved>& candidates,
                                       std::string& why);

// The balance along one life of the game: every change explained by one action, every charge
// flushed together with what it bought, a purchase of the removal of ads flushed before the
// purchase ends. The problems found, in words.
std::vector<std::string> checkLedger(const Journal& journal);

// What the disk may hold once this life is over: the last flush that returned and one under way,
// or (when nothing was flushed) what it held before.
std::vector<Saved> diskAfter(const Journal& journal, const std::vector<Saved>& before);

} // namespace velmora::crash
