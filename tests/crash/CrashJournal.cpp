/*
 * Reads the text journal of one life back into events and judges what the game did against them.
 * parseJournal makes the events, in the order of the lines, and the other functions depend on that
 * order. matchOpened picks, from the states the disk may have held, the one the game opened with.
 * checkLedger follows the balance through flushes and actions, and diskAfter works out the states
 * the next life may find. Its starting list should already be narrowed to the state matchOpened
 * picked, or states already ruled out are carried on. The encode functions write the same field
 * names that the parser looks up, so the two sides must change together.
 */
#include "tests/crash/CrashJournal.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

namespace velmora::crash {

namespace {

using Fields = std::map<std::string, std::string>;

// Takes the rest of a line as name=value words. Values end at white space, so one holding a space
// would lose its tail, and a word without '=' is dropped. The split is at the first '=': "pos="
// gives an empty value, which still counts as present. A name given twice keeps its last value.
Fields fieldsOf(std::istringstream& words) {
    Fields fields;
    std::string word;
    while (words >> word) {
        const auto eq = word.find('=');
        if (eq != std::string::npos) {
            fields[word.substr(0, eq)] = word.substr(eq + 1);
        }
    }
    return fields;
}

// The whole text has to be one int: "12" reads as 12, while "12x", an empty text or a value beyond
// int gives nullopt.
std::optional<int> number(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A stored integer text: absent reads as its default (0), as the game reads it.
int storedInt(const std::string& text) {
    // A text that is present but no integer becomes -1 rather than 0, so damage on disk is not
    // taken for an absent value.
    return text == kNone ? 0 : number(text).value_or(-1);
}

std::string storedPositions(const std::string& text) {
    return text == kNone ? "" : text;
}

// Looks up fields by name and remembers any failure: ok starts true and, once false, stays false,
// so a caller reads all it needs and tests once at the end. It holds a reference, so the map must
// outlive it.
struct Reader {
    const Fields& fields;
    bool ok = true;
    std::string text(const char* name) {
        const auto it = fields.find(name);
        if (it == fields.end()) {
            ok = false;
            return kNone;
        }
        return it->second;
    }
    int integer(const char* name) {
        const std::optional<int> value = number(text(name));
        ok = ok && value.has_value();
        return value.value_or(0);
    }
};

// Keeps every value as text, since the flush is compared with what was stored. ok is overwritten,
// not combined, so the caller passes a fresh flag and merges it with its own.
Saved savedFrom(const Fields& fields, bool& ok) {
    Reader r{fields};
    Saved s;
    s.index = r.text("idx");
    s.state = r.text("state");
    s.clock = r.text("clock");
    s.positions = r.text("pos");
    s.coins = r.text("coins");
    s.total = r.text("total");
    s.rated = r.text("rated");
    s.ads = r.text("ads");
    ok = r.ok;
    return s;
}

std::string describe(const Saved& s) {
    return encode(s);
}

// The rate request's gift: the first showing ever gives coins, once.
constexpr int kRateGift = 10;
// Tells the gift from the request counter alone: 0 to 1 gives 10, 1 to 2 gives 0. The ledger
// subtracts it so that a gift landing in the middle of an action is not mistaken for a wrong
// charge.
int giftBetween(int ratedBefore, int ratedAfter) {
    return ratedBefore == 0 && ratedAfter >= 1 ? kRateGift : 0;
}

} // namespace

// The pointer leads into events, so it holds only while the journal lives and its events are left
// unchanged.
const Opened* Journal::opened() const {
    for (const Event& e : events) {
        if (e.type == Event::Type::Opened) {
            return &e.opened;
        }
    }
    return nullptr;
}

std::string encode(const Saved& s) {
    return "idx=" + s.index + " state=" + s.state + " clock=" + s.clock + " pos=" + s.positions +
           " coins=" + s.coins + " total=" + s.total + " rated=" + s.rated + " ads=" + s.ads;
}

std::string encode(const Opened& o) {
    return "idx=" + std::to_string(o.index) + " state=" + std::to_string(o.state) +
           " clock=" + o.clock + " pos=" + o.positions + " found=" + std::to_string(o.found) +
           " regions=" + std::to_string(o.regions) + " coins=" + std::to_string(o.coins) +
           " total=" + std::to_string(o.total) + " rated=" + std::to_string(o.rated) +
           " ads=" + std::to_string(o.ads);
}

// Leaves out the action's number: the parser expects that as a bare word between the tag and these
// fields.
std::string encode(const Action& a) {
    return "what=" + a.what + " delta=" + std::to_string(a.delta) +
           " coins=" + std::to_string(a.coins) + " rated=" + std::to_string(a.rated) +
           " ads=" + std::to_string(a.ads) + " clock=" + a.clock + " state=" + a.state +
           " points=" + std::to_string(a.points);
}

std::string encode(const ActionEnd& e) {
    return "coins=" + std::to_string(e.coins) + " rated=" + std::to_string(e.rated) +
           " ads=" + std::to_string(e.ads);
}

// Each whole line becomes one event or one problem. A line that cannot be read is left out of
// events, so the later checks run on the rest; an empty line counts as unreadable too.
Journal parseJournal(std::string_view text) {
    Journal journal;
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            break; // a line cut short by the kill was never written whole: not an event
        }
        const std::string line(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        Event e;
        bool ok = true;
        if (tag == "L") {
            e.type = Event::Type::Log;
            // Skips the tag and the one character after it; the message is kept as it is, as it
            // may hold spaces and '=' of its own.
            e.text = line.size() > 2 ? line.substr(2) : "";
            journal.events.push_back(e);
            continue;
        }
        // Lines other than L and R carry a number straight after the tag. It must be taken off the
        // stream before the fields are read.
        if (tag != "R") {
            std::string n;
            words >> n;
            const std::optional<int> value = number(n);
            ok = value.has_value();
            e.number = value.value_or(0);
        }
        const Fields fields = fieldsOf(words);
        Reader r{fields};
        if (tag == "R") {
            e.type = Event::Type::Opened;
            // The values fill the struct by position, so their order must follow its members.
            // Braces evaluate left to right, and r.ok is final only after the last of them.
            e.opened = {r.integer("idx"),   r.integer("state"), r.text("clock"),
                        r.text("pos"),      r.integer("found"), r.integer("regions"),
                        r.integer("coins"), r.integer("total"), r.integer("rated"),
                        r.integer("ads")};
            ok = ok && r.ok;
        } else if (tag == "F") {
            e.type = Event::Type::Flush;
            bool savedOk = true;
            e.saved = savedFrom(fields, savedOk);
            ok = ok && savedOk;
        } else if (tag == "D") {
            e.type = Event::Type::Done;
        } else if (tag == "A") {
            e.type = Event::Type::Act;
            e.action = {e.number,           r.text("what"),     r.integer("delta"),
                        r.integer("coins"), r.integer("rated"), r.integer("ads"),
                        r.text("clock"),    r.text("state"),    r.integer("points")};
            ok = ok && r.ok;
        } else if (tag == "E") {
            e.type = Event::Type::End;
            e.end = {e.number, r.integer("coins"), r.integer("rated"), r.integer("ads")};
            ok = ok && r.ok;
        } else {
            ok = false;
        }
        if (!ok) {
            journal.problems.push_back("journal line " + std::to_string(lineNumber) +
                                       " cannot be read: " + line);
            continue;
        }
        journal.events.push_back(e);
    }
    return journal;
}

// Every stored point ends with ';', so "a;b;" counts as 2 and an empty text as 0.
int pointsIn(const std::string& positions) {
    return static_cast<int>(std::count(positions.begin(), positions.end(), ';'));
}

// Returns the index of the first candidate that agrees on everything checked. The caller reads
// meaning into that index, as the flush under way stands last in the list. why gathers the
// differences of each candidate rejected before, so it may hold text even when a match is found.
std::optional<std::size_t> matchOpened(const Opened& o, const std::vector<Saved>& candidates,
                                       std::string& why) {
    why.clear();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Saved& s = candidates[i];
        std::vector<std::string> differ;
        auto expect = [&differ](bool holds, const std::string& what) {
            if (!holds) {
                differ.push_back(what);
            }
        };
        const int state = storedInt(s.state);
        const std::string positions = storedPositions(s.positions);
        // Clocks are compared as text, so an absent one needs the same spelling the game reports
        // for zero.
        const std::string clock = s.clock == kNone ? "0" : s.clock;
        // A stage stored under way with every region found finishes as it opens.
        const bool finishesAtOpen =
            (state == 1 || state == 2) && o.regions > 0 && pointsIn(positions) == o.regions;
        expect(o.index == storedInt(s.index), "stage index " + std::to_string(o.index));
        // For a stage not begun, the stored clock and finds are not consulted: the game must show
        // no finds and a clock of 60.
        if (state == 0) {
            expect(o.state == 0, "state " + std::to_string(o.state) + " for a stage not begun");
            expect(o.found == 0, std::to_string(o.found) + " finds on a stage not begun");
            expect(o.clock == "60", "clock " + o.clock + " on a stage not begun");
        } else {
            // Stored state 2 opens as 1. With 5 regions, 5 stored finds and state 1, the game must
            // open in state 3.
            const int opensAs = state == 3 || finishesAtOpen ? 3 : 1;
            expect(o.state == opensAs, "state " + std::to_string(o.state) + ", not " +
                                           std::to_string(opensAs) + " for stored " + s.state);
            expect(o.clock == clock, "clock " + o.clock);
            expect(o.positions == positions, "finds " + o.positions);
            expect(o.found == pointsIn(positions), std::to_string(o.found) + " finds counted for " +
                                                       std::to_string(pointsIn(positions)) +
                                                       " stored");
        }
        expect(o.coins == storedInt(s.coins), "balance " + std::to_string(o.coins));
        // Finishing at open also counts the stage: a stored total of 7 is then expected to open as
        // 8.
        const int total = storedInt(s.total) + (finishesAtOpen ? 1 : 0);
        expect(o.total == total,
               "finished total " + std::to_string(o.total) + ", not " + std::to_string(total));
        expect(o.rated == storedInt(s.rated), "rate requests " + std::to_string(o.rated));
        expect(o.ads == storedInt(s.ads), "ads removed " + std::to_string(o.ads));
        if (differ.empty()) {
            return i;
        }
        why += "\n  against the flushed " + describe(s) + ":";
        for (const std::string& d : differ) {
            why += " " + d + ";";
        }
    }
    return std::nullopt;
}

// Walks the events once, holding the balance at rest and, between an Act and its End, the action
// under way. A kill may leave the last action without an End; its flushes are still checked, and
// nothing is asked of its outcome.
std::vector<std::string> checkLedger(const Journal& journal) {
    std::vector<std::string> problems;
    const Opened* opened = journal.opened();
    if (!opened) {
        return problems; // killed before the game opened: no action was taken
    }
    int balance = opened->coins; // at rest, between actions
    int rated = opened->rated;
    const Action* inside = nullptr;
    bool chargeFlushed = false;
    int adsFlushedInside = -1; // the flag as the last flush inside the action stored it
    bool seenOpen = false;
    auto say = [&problems](const std::string& text) { problems.push_back(text); };
    for (const Event& e : journal.events) {
        switch (e.type) {
        case Event::Type::Opened:
            seenOpen = true;
            break;
        case Event::Type::Flush: {
            const int coins = storedInt(e.saved.coins);
            const int stored = storedInt(e.saved.rated);
            // Opening may flush before the Opened event is written, so these flushes are held
            // against the balance reported afterwards.
            if (!seenOpen) {
                if (coins != opened->coins) {
                    say("flush " + std::to_string(e.number) + " while opening stores " +
                        std::to_string(coins) + " coins, the game opened with " +
                        std::to_string(opened->coins));
                }
                break;
            }
            if (!inside) {
                // balance and rated are not moved here. With 20 coins and no request yet, each
                // flush after the first showing must store 30, until the next Act takes 30 as the
                // new balance.
                const int gift = giftBetween(rated, stored);
                if (coins != balance + gift) {
                    say("flush " + std::to_string(e.number) + " between actions stores " +
                        std::to_string(coins) + " coins, not " + std::to_string(balance + gift));
                }
                break;
            }
            const Action& a = *inside;
            // Overwritten by each flush, so at the End it tells what the latest one stored, not
            // whether some earlier one had it right.
            adsFlushedInside = storedInt(e.saved.ads);
            // With 20 coins before and a delta of -5, a flush may store 20 (not charged yet) or 15
            // (charged). If the gift came in between, 25 also passes, as 25 - 10 is 15. A double
            // charge, 10, matches neither and is reported.
            const int net = coins - giftBetween(a.rated, stored);
            const std::string where = "flush " + std::to_string(e.number) + " inside " + a.what +
                                      " (coins " + std::to_string(a.coins) + " before, " +
                                      std::to_string(a.delta) + " when done)";
            // The change is on disk with this flush, so what it bought must be in the same one;
            // otherwise a kill right after would leave the coins gone and nothing gained. kNone,
            // or negative points, means the action names no such thing to check.
            if (a.delta != 0 && net == a.coins + a.delta) {
                chargeFlushed = true;
                if (a.clock != kNone && e.saved.clock != a.clock) {
                    say(where + " stores the change with the clock " + e.saved.clock + ", not " +
                        a.clock + " that it bought");
                }
                if (a.state != kNone && e.saved.state != a.state) {
                    say(where + " stores the change with the stage state " + e.saved.state +
                        ", not " + a.state);
                }
                if (a.points >= 0 && pointsIn(storedPositions(e.saved.positions)) != a.points) {
                    say(where + " stores the change with " +
                        std::to_string(pointsIn(storedPositions(e.saved.positions))) +
                        " finds, not the " + std::to_string(a.points) + " it bought");
                }
            } else if (net != a.coins) {
                say(where + " stores " + std::to_string(coins) + " coins");
            }
            break;
        }
        case Event::Type::Act: {
            const Action& a = e.action;
            const int gift = giftBetween(rated, a.rated);
            // Coins that moved since the last action without a gift to explain them show up here,
            // even if no flush stored them.
            if (a.coins != balance + gift) {
                say("before " + a.what + " the balance is " + std::to_string(a.coins) + ", not " +
                    std::to_string(balance + gift));
            }
            // Goes on from the reported balance even after a mismatch, so one error is not
            // reported again at each later action.
            balance = a.coins;
            rated = a.rated;
            inside = &a;
            chargeFlushed = false;
            adsFlushedInside = -1;
            break;
        }
        case Event::Type::End: {
            if (!inside) {
                say("an action ends that did not begin");
                break;
            }
            const Action& a = *inside;
            const int net = e.end.coins - giftBetween(a.rated, e.end.rated);
            // An action may also end without its change, for instance with 20 coins still 20; only
            // a partial, doubled or foreign amount is a problem.
            if (net != a.coins && net != a.coins + a.delta) {
                say(a.what + " changes the balance from " + std::to_string(a.coins) + " to " +
                    std::to_string(e.end.coins) + "; it may change it by " +
                    std::to_string(a.delta) + " only");
            } else if (a.delta != 0 && net == a.coins + a.delta && !chargeFlushed) {
                say(a.what + " changes the balance by " + std::to_string(a.delta) +
                    " without flushing it");
            }
            // Without a flush inside the action the remembered flag is -1, so a flag that changed
            // from 0 to 1 is reported as not stored.
            if (e.end.ads != a.ads && adsFlushedInside != e.end.ads) {
                say(a.what + " removes the ads without flushing it");
            }
            balance = e.end.coins;
            rated = e.end.rated;
            inside = nullptr;
            break;
        }
        case Event::Type::Done:
        case Event::Type::Log:
            break;
        }
    }
    return problems;
}

// Pairs each flush with the Done that follows it. For a flush that returned and then one cut by
// the kill, the result is both their states, the returned one first. The pointers lead into the
// journal, and the states are copied out before returning.
std::vector<Saved> diskAfter(const Journal& journal, const std::vector<Saved>& before) {
    const Saved* lastDone = nullptr;
    const Saved* pending = nullptr;
    for (const Event& e : journal.events) {
        if (e.type == Event::Type::Flush) {
            pending = &e.saved;
        } else if (e.type == Event::Type::Done && pending) {
            lastDone = pending;
            pending = nullptr;
        }
    }
    std::vector<Saved> after;
    if (lastDone) {
        after.push_back(*lastDone);
    } else {
        // No flush returned in this life, so whatever could be on disk before still can be.
        after = before;
    }
    // The flush under way may or may not have reached the disk, so it is added beside the older
    // states, and last, where the caller expects it. If its values equal a state already listed,
    // nothing is added, since the two could not be told apart.
    if (pending && std::find(after.begin(), after.end(), *pending) == after.end()) {
        after.push_back(*pending);
    }
    return after;
}

} // namespace velmora::crash
