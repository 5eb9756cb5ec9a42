// Runs the built velmora-save program on a store file in a fresh folder.
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/saved_state/PrefsCipher.h"
#include "host/l10n/LocalizationTable.h"
#include "host/services/FileSystem.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"
#include "tests/support/ProgramRun.h"
#include "velmora/BuildSettings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace velmora {
namespace {

const std::string kTool = VELMORA_BINARY_DIR "/app/velmora-save";
const std::string kBuildKey = build::kCipherKey;
// Has the 32 characters the program requires. It must differ from the build's key, or the tests
// with foreign entries would find them readable.
const std::string kOtherKey = "0123456789abcdef0123456789ABCDEF";

using ToolRun = testing::ProgramResult;

// Binary mode keeps the bytes as they are on disk for the unchanged-file checks. A file that
// cannot be opened gives an empty string, not an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorting makes a comparison independent of the order in which dump writes its entries.
std::vector<std::string> sortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class SaveToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kTool)) << "build the velmora-save target first";
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-save-XXXXXX").string();
        // mkdtemp creates the folder and writes the chosen name over the X's in the string itself,
        // so pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        store_ = dir_ + "/prefs.json";
        host::Services::resetForTests();
    }
    void TearDown() override {
        host::Services::resetForTests();
        std::filesystem::remove_all(dir_);
    }

    // Options come before the command word, so --store goes in front of args. A command that needs
    // no store, such as float-text, turns withStore off.
    ToolRun run(std::initializer_list<std::string> args, bool withStore = true) const {
        std::vector<std::string> words;
        if (withStore) {
            words = {"--store", store_};
        }
        words.insert(words.end(), args.begin(), args.end());
        return testing::runProgram(kTool, words);
    }

    // The game's own view of the file: its store with the facade on top.
    void openAsTheGame() const {
        // This store does not shut out writers: the program can still change the file while it is
        // open. Holding the lock takes openLocked instead.
        host::Services::setPrefs(
            std::make_unique<host::FilePreferenceStore>(store_, host::realFileSystem()));
    }

    std::string dir_;
    std::string store_;
};

TEST_F(SaveToolTest, SetGetDumpDeleteAgreeWithTheGame) {
    EXPECT_EQ(run({"set", "key_coins_count", "42"}).status, 0);
    EXPECT_EQ(run({"set", "current_time", "37.5"}).status, 0);
    EXPECT_EQ(run({"set", "finished_diffs_tip_pos_", ""}).status, 0);

    const ToolRun got = run({"get", "key_coins_count"});
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, "42\n");

    openAsTheGame();
    EXPECT_EQ(MyPlayerPrefs::GetInt("key_coins_count", 0), 42);
    EXPECT_EQ(MyPlayerPrefs::GetFloat("current_time", 0.0f), 37.5f);
    // The facade returns the default for a stored empty text, just as for a missing one, so the
    // raw hasKey check has to prove that the entry exists. It can look the name up because
    // encrypting the same name again gives the same text.
    EXPECT_EQ(MyPlayerPrefs::GetString("finished_diffs_tip_pos_", "d"), "d");
    EXPECT_TRUE(
        host::Services::prefs().hasKey(PrefsCipher(kBuildKey).encrypt("finished_diffs_tip_pos_")));

    const ToolRun dumped = run({"dump"});
    EXPECT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_EQ(sortedLines(dumped.out),
              (std::vector<std::string>{"current_time\t37.5", "finished_diffs_tip_pos_\t",
                                        "key_coins_count\t42"}));

    EXPECT_EQ(run({"delete", "key_coins_count"}).status, 0);
    const ToolRun gone = run({"get", "key_coins_count"});
    // Status 1 stands for a well-formed request whose entry is missing; a second delete gives it
    // too.
    EXPECT_EQ(gone.status, 1);
    EXPECT_NE(gone.err.find("no entry"), std::string::npos) << gone.err;
    EXPECT_EQ(run({"delete", "key_coins_count"}).status, 1);
    EXPECT_EQ(sortedLines(run({"dump"}).out),
              (std::vector<std::string>{"current_time\t37.5", "finished_diffs_tip_pos_\t"}));
}

TEST_F(SaveToolTest, ReadsWhatTheGameSaved) {
    openAsTheGame();
    MyPlayerPrefs::SetFloat("current_time", 1.0f / 3.0f);
    MyPlayerPrefs::SetString("finished_diffs_tip_pos_", "a\tb\\c");
    // The program sees only the file, so the values must be saved before it runs. The float is
    // written with seven digits: 1/3 becomes 0.3333333.
    MyPlayerPrefs::SaveToDisk();
    EXPECT_EQ(run({"get", "current_time"}).out, "0.3333333\n");
    // get prints the value raw: a, a tab, b, one backslash, c. In dump a tab separates name and
    // value, so there the tab becomes a backslash and t, and the backslash is doubled.
    EXPECT_EQ(run({"get", "finished_diffs_tip_pos_"}).out, "a\tb\\c\n");
    // dump keeps one entry per line.
    EXPECT_EQ(sortedLines(run({"dump"}).out),
              (std::vector<std::string>{"current_time\t0.3333333",
                                        "finished_diffs_tip_pos_\ta\\tb\\\\c"}));
}

TEST_F(SaveToolTest, UndecryptableTextsGiveStatusTwoAndChangeNothing) {
    const PrefsCipher build(kBuildKey);
    {
        // Three kinds of entry: a readable name with an unreadable value, one that decrypts fully,
        // and a name encrypted with another key.
        host::FilePreferenceStore file(store_, host::realFileSystem());
        file.setString(build.encrypt("key_coins_count"), "garbage!");
        file.setString(build.encrypt("current_stage_index"), build.encrypt("3"));
        file.setString(PrefsCipher(kOtherKey).encrypt("x"), "");
        ASSERT_TRUE(file.save());
    }
    const std::string before = readAll(store_);

    const ToolRun got = run({"get", "key_coins_count"});
    // An unreadable value is told apart from a missing one: status 2 here, 1 for no entry.
    // Standard output stays empty, so a script cannot mistake the stored text for the value.
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.out, "");
    EXPECT_NE(got.err.find("does not decrypt"), std::string::npos) << got.err;

    const ToolRun dumped = run({"dump"});
    // dump does not stop at an unreadable entry. All three lines appear, with the stored text
    // shown where decryption fails, and the status still reports the failure.
    EXPECT_EQ(dumped.status, 2);
    const std::vector<std::string> lines = sortedLines(dumped.out);
    EXPECT_EQ(lines.size(), 3u) << dumped.out;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "current_stage_index\t3"), lines.end());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "key_coins_count\t<undecryptable value: garbage!>"),
        lines.end())
        << dumped.out;
    EXPECT_NE(dumped.out.find("<undecryptable name: " + PrefsCipher(kOtherKey).encrypt("x") + ">"),
              std::string::npos)
        << dumped.out;

    EXPECT_EQ(run({"decrypt", "garbage!"}).status, 2);
    EXPECT_EQ(readAll(store_), before);
    EXPECT_EQ(dumped.err.find(kBuildKey), std::string::npos);
}

TEST_F(SaveToolTest, OtherCipherKeyReadsOnlyItsOwnEntries) {
    EXPECT_EQ(run({"--cipher-key", kOtherKey, "set", "key_coins_count", "7"}).status, 0);
    EXPECT_EQ(run({"--cipher-key", kOtherKey, "get", "key_coins_count"}).out, "7\n");
    // Names are encrypted too, so the build's key does not find the entry at all: status 1. dump
    // walks through the entries instead, meets a name it cannot read and gives 2.
    EXPECT_EQ(run({"get", "key_coins_count"}).status, 1);
    EXPECT_EQ(run({"dump"}).status, 2);
    const ToolRun sealed = run({"--cipher-key", kOtherKey, "encrypt", "37.5"});
    EXPECT_EQ(sealed.out, PrefsCipher(kOtherKey).encrypt("37.5") + "\n");
    EXPECT_EQ(run({"encrypt", "37.5"}).out, PrefsCipher(kBuildKey).encrypt("37.5") + "\n");
    // The literal is split before the e because a hex escape takes in all hex digits that follow,
    // and e is one. The UTF-8 bytes must come back unchanged.
    EXPECT_EQ(run({"decrypt", PrefsCipher(kBuildKey).encrypt("Gr\xC3\xBC\xC3\x9F"
                                                             "e")})
                  .out,
              "Gr\xC3\xBC\xC3\x9F"
              "e\n");
}

TEST_F(SaveToolTest, FloatTextIsTheStoredForm) {
    // The number goes through a float and is written with at most seven significant digits.
    // 16777217 is 2^24 + 1, which a float cannot hold: it becomes 16777216 and prints as
    // 1.677722E+07. Minus zero loses its sign, and a comma between thousands is accepted.
    const struct {
        const char* number;
        const char* text;
    } cases[] = {{"37.5", "37.5\n"},
                 {"0.1234565", "0.1234565\n"},
                 {"16777217", "1.677722E+07\n"},
                 {"1e-5", "1E-05\n"},
                 {"-0", "0\n"},
                 {"1,234.5", "1234.5\n"}};
    for (const auto& c : cases) {
        const ToolRun result = run({"float-text", c.number}, false);
        EXPECT_EQ(result.status, 0) << c.number;
        EXPECT_EQ(result.out, c.text) << c.number;
    }
    // The largest float is about 3.4e38, so 3.5e39 is refused and not turned into infinity.
    EXPECT_EQ(run({"float-text", "3.5e39"}, false).status, 2);
    EXPECT_EQ(run({"float-text", "abc"}, false).status, 2);
}

TEST_F(SaveToolTest, BadUsageGivesStatusTwo) {
    // A valid store option goes in front of each row, so the empty row tests a missing command and
    // the --store row a second option without its value. The keys have 9 and 33 characters, on
    // either side of the required 32.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"get"},
        {"set", "only-a-key"},
        {"dump", "extra"},
        {"--bogus", "dump"},
        {"--store"},
        {"--cipher-key", "too short", "dump"},
        {"--cipher-key", kOtherKey + "!", "dump"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::vector<std::string> words = {"--store", store_};
        words.insert(words.end(), args.begin(), args.end());
        EXPECT_EQ(testing::runProgram(kTool, words).status, 2) << ::testing::PrintToString(args);
    }
    const ToolRun shortKey = run({"--cipher-key", "too short", "dump"});
    EXPECT_NE(shortKey.err.find("32 ASCII characters"), std::string::npos) << shortKey.err;
    // The message states the rule without repeating the rejected key.
    EXPECT_EQ(shortKey.err.find("too short"), std::string::npos) << shortKey.err;
    EXPECT_FALSE(std::filesystem::exists(store_));
}

// Writers run at the same moment, each one changing its own entry; every write a writer reported
// as done is in the file afterwards.
TEST_F(SaveToolTest, ConcurrentWritersLoseNoAcknowledgedWrite) {
    constexpr int kRounds = 50;
    constexpr int kWriters = 4;
    const PrefsCipher cipher(kBuildKey);
    for (int round = 1; round <= kRounds; ++round) {
        // All four writers start before any is waited for, so they compete for the file. One that
        // saved an outdated copy would drop another's entry or put it back to the previous round's
        // number.
        std::vector<std::unique_ptr<testing::ProgramRun>> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.push_back(std::make_unique<testing::ProgramRun>(
                kTool,
                std::vector<std::string>{"--store", store_, "--wait", "60", "set",
                                         "writer_" + std::to_string(w), std::to_string(round)}));
        }
        std::vector<bool> acknowledged;
        // finish() waits for the process, so the file is read only when no writer of this round is
        // still running.
        for (const auto& writer : writers) {
            acknowledged.push_back(writer->finish().status == 0);
        }
        const std::optional<host::PreferenceMap> entries = host::parsePrefsFile(readAll(store_));
        ASSERT_TRUE(entries.has_value()) << "round " << round;
        for (int w = 0; w < kWriters; ++w) {
            ASSERT_TRUE(acknowledged[static_cast<std::size_t>(w)])
                << "round " << round << ", writer " << w;
            const auto found = entries->find(cipher.encrypt("writer_" + std::to_string(w)));
            ASSERT_NE(found, entries->end()) << "round " << round << ", writer " << w;
            // Finding the entry is not enough: from the second round on it exists anyway, and a
            // lost write shows only as an older number.
            ASSERT_EQ(cipher.decrypt(found->second), std::to_string(round))
                << "round " << round << ", writer " << w;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(store_ + ".bak.new"));
    EXPECT_FALSE(std::filesystem::exists(store_ + ".tmp"));
}

TEST_F(SaveToolTest, WritingWaitsABoundedTimeForTheLockAndThenRefuses) {
    ASSERT_EQ(run({"set", "key_coins_count", "1"}).status, 0);
    const std::string before = readAll(store_);
    {
        // The game holds the lock for as long as it runs.
        std::string problem;
        // The lock lasts as long as this object, so the end of the block releases it and the set
        // after it succeeds even with a wait of 0.
        std::unique_ptr<host::FilePreferenceStore> game =
            host::FilePreferenceStore::openLocked(store_, host::realFileSystem(), {}, problem);
        ASSERT_NE(game, nullptr) << problem;

        for (const char* wait : {"0", "0.05"}) {
            const ToolRun refused = run({"--wait", wait, "set", "key_coins_count", "2"});
            EXPECT_EQ(refused.status, 1);
            EXPECT_NE(refused.err.find("another program is using " + store_), std::string::npos)
                << refused.err;
            EXPECT_NE(refused.err.find(store_ + ".lock"), std::string::npos) << refused.err;
            EXPECT_EQ(run({"--wait", wait, "delete", "key_coins_count"}).status, 1);
        }
        EXPECT_EQ(readAll(store_), before);
        // Reading needs no lock: the file is only ever replaced whole.
        EXPECT_EQ(run({"get", "key_coins_count"}).out, "1\n");
    }
    EXPECT_EQ(run({"--wait", "0", "set", "key_coins_count", "2"}).status, 0);
    EXPECT_EQ(run({"get", "key_coins_count"}).out, "2\n");
    // A negative or non-numeric wait is bad usage, even for dump, which takes no lock.
    EXPECT_EQ(run({"--wait", "-1", "dump"}).status, 2);
    EXPECT_EQ(run({"--wait", "soon", "dump"}).status, 2);
}

TEST_F(SaveToolTest, PlainEntriesAreShownAndChangedInTheClear) {
    openAsTheGame();
    // The table writes the language straight to the store, so it stands in the file unencrypted,
    // while the coins go through MyPlayerPrefs and are encrypted.
    host::LocalizationTable texts(&host::Services::prefs());
    texts.load(R"({"languages": ["English", "French"], "phrases": {}})", "test");
    texts.setCurrentLanguage("French");
    MyPlayerPrefs::SetInt("key_coins_count", 5);
    MyPlayerPrefs::SaveToDisk();
    host::Services::resetForTests();

    const ToolRun dumped = run({"dump"});
    EXPECT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_EQ(sortedLines(dumped.out),
              (std::vector<std::string>{"key_coins_count\t5", "language\tFrench"}));
    EXPECT_EQ(run({"get", "language"}).out, "French\n");

    // set recognises this name as a plain one and needs no --plain. An encrypted entry would be
    // missed by the game, which looks for the name in the clear.
    ASSERT_EQ(run({"set", "language", "German"}).status, 0);
    const std::optional<host::PreferenceMap> entries = host::parsePrefsFile(readAll(store_));
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->at("language"), "German");
    openAsTheGame();
    EXPECT_EQ(host::Services::prefs().getString(host::LocalizationTable::kLanguageKey), "German");
    host::Services::resetForTests();

    // Any other entry in the clear is one --plain reaches.
    ASSERT_EQ(run({"--plain", "set", "debug_flag", "on"}).status, 0);
    EXPECT_EQ(host::parsePrefsFile(readAll(store_))->at("debug_flag"), "on");
    EXPECT_EQ(run({"--plain", "get", "debug_flag"}).out, "on\n");
    // dump treats an unknown plain name as one that does not decrypt, and its message points to
    // --plain. The entry is deleted again so that the last dump lists only readable ones.
    const ToolRun unknown = run({"dump"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("<undecryptable name: debug_flag>"), std::string::npos);
    EXPECT_NE(unknown.err.find("--plain"), std::string::npos) << unknown.err;
    EXPECT_EQ(run({"--plain", "delete", "debug_flag"}).status, 0);

    EXPECT_EQ(run({"delete", "language"}).status, 0);
    EXPECT_EQ(sortedLines(run({"dump"}).out), (std::vector<std::string>{"key_coins_count\t5"}));
}

TEST_F(SaveToolTest, AStoreThatIsNoRegularFileIsRefusedAtOnce) {
    const std::string fifo = dir_ + "/fifo.json";
    // Opening a pipe that has no writer blocks, and /dev/zero never ends, so the type must be
    // known before the program reads. A link is judged by its target, but the message names the
    // path as given.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir_ + "/folder.json";
    std::filesystem::create_directories(folder);
    const std::string zeroLink = dir_ + "/zero.json";
    ASSERT_EQ(::symlink("/dev/zero", zeroLink.c_str()), 0);
    const std::pair<std::string, std::string> cases[] = {
        {fifo, fifo + ": not a regular file"},
        {"/dev/zero", "/dev/zero: not a regular file"},
        {zeroLink, zeroLink + ": not a regular file"},
        {folder, folder + ": a folder, not a file"},
    };
    for (const auto& [path, words] : cases) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"dump"}, {"get", "a"}, {"set", "a", "1"}}) {
            // runProgram is called directly, because run() would put the fixture's own store in
            // front.
            std::vector<std::string> args = {"--store", path};
            args.insert(args.end(), command.begin(), command.end());
            const ToolRun refused = testing::runProgram(kTool, args);
            EXPECT_EQ(refused.status, 1) << ::testing::PrintToString(args);
            EXPECT_NE(refused.err.find(words), std::string::npos) << refused.err;
        }
    }
    // set is refused before it creates a lock file. The pipe and the folder must also still be
    // there, not replaced by a new store.
    EXPECT_FALSE(std::filesystem::exists(fifo + ".lock"));
    EXPECT_FALSE(std::filesystem::exists(folder + ".lock"));
    EXPECT_FALSE(std::filesystem::exists(zeroLink + ".lock"));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// The game saves beyond 8 MiB only with its own entries: set makes a file of at most 8 MiB, and
// changes nothing when its value would take more.
TEST_F(SaveToolTest, SetKeepsTheFileWithinTheRoomTheGameNeeds) {
    constexpr std::size_t kRoom = 100000; // for "extra", well within one argument's length
    host::PreferenceMap entries = {{"filler", ""}, {"extra", ""}};
    // The size with both values empty, the filler and kRoom add up to exactly the limit, as each
    // plain letter takes one byte. An extra of 100000 bytes fills the file to the last byte;
    // 100001 is one too many.
    entries["filler"].assign(
        host::kMaxPrefsFileBytes - host::formatPrefsFile(entries).size() - kRoom, 'f');
    std::ofstream(store_, std::ios::binary) << host::formatPrefsFile(entries);
    const struct {
        std::size_t length;
        int status;
    } cases[] = {{kRoom + 1, 1}, {kRoom, 0}};
    for (const auto& c : cases) {
        const std::string before = readAll(store_);
        // --plain stores the value as given; encryption would change its length and upset the byte
        // count.
        const ToolRun result = run({"--plain", "set", "extra", std::string(c.length, 'x')});
        EXPECT_EQ(result.status, c.status) << c.length << ": " << result.err;
        if (c.status == 0) {
            EXPECT_EQ(std::filesystem::file_size(store_), host::kMaxPrefsFileBytes);
            continue;
        }
        // EXPECT_TRUE on the comparison keeps a failure from printing two texts of nearly 8 MiB.
        EXPECT_TRUE(readAll(store_) == before) << "the file changed, value of " << c.length;
        EXPECT_NE(result.err.find(std::to_string(host::kMaxPrefsFileBytes) + " bytes"),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("nothing changed"), std::string::npos) << result.err;
    }
}

TEST_F(SaveToolTest, InvalidStoreFileIsLeftAlone) {
    {
        std::ofstream out(store_, std::ios::binary);
        // This is valid JSON, but the count says 3 while there are no entries. The block closes
        // the stream, so the text is on disk before the program runs.
        out << "{\"format\": \"velmora-prefs\", \"version\": 1, \"entries\": {}, \"count\": 3}";
    }
    const std::string before = readAll(store_);
    EXPECT_EQ(run({"dump"}).status, 1);
    // set fails on such a file as well and does not start a new store over it.
    EXPECT_EQ(run({"set", "key_coins_count", "1"}).status, 1);
    EXPECT_EQ(readAll(store_), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              1); // the store alone: no lock, backup or temporary file is left
}

} // namespace
} // namespace velmora
