// velmora-crash: kills the game again and again while it plays, and checks that each time it
// opens again as it last flushed.
//
//   velmora-crash --kills N [--seed S] [--chains C] [--work DIR] [--child PATH] [--list-actions]
//
// A chain is one save folder and the lives played on it one after another: each life is a
// velmora-crash-child started on the folder with a seed and a stop moment drawn from the chain's
// own seeded source, stopped there by itself and killed with SIGKILL by this program. After each
// kill the next child opens the same folder, and the checks of CrashJournal.h run:
// - the game opens with the stage, its state, clock, finds, the balance and the counters of the
//   last flush that returned, or of the flush that was under way when the kill came;
// - no find is counted twice (the opened finds are the stored ones, one region each);
// - in every state a flush put on disk, a coin was charged only together with what it bought,
//   and the balance moved by one charge or credit per action, never twice;
// - the game logged no error and no warning.
// C chains run side by side (default 2), the kills shared among them. The first problem ends the
// run with status 1, the save folder as the failing child found it kept beside the chain, and
// the command that plays that life again. --list-actions prints how often each action was taken.
#include "host/base/Arguments.h"
#include "host/services/Services.h"
#include "tests/crash/CrashJournal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace crash = velmora::crash;

constexpr int kSetupCoins = 20;
// Where stops are drawn from: any moment of the first kMostMoments of a life (frames, file
// operations, journal lines), or one of its first kMostFileMoments file operations.
constexpr int kMostMoments = 1500;
constexpr int kMostFileMoments = 80;

struct Options {
    int kills = 300;
    std::uint32_t seed = 1;
    int chains = 2;
    std::string work;
    std::string child;
    bool listActions = false;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string tail(const std::string& text, std::size_t most = 2000) {
    return text.size() <= most ? text : "..." + text.substr(text.size() - most);
}

struct Life {
    std::uint32_t seed = 0;
    long stopAt = 0; // 0: the setup
    bool fileOnly = false;
};

struct Chain {
    int index = 0;
    host::SeededRandom rng{1};
    fs::path dir;
    std::vector<crash::Saved> disk; // what the save folder may hold now
    pid_t pid = -1;
    Life life;
    int lives = 0;
    int target = 0;

    fs::path save() const { return dir / "save"; }
    fs::path before() const { return dir / "save-before"; }
    fs::path journal() const { return dir / "journal.txt"; }
};

struct Figures {
    int kills = 0;
    int setups = 0;
    int insideFlush = 0;   // the kill came between a flush's start and its return
    int openedPending = 0; // ... and the next life found that flush's values on disk
    int opened = 0;
    int flushes = 0;
    int actions = 0;
    int stopsOnFile = 0;
    std::map<std::string, int> actionsByName;
};

std::vector<std::string> childArgs(const Options& o, const Chain& c) {
    std::vector<std::string> args = {o.child,
                                     "--save",
                                     c.save().string(),
                                     "--journal",
                                     c.journal().string(),
                                     "--seed",
                                     std::to_string(c.life.seed)};
    if (c.life.stopAt == 0) {
        args.insert(args.end(), {"--setup", std::to_string(kSetupCoins)});
    } else {
        args.insert(args.end(), {"--stop-at", std::to_string(c.life.stopAt), "--stop-on",
                                 c.life.fileOnly ? "file" : "any"});
    }
    return args;
}

pid_t spawn(const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "child.out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "child.err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(error));
    }
    return pid;
}

void startLife(const Options& o, Chain& c) {
    if (c.lives == 0) {
        c.life = {c.rng.below(1u << 30), 0, false};
    } else {
        const bool fileOnly = c.rng.range(10) < 4;
        c.life = {c.rng.below(1u << 30),
                  1 + c.rng.range(fileOnly ? kMostFileMoments : kMostMoments), fileOnly};
    }
    // The folder as this life finds it, kept until the next one starts: a failure plays again
    // from it.
    fs::remove_all(c.before());
    if (fs::exists(c.save())) {
        fs::copy(c.save(), c.before(), fs::copy_options::recursive);
    }
    c.pid = spawn(childArgs(o, c), c.dir);
}

std::string reproduce(const Options& o, const Chain& c) {
    Chain copy = c;
    copy.dir = c.dir / "again";
    std::string line = "  cp -r " + c.before().string() + " " + copy.save().string() + " &&";
    for (const std::string& word : childArgs(o, copy)) {
        line += " " + word;
    }
    return line;
}

// The checks after a life; an empty list when it passed.
std::vector<std::string> check(Chain& c, Figures& figures) {
    const crash::Journal journal = crash::parseJournal(readAll(c.journal().string()));
    std::vector<std::string> problems = journal.problems;
    for (const crash::Event& e : journal.events) {
        if (e.type == crash::Event::Type::Log) {
            problems.push_back("the game logged " + e.text);
        } else if (e.type == crash::Event::Type::Flush) {
            ++figures.flushes;
        } else if (e.type == crash::Event::Type::Act) {
            ++figures.actions;
            ++figures.actionsByName[e.action.what];
        }
    }
    std::vector<crash::Saved> base = c.disk;
    if (const crash::Opened* opened = journal.opened()) {
        ++figures.opened;
        std::string why;
        const std::optional<std::size_t> match = crash::matchOpened(*opened, c.disk, why);
        if (!match) {
            problems.push_back("the game opened with " + crash::encode(*opened) +
                               ", which is none of the states the disk may hold:" + why);
        } else {
            if (c.disk.size() > 1 && *match == c.disk.size() - 1) {
                ++figures.openedPending;
            }
            base = {c.disk[*match]};
        }
    }
    for (std::string& p : crash::checkLedger(journal)) {
        problems.push_back(std::move(p));
    }
    const std::vector<crash::Saved> after = crash::diskAfter(journal, base);
    if (!journal.events.empty() && after.size() > 1) {
        const crash::Event* last = nullptr;
        for (const crash::Event& e : journal.events) {
            if (e.type == crash::Event::Type::Flush || e.type == crash::Event::Type::Done) {
                last = &e;
            }
        }
        if (last && last->type == crash::Event::Type::Flush) {
            ++figures.insideFlush;
        }
    }
    c.disk = after;
    return problems;
}

int runAll(const Options& o) {
    fs::remove_all(o.work);
    fs::create_directories(o.work);
    std::vector<Chain> chains(static_cast<std::size_t>(o.chains));
    host::SeededRandom seeds(o.seed);
    for (int i = 0; i < o.chains; ++i) {
        Chain& c = chains[static_cast<std::size_t>(i)];
        c.index = i;
        c.rng.reseed(seeds.below(1u << 31));
        c.dir = fs::path(o.work) / ("chain-" + std::to_string(i));
        fs::create_directories(c.dir);
        c.disk = {crash::Saved{}};
        c.target = o.kills / o.chains + (i < o.kills % o.chains ? 1 : 0);
    }
    Figures figures;
    const auto began = std::chrono::steady_clock::now();
    int running = 0;
    for (Chain& c : chains) {
        startLife(o, c);
        ++running;
    }
    int status = 0;
    while (running > 0) {
        int raw = 0;
        const pid_t pid = waitpid(-1, &raw, WUNTRACED);
        if (pid < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("waitpid failed");
        }
        auto it = std::find_if(chains.begin(), chains.end(),
                               [pid](const Chain& c) { return c.pid == pid; });
        if (it == chains.end()) {
            continue;
        }
        Chain& c = *it;
        if (WIFSTOPPED(raw)) {
            kill(pid, SIGKILL); // at the moment the life chose; its end comes as a signal next
            continue;
        }
        c.pid = -1;
        --running;
        const bool setup = c.life.stopAt == 0;
        const bool killed = WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL;
        std::vector<std::string> problems;
        if (setup ? !(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) : !killed) {
            problems.push_back(
                (WIFEXITED(raw) ? "the child exited with status " + std::to_string(WEXITSTATUS(raw))
                                : "the child ended by signal " + std::to_string(WTERMSIG(raw))) +
                "; its errors:\n" + tail(readAll((c.dir / "child.err").string())));
        }
        if (problems.empty()) {
            problems = check(c, figures);
        }
        if (!problems.empty()) {
            std::fprintf(stderr, "velmora-crash: chain %d, life %d (%s):\n", c.index, c.lives,
                         setup ? "setup" : "killed");
            for (const std::string& p : problems) {
                std::fprintf(stderr, "  %s\n", p.c_str());
            }
            std::fprintf(stderr, "its journal is %s; to play that life again:\n%s\n",
                         c.journal().c_str(), reproduce(o, c).c_str());
            status = 1;
            for (Chain& other : chains) {
                if (other.pid > 0) {
                    kill(other.pid, SIGKILL);
                    waitpid(other.pid, &raw, 0);
                    other.pid = -1;
                    --running;
                }
            }
            break;
        }
        if (setup) {
            ++figures.setups;
        } else {
            ++figures.kills;
            figures.stopsOnFile += c.life.fileOnly ? 1 : 0;
        }
        ++c.lives;
        if (c.lives <= c.target) {
            startLife(o, c);
            ++running;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (o.listActions) {
        for (const auto& [what, count] : figures.actionsByName) {
            std::printf("%7d  %s\n", count, what.c_str());
        }
    }
    std::printf("velmora-crash: %d kills on %d chains in %.1f s (%.1f ms a kill); %d stopped at a "
                "file operation, %d inside a flush, %d opened at the flush under way; %d flushes "
                "and %d actions checked\n",
                figures.kills, o.chains, seconds,
                figures.kills > 0 ? 1000.0 * seconds / figures.kills : 0.0, figures.stopsOnFile,
                figures.insideFlush, figures.openedPending, figures.flushes, figures.actions);
    return status;
}

Options parse(int argc, char** argv) {
    Options o;
    for (host::Arguments args(argc, argv); args.next();) {
        const std::string& arg = args.current();
        if (arg == "--kills") {
            o.kills = std::stoi(args.value());
        } else if (arg == "--seed") {
            o.seed = static_cast<std::uint32_t>(std::stoul(args.value()));
        } else if (arg == "--chains") {
            o.chains = std::stoi(args.value());
        } else if (arg == "--work") {
            o.work = args.value();
        } else if (arg == "--child") {
            o.child = args.value();
        } else if (arg == "--list-actions") {
            o.listActions = true;
        } else {
            throw std::invalid_argument("unknown argument " + arg);
        }
    }
    if (o.kills < 1 || o.chains < 1 || o.chains > 64) {
        throw std::invalid_argument("--kills from 1, --chains from 1 to 64");
    }
    const fs::path self = fs::read_symlink("/proc/self/exe");
    if (o.child.empty()) {
        o.child = (self.parent_path() / "velmora-crash-child").string();
    }
    if (o.work.empty()) {
        o.work = (self.parent_path() / "crash-work").string();
    }
    o.chains = std::min(o.chains, o.kills);
    return o;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return runAll(parse(argc, argv));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-crash: %s\n", e.what());
        return 2;
    }
}
