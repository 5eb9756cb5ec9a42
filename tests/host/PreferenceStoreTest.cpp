/*
 * Checks that a key-value store keeps its entries through save and reload, and that damage,
 * interference or odd paths lose as little as possible. Most tests build a store on a file in a
 * temporary folder, change entries in memory, call save(), and then judge the result through a
 * second store or the raw bytes. Constructing a file store already loads it, and may rename an
 * unusable file or fall back to the ".bak" copy, so files and log captures must be in place before
 * the constructor runs. Other tests work on the text format, the lock that keeps a second store
 * out, and the choice of data folder.
 */
#include "host/services/PreferenceStore.h"

#include "host/base/Log.h"
#include "host/services/FaultyFileSystem.h"
#include "tests/host/ServicesTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// Goes through keys() and getString() alone, so the same comparison serves the file store and the
// memory store. A name that holds an empty value still lands in the map, because keys() lists it;
// a deleted name does not.
PreferenceMap contentsOf(const PreferenceStore& store) {
    PreferenceMap out;
    for (const std::string& name : store.keys()) {
        out[name] = store.getString(name);
    }
    return out;
}

// Builds a temporary store, so the result comes from the disk and not from the memory of the store
// under test. This is not a pure read: loading an unusable file renames it, so a test that wants
// the original file must look at it before calling this.
PreferenceMap loadFrom(const std::string& path) {
    return contentsOf(FilePreferenceStore(path, realFileSystem()));
}

void fill(PreferenceStore& store, const PreferenceMap& entries) {
    for (const auto& [name, value] : entries) {
        store.setString(name, value);
    }
}

// Built once and handed out by reference, so what a test writes and what it compares with are the
// same map. It has twelve entries, among them names that differ just in case and an empty name,
// which a store that folds case or treats "" as missing would lose.
const PreferenceMap& awkwardEntries() {
    // The strings with a NUL inside need their length spelled out: "nul", the NUL and "inside"
    // make 3 + 1 + 6 = 10 bytes. Built from the bare literal, the string would end at the NUL and
    // the case would test nothing.
    static const PreferenceMap entries = {
        {"plain", "text"},
        {"empty value", ""},
        {"", "under the empty name"},
        {"Case", "upper"},
        {"case", "lower"},
        {"unicode \u00e9\u65e5\u672c \U0001F389",
         "\u0437\u043d\u0430\u0447\u0435\u043d\u0438\u0435 \u2603"},
        {"arabic", "\u0645\u0631\u062d\u0628\u0627 123"},
        {"quote\" back\\slash /", "\b\f\n\r\t\"\\"},
        {"control", "\x01\x1f\x7f"},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"base64", "q83vASNFZ4mrze8BI0VniQ=="},
        {"long", std::string(100000, 'x') + "end"},
    };
    return entries;
}

TEST(PreferenceStoreTest, ArbitraryNamesAndValuesSurviveASaveAndReload) {
    TempFolder folder;
    const std::string path = folder.file("prefs.json");
    {
        // The inner block ends this store's life before the reload, so the second store has
        // nothing but the file to take its entries from.
        FilePreferenceStore store(path, realFileSystem());
        fill(store, awkwardEntries());
        ASSERT_TRUE(store.save());
    }
    FilePreferenceStore reloaded(path, realFileSystem());
    EXPECT_EQ(contentsOf(reloaded), awkwardEntries());
    // getString() gives "" both for an entry that holds an empty value and for a name that was not
    // written. hasKey() is what tells the two apart, so both are asked here.
    EXPECT_TRUE(reloaded.hasKey("empty value"));
    EXPECT_FALSE(reloaded.hasKey("never written"));
    EXPECT_EQ(reloaded.getString("never written"), "");
    EXPECT_FALSE(reloaded.hasUnsavedChanges());

    // The file is plain JSON that any reader can take apart.
    const auto doc = nlohmann::json::parse(readBytes(path));
    EXPECT_EQ(doc.at("format"), "velmora-prefs");
    EXPECT_EQ(doc.at("version"), 1);
    EXPECT_EQ(doc.at("count"), awkwardEntries().size());
    EXPECT_EQ(doc.at("entries").get<PreferenceMap>(), awkwardEntries());
}

TEST(PreferenceStoreTest, MemoryStoreKeepsTheSameEntries) {
    MemoryPreferenceStore store;
    fill(store, awkwardEntries());
    EXPECT_EQ(contentsOf(store), awkwardEntries());
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.save());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(store.saveCount(), 1);
}

TEST(PreferenceStoreTest, DeletionsReachTheFile) {
    TempFolder folder;
    const std::string path = folder.file("prefs.json");
    FilePreferenceStore store(path, realFileSystem());
    // "c" holds an empty value on purpose: after deleteKey("c") its getString() result would look
    // the same as before, so the deletion has to be seen through hasKey() and the reloaded map.
    fill(store, {{"a", "1"}, {"b", "2"}, {"c", ""}});
    ASSERT_TRUE(store.save());

    store.deleteKey("b");
    store.deleteKey("c");
    store.deleteKey("never written");
    EXPECT_FALSE(store.hasKey("c"));
    ASSERT_TRUE(store.save());
    EXPECT_EQ(loadFrom(path), (PreferenceMap{{"a", "1"}}));

    store.deleteAll();
    EXPECT_TRUE(store.keys().empty());
    ASSERT_TRUE(store.save());
    EXPECT_TRUE(loadFrom(path).empty());
    // A missing file would also load as an empty map. Parsing the bytes shows that saving after
    // deleteAll() leaves a complete document with no entries in it.
    EXPECT_TRUE(parsePrefsFile(readBytes(path)).has_value());
}

TEST(PreferenceStoreTest, WritesStayInMemoryUntilSave) {
    TempFolder folder;
    const std::string path = folder.file("prefs.json");
    {
        // This store is destroyed while "pending" is still unsaved. The reload below finds "saved"
        // alone, which shows that the destructor does not write: a caller who skips save() loses
        // the change.
        FilePreferenceStore store(path, realFileSystem());
        store.setString("saved", "1");
        ASSERT_TRUE(store.save());
        store.setString("pending", "2");
        EXPECT_TRUE(store.hasUnsavedChanges());
    }
    EXPECT_EQ(loadFrom(path), (PreferenceMap{{"saved", "1"}}));
}

TEST(PreferenceStoreTest, SaveWithNothingChangedTouchesNoFile) {
    TempFolder folder;
    const std::string path = folder.file("prefs.json");
    // Passes calls on to the real file system and counts them, which makes "touches no file"
    // something a test can measure. clearTrace() starts the count again, so what the first save
    // did is left out.
    FaultyFileSystem files(realFileSystem());
    FilePreferenceStore store(path, files);
    store.setString("a", "1");
    ASSERT_TRUE(store.save());

    files.clearTrace();
    EXPECT_TRUE(store.save());
    // Neither of these calls changes the contents, so neither may mark the store as changed. If
    // one did, the save below would rewrite the file and the count would rise above 0.
    store.setString("a", "1"); // same value
    store.deleteKey("absent");
    EXPECT_TRUE(store.save());
    EXPECT_EQ(files.count(), 0);

    // The counterpart of the zero above: a real change must show up in the count, or the earlier
    // check would also pass with a counter that does not work.
    store.setString("a", "2");
    EXPECT_TRUE(store.save());
    EXPECT_GT(files.count(), 0);

    // Right after loading a valid file there is nothing to write either.
    FilePreferenceStore reloaded(path, files);
    // The trace is cleared after the constructor because loading goes through the same counted
    // file system. Cleared earlier, the reads of the load would be counted against save().
    files.clearTrace();
    EXPECT_TRUE(reloaded.save());
    EXPECT_EQ(files.count(), 0);
}

TEST(PreferenceStoreTest, SaveCreatesMissingFolders) {
    TempFolder folder;
    const std::string path = folder.file("data/velmora/prefs.json");
    FilePreferenceStore store(path, realFileSystem());
    store.setString("a", "1");
    ASSERT_TRUE(store.save());
    EXPECT_EQ(loadFrom(path), (PreferenceMap{{"a", "1"}}));
}

TEST(PreferenceStoreTest, BackupIsThePreviousCommittedFile) {
    TempFolder folder;
    const std::string path = folder.file("prefs.json");
    FilePreferenceStore store(path, realFileSystem());
    store.setString("v", "1");
    ASSERT_TRUE(store.save());
    // After the first save there is no backup, since no committed file came before it. Comparing
    // the whole set of names also shows that no helper file of the save stays behind.
    EXPECT_EQ(folder.names(), (std::set<std::string>{"prefs.json"}));
    // Kept as raw bytes so that the backup can be compared with the exact file the first save
    // wrote, and not just with the entries it holds.
    const std::string first = readBytes(path);

    store.setString("v", "2");
    ASSERT_TRUE(store.save());
    EXPECT_EQ(readBytes(path + ".bak"), first);
    EXPECT_EQ(loadFrom(path), (PreferenceMap{{"v", "2"}}));
    EXPECT_EQ(folder.names(), (std::set<std::string>{"prefs.json", "prefs.json.bak"}));
}

TEST(PreferenceStoreTest, InvalidUtf8IsReplacedTheSameWayEverywhere) {
    struct Case {
        std::string input;
        std::string stored;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    // The number of replacements follows from which bytes can begin or continue a sequence. After
    // ED a second byte of A0 is out of range, so ED, A0 and 80 each count alone and give three; F4
    // 90 80 80 gives four in the same way. E6 97 is a proper beginning that lacks its last byte,
    // so the two bytes together give one. The split literal keeps "b" from being read as another
    // hex digit of \xFF.
    const Case cases[] = {
        {"a\xFF"
         "b",
         "a" + replacement + "b"},
        {"\xC0\x80", replacement + replacement},                   // overlong NUL
        {"\xED\xA0\x80", replacement + replacement + replacement}, // surrogate
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"cut \xE6\x97", "cut " + replacement}, // one replacement for a cut sequence
        {"\xE6\x97\xA5", "\xE6\x97\xA5"},       // valid, kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TempFolder folder;
        const std::string path = folder.file("prefs.json");
        FilePreferenceStore store(path, realFileSystem());
        // The bad bytes serve as name and value at once. getString(c.input) below still finds the
        // entry by the raw name, so names are repaired on lookup the same way as on storing;
        // otherwise a caller could not read back what it had just set.
        store.setString(c.input, c.input);
        EXPECT_EQ(store.keys(), std::vector<std::string>{c.stored});
        EXPECT_EQ(store.getString(c.input), c.stored);
        ASSERT_TRUE(store.save());
        EXPECT_EQ(loadFrom(path), (PreferenceMap{{c.stored, c.stored}}));
    }
}

// The documented file format, written by hand (the check value comes from zlib's crc32).
TEST(PreferenceStoreTest, ReadsTheDocumentedFormat) {
    const std::string documented = R"({"format": "velmora-prefs", "version": 1,
        "entries": {"name": "value"}, "count": 1, "crc32": "bbe50415"})";
    EXPECT_EQ(parsePrefsFile(documented), (PreferenceMap{{"name", "value"}}));
    // This is the published check value of the common CRC-32 for the nine digits. It ties the
    // function to that variant on its own, apart from the file format.
    EXPECT_EQ(crc32("123456789"), 0xCBF43926U);
    EXPECT_EQ(parsePrefsFile(formatPrefsFile(awkwardEntries())), awkwardEntries());
    // parsePrefsFile() returns an optional, and an optional without a value is not equal to an
    // empty map. So this also shows that a document without entries parses, and is not taken for a
    // failure.
    EXPECT_EQ(parsePrefsFile(formatPrefsFile({})), PreferenceMap{});
}

TEST(PreferenceStoreTest, EveryTruncationIsDetected) {
    const std::string text = formatPrefsFile({{"a", "1"}, {"name", "value"}, {"e", ""}});
    // The loop below leaves out the full length and the length without the last byte. That is
    // right just as long as the last byte is the newline, so the test stops here if it is not.
    ASSERT_EQ(text.back(), '\n');
    // Only the final newline may go: the document is complete without it.
    for (std::size_t length = 0; length + 1 < text.size(); ++length) {
        EXPECT_FALSE(parsePrefsFile(text.substr(0, length)).has_value()) << "length " << length;
    }
}

// Takes the text by value, so one valid document can serve for many damaged ones, and replaces the
// first match. It throws when the text is not there: a changed file layout would otherwise leave
// the fixture undamaged, and the test would fail for a puzzling reason.
std::string withReplaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        throw std::logic_error("fixture text not found: " + from);
    }
    return text.replace(at, from.size(), to);
}

TEST(PreferenceStoreTest, UnusableFileIsSetAsideAndTheBackupLoads) {
    // The two maps differ in "coins", so the loaded value tells which copy was used: 150 comes
    // from the main file, 140 from the backup.
    const PreferenceMap current = {{"coins", "150"}, {"stage", "4"}};
    const PreferenceMap backup = {{"coins", "140"}, {"stage", "4"}};
    const std::string valid = formatPrefsFile(current);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // "changed value" is still valid JSON with the right tags and two entries, so the check value
    // alone gives it away. "entry dropped" also contradicts the stored count of 2. The number
    // beyond a double stands for a file the JSON library itself rejects, which must end as an
    // unusable file and not as an exception out of the constructor.
    const Case cases[] = {
        {"empty file", ""},
        {"white space only", "\n\n"},
        {"cut in the middle", valid.substr(0, valid.size() / 2)},
        {"garbage bytes", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12)},
        {"zeros", std::string(64, '\0')},
        {"wrong format tag", withReplaced(valid, "velmora-prefs", "other-prefs")},
        {"newer version", withReplaced(valid, "\"version\": 1", "\"version\": 2")},
        {"value not text", withReplaced(valid, "\"150\"", "150")},
        {"changed value", withReplaced(valid, "\"150\"", "\"950\"")},
        {"entry dropped", withReplaced(valid, "\"coins\": \"150\",", "")},
        {"array", "[]"},
        {"number beyond a double",
         withReplaced(valid, "\"version\": 1", "\"version\": 77e07777777")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case means the set-aside name starts at ".corrupt-1" again; in a
        // shared folder the second case would get ".corrupt-2".
        TempFolder folder;
        const std::string path = folder.file("prefs.json");
        writeBytes(path, c.bytes);
        writeBytes(path + ".bak", formatPrefsFile(backup));
        // Has to exist before the store does, because the warnings are logged while the
        // constructor loads.
        LogCapture log;

        FilePreferenceStore store(path, realFileSystem());

        EXPECT_EQ(contentsOf(store), backup);
        EXPECT_EQ(readBytes(path + ".corrupt-1"), c.bytes);
        EXPECT_FALSE(folder.names().count("prefs.json"));
        EXPECT_EQ(log.count(LogLevel::Warning, "prefs.json.corrupt-1"), 1);
        EXPECT_EQ(log.count(LogLevel::Warning, "last good copy"), 1);
        // The next save puts a valid file back and leaves the backup as it was.
        EXPECT_TRUE(store.hasUnsavedChanges());
        // The unusable file has already been moved away, so this save finds no main file to turn
        // into the backup. If it backed up the damaged bytes, the last good copy would be gone.
        ASSERT_TRUE(store.save());
        EXPECT_EQ(loadFrom(path), backup);
        EXPECT_EQ(readBytes(path + ".corrupt-1"), c.bytes);
        EXPECT_EQ(parsePrefsFile(readBytes(path + ".bak")), backup);
    }
}

TEST(PreferenceStoreTest, SetAsideNeverOverwritesAnEarlierOne) {
    TempFolder folder;
    const std::string path = folder.file("prefs.json");
    // With the numbers 1 and 2 taken, the file set aside now must get 3. The contents differ so
    // that an overwritten or swapped copy would be noticed.
    writeBytes(path + ".corrupt-1", "first");
    writeBytes(path + ".corrupt-2", "second");
    writeBytes(path, "third");
    FilePreferenceStore store(path, realFileSystem());
    EXPECT_TRUE(store.keys().empty());
    EXPECT_EQ(readBytes(path + ".corrupt-1"), "first");
    EXPECT_EQ(readBytes(path + ".corrupt-2"), "second");
    EXPECT_EQ(readBytes(path + ".corrupt-3"), "third");
}

TEST(PreferenceStoreTest, BothCopiesUnusableStartsEmptyAndKeepsBoth) {
    TempFolder folder;
    const std::string path = folder.file("prefs.json");
    writeBytes(path, "{\"format\":");
    writeBytes(path + ".bak", "");
    LogCapture log;
    FilePreferenceStore store(path, realFileSystem());
    EXPECT_TRUE(store.keys().empty());
    // Each copy is set aside under its own name plus a number, so the two do not collide and both
    // stay available for someone to recover by hand.
    EXPECT_EQ(folder.names(),
              (std::set<std::string>{"prefs.json.corrupt-1", "prefs.json.bak.corrupt-1"}));
    EXPECT_EQ(log.count(LogLevel::Warning, "starting empty"), 1);

    // A later save must not take the unusable file as the last good copy.
    store.setString("a", "1");
    ASSERT_TRUE(store.save());
    EXPECT_EQ(loadFrom(path), (PreferenceMap{{"a", "1"}}));
    EXPECT_FALSE(folder.names().count("prefs.json.bak"));
}

TEST(PreferenceStoreTest, MissingFileWithABackupLoadsTheBackup) {
    TempFolder folder;
    const std::string path = folder.file("prefs.json");
    writeBytes(path + ".bak", formatPrefsFile({{"a", "1"}}));
    EXPECT_EQ(loadFrom(path), (PreferenceMap{{"a", "1"}}));
}

TEST(PreferenceStoreTest, NoFileAtAllIsAQuietEmptyStart) {
    TempFolder folder;
    LogCapture log;
    FilePreferenceStore store(folder.file("prefs.json"), realFileSystem());
    EXPECT_TRUE(store.keys().empty());
    // Having nothing to load is not a change, so a program that starts and ends without setting an
    // entry leaves no file. The checks below add that loading neither logs nor creates anything.
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(folder.names().empty());
}

TEST(PreferenceStoreTest, UnreadableFileIsSetAsideAndTheBackupLoads) {
    TempFolder folder;
    const std::string path = folder.file("prefs.json");
    writeBytes(path, formatPrefsFile({{"a", "new"}}));
    writeBytes(path + ".bak", formatPrefsFile({{"a", "old"}}));
    FaultyFileSystem files(realFileSystem());
    // What the path is, whether a save was interrupted, then the first read.
    files.failNth(3, std::errc::io_error);
    LogCapture log;
    FilePreferenceStore store(path, files);
    // The fault is placed by position, so it depends on the order in which loading uses the file
    // system. If that order changes, this stops the test instead of letting it fail some other
    // operation; index 2 is the third call.
    ASSERT_EQ(files.trace().at(2).op, FileOp::Read);
    EXPECT_EQ(contentsOf(store), (PreferenceMap{{"a", "old"}}));
    // The bytes of the file were fine and just the read failed. Setting it aside keeps the newer
    // entries on disk, where they still parse, while the store carries on with the older ones.
    EXPECT_EQ(parsePrefsFile(readBytes(path + ".corrupt-1")), (PreferenceMap{{"a", "new"}}));
    EXPECT_EQ(log.count(LogLevel::Warning, "cannot read"), 1);
}

TEST(PreferenceStoreTest, AStorePathThatIsALinkIsWrittenThroughToItsTarget) {
    struct Case {
        const char* name;
        std::string target; // as written in the link
    };
    TempFolder folder;
    const Case cases[] = {
        {"relative", "real/prefs.json"},
        {"absolute", folder.file("real/prefs.json")},
        {"chain of two", "second-link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the links and files of the case before, since symlink() fails on a name that
        // exists. Creating "real" afterwards also brings the temporary folder itself back.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.file("real"));
        const std::string link = folder.file("prefs.json");
        const std::string target = folder.file("real/prefs.json");
        // Made in each case, though just "chain of two" leads through it: prefs.json to
        // second-link to real/prefs.json. That way the final list of names is the same for the
        // three cases.
        ASSERT_EQ(::symlink("real/prefs.json", folder.file("second-link").c_str()), 0);
        ASSERT_EQ(::symlink(c.target.c_str(), link.c_str()), 0);
        writeBytes(target, formatPrefsFile({{"v", "1"}}));

        FilePreferenceStore store(link, realFileSystem());
        // The store names the file at the end of the links, and the backup is placed beside that
        // file. Saving by renaming onto the link itself would replace the link with a regular
        // file.
        EXPECT_EQ(store.file(), target);
        EXPECT_EQ(contentsOf(store), (PreferenceMap{{"v", "1"}}));
        store.setString("v", "2");
        ASSERT_TRUE(store.save());

        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(parsePrefsFile(readBytes(target)), (PreferenceMap{{"v", "2"}}));
        EXPECT_EQ(parsePrefsFile(readBytes(target + ".bak")), (PreferenceMap{{"v", "1"}}));
        EXPECT_EQ(loadFrom(link), (PreferenceMap{{"v", "2"}}));
        EXPECT_EQ(folder.names(), (std::set<std::string>{"prefs.json", "real", "second-link"}));
    }

    // A link to a file not made yet: the first save makes the target, and the link finds it.
    std::filesystem::remove_all(folder.path());
    std::filesystem::create_directories(folder.path());
    ASSERT_EQ(::symlink("later.json", folder.file("prefs.json").c_str()), 0);
    {
        FilePreferenceStore store(folder.file("prefs.json"), realFileSystem());
        store.setString("a", "1");
        ASSERT_TRUE(store.save());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("prefs.json")));
    EXPECT_EQ(parsePrefsFile(readBytes(folder.file("later.json"))), (PreferenceMap{{"a", "1"}}));
}

TEST(PreferenceStoreTest, AStorePathThatIsNoRegularFileIsRefusedAndLeftAlone) {
    TempFolder folder;
    // Opening a FIFO to read blocks until a writer comes, and reading /dev/zero does not end, so a
    // store that opened first and checked later would hang here. The two loop links point at each
    // other, which only a limit on followed links can stop.
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", folder.file("zero").c_str()), 0);
    ASSERT_EQ(::symlink("loop-b", folder.file("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", folder.file("loop-b").c_str()), 0);
    std::filesystem::create_directories(folder.file("folder"));
    struct Case {
        std::string path;
        const char* words;
    };
    const Case cases[] = {
        {folder.file("fifo"), "fifo is not a regular file"},
        {folder.file("zero"), "/dev/zero is not a regular file"},
        {folder.file("folder"), "folder is a folder"},
        {folder.file("loop-a"), "more than 40 links"},
    };
    // Taken before any store is built, so the comparison at the end of each case catches a lock,
    // backup, set-aside or helper file left in the folder.
    const std::set<std::string> before = folder.names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        FilePreferenceStore store(c.path, realFileSystem());
        EXPECT_TRUE(store.keys().empty());
        EXPECT_NE(store.refusal().find(c.words), std::string::npos) << store.refusal();
        EXPECT_EQ(log.count(LogLevel::Error, c.words), 1);
        store.setString("a", "1");
        EXPECT_FALSE(store.save());
        EXPECT_EQ(log.count(LogLevel::Error, "refused"), 1);
        std::string problem;
        // Asked directly, the lock turns these paths down as well and leaves no lock file.
        // openLocked() goes another way: it still returns a store for a refused path and holds a
        // lock beside it, as a later test shows.
        EXPECT_FALSE(StoreLock::acquire(c.path, realFileSystem(), {}, problem).has_value());
        EXPECT_NE(problem.find(c.words), std::string::npos) << problem;
        EXPECT_EQ(folder.names(), before);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(folder.file("fifo")));
}

TEST(PreferenceStoreTest, FilesBeyondTheSizeLimitAreNeitherReadNorWritten) {
    TempFolder folder;
    const std::string path = folder.file("prefs.json");
    // One byte over the limit, which is the smallest size that must be turned away. The file at
    // exactly the limit has a test of its own below.
    writeBytes(path, std::string(kMaxPrefsStoreBytes + 1, ' '));
    writeBytes(path + ".bak", formatPrefsFile({{"a", "1"}}));
    LogCapture log;
    FilePreferenceStore store(path, realFileSystem());
    EXPECT_EQ(contentsOf(store), (PreferenceMap{{"a", "1"}}));
    const std::string limit = "limit of " + std::to_string(kMaxPrefsStoreBytes) + " bytes";
    EXPECT_EQ(log.count(LogLevel::Warning, path + " is unusable (larger than the " + limit), 1);
    EXPECT_TRUE(folder.names().count("prefs.json.corrupt-1"));

    // The value alone is as large as the limit, so the document with its syntax around it must
    // exceed it. The save fails before a main file appears, and the entry stays in memory until it
    // is deleted.
    store.setString("big", std::string(kMaxPrefsStoreBytes, 'x'));
    EXPECT_FALSE(store.save());
    EXPECT_EQ(log.count(LogLevel::Error, limit), 1);
    EXPECT_FALSE(folder.names().count("prefs.json"));
    // Deleting the large entry is enough to make the store savable again; the failed save did not
    // use up the pending changes.
    store.deleteKey("big");
    EXPECT_TRUE(store.save());
    EXPECT_EQ(loadFrom(path), (PreferenceMap{{"a", "1"}}));
}

// Whatever a save may write loads again: the largest file a save accepts is read back whole.
TEST(PreferenceStoreTest, AFileSavedAtTheWriteLimitLoadsAgain) {
    TempFolder folder;
    const std::string path = folder.file("prefs.json");
    // The size of the document around an empty value. An "x" needs no escaping, so each one adds
    // exactly one byte and the value can fill what is left: with a syntax of 100 bytes it would be
    // the limit less 100.
    const std::size_t syntax = formatPrefsFile({{"big", ""}}).size();
    const std::size_t valueBytes = kMaxPrefsStoreBytes - syntax;
    {
        FilePreferenceStore store(path, realFileSystem());
        store.setString("big", std::string(valueBytes, 'x'));
        ASSERT_TRUE(store.save());
    }
    ASSERT_EQ(std::filesystem::file_size(path), kMaxPrefsStoreBytes);
    LogCapture log;
    FilePreferenceStore again(path, realFileSystem());
    EXPECT_EQ(again.getString("big").size(), valueBytes);
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

// A store path that is no file to keep entries in still gives the program a store: empty, never
// written, said once; its lock beside the path keeps a second program out all the same.
TEST(PreferenceStoreTest, ARefusedStorePathStillOpensLockedAndSaysSoOnce) {
    TempFolder folder;
    std::filesystem::create_directories(folder.file("a/prefs.json"));
    std::filesystem::create_directories(folder.file("b"));
    ASSERT_EQ(::mkfifo(folder.file("b/prefs.json").c_str(), 0600), 0);
    std::filesystem::create_directories(folder.file("c"));
    ASSERT_EQ(::symlink("/dev/zero", folder.file("c/prefs.json").c_str()), 0);
    struct Case {
        std::string path;
        std::string words;
    };
    const Case cases[] = {
        {folder.file("a/prefs.json"), folder.file("a/prefs.json") + " is a folder"},
        {folder.file("b/prefs.json"), folder.file("b/prefs.json") + " is not a regular file"},
        {folder.file("c/prefs.json"),
         folder.file("c/prefs.json") + " is a link, and /dev/zero is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        std::string problem;
        std::unique_ptr<FilePreferenceStore> store =
            FilePreferenceStore::openLocked(c.path, realFileSystem(), {}, problem);
        ASSERT_NE(store, nullptr) << problem;
        EXPECT_TRUE(store->holdsLock());
        EXPECT_TRUE(store->keys().empty());
        // Three changes and three failed saves, yet the count below allows a single error line. A
        // game that saves often would otherwise fill its log with the same message.
        for (int i = 0; i < 3; ++i) {
            store->setString("coins", std::to_string(i));
            EXPECT_FALSE(store->save());
        }
        EXPECT_EQ(store->getString("coins"), "2"); // play goes on in memory
        EXPECT_EQ(log.count(LogLevel::Error, c.words), 1);
        EXPECT_EQ(log.count(LogLevel::Error), 1);
        EXPECT_EQ(log.count(LogLevel::Warning), 0);

        // The first store is still alive and holds the lock, so the second attempt must give null
        // and a reason. The message names both the path and the lock file.
        EXPECT_EQ(FilePreferenceStore::openLocked(c.path, realFileSystem(), {}, problem), nullptr);
        EXPECT_NE(problem.find("another program is using " + c.path + " (it holds the lock " +
                               c.path + ".lock)"),
                  std::string::npos)
            << problem;
        // Looks at the folder that holds the path, where backups or set-aside files would appear.
        // The lock file is the one addition; what stood at the path keeps its name.
        const std::string dataFolder = parentPath(c.path);
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder)) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, (std::set<std::string>{"prefs.json", "prefs.json.lock"}));
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("a/prefs.json")));
    EXPECT_TRUE(std::filesystem::is_fifo(folder.file("b/prefs.json")));
    EXPECT_EQ(std::filesystem::read_symlink(folder.file("c/prefs.json")), "/dev/zero");
}

TEST(PreferenceStoreTest, OneLockedStoreAtATime) {
    TempFolder folder;
    const std::string path = folder.file("data/prefs.json");
    std::string problem;
    std::unique_ptr<FilePreferenceStore> first =
        FilePreferenceStore::openLocked(path, realFileSystem(), {}, problem);
    ASSERT_NE(first, nullptr) << problem;
    EXPECT_TRUE(first->holdsLock());
    EXPECT_TRUE(folder.names().count("data")); // made for the lock file

    EXPECT_EQ(FilePreferenceStore::openLocked(path, realFileSystem(), {}, problem), nullptr);
    EXPECT_NE(problem.find("another program is using " + path), std::string::npos) << problem;
    EXPECT_NE(problem.find(path + ".lock"), std::string::npos) << problem;

    // Through a link the lock is the target's own.
    ASSERT_EQ(::symlink("data/prefs.json", folder.file("link.json").c_str()), 0);
    EXPECT_FALSE(StoreLock::acquire(folder.file("link.json"), realFileSystem(), {}, problem));

    // The lock lives as long as the store that took it. Once that store is destroyed the path can
    // be opened again, and the temporary store in the next line gives its lock back at once.
    first.reset();
    EXPECT_NE(FilePreferenceStore::openLocked(path, realFileSystem(), {}, problem), nullptr);
}

TEST(PreferenceStoreTest, DataFolderFollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute XDG value is used, with or without a slash at its end. When it is empty, unset
    // or relative, the folder falls back to .local/share under the home folder, as the XDG rules
    // ask.
    const Case cases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/velmora"},
        {"/data/xdg/", "/home/ann", "/data/xdg/velmora"},
        {"", "/home/ann", "/home/ann/.local/share/velmora"},
        {nullptr, "/home/ann", "/home/ann/.local/share/velmora"},
        {"relative/xdg", "/home/ann", "/home/ann/.local/share/velmora"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dataDirFor(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }

    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copied before setenv() runs, because the pointer from getenv() may no longer be valid after
    // the environment changes. From here on savedXdg serves just to tell whether the variable was
    // set.
    const std::string restore = savedXdg ? savedXdg : "";
    setenv("XDG_DATA_HOME", "/var/tmp/xdg-test", 1);
    EXPECT_EQ(defaultDataDir(), "/var/tmp/xdg-test/velmora");
    EXPECT_EQ(defaultPrefsPath(), "/var/tmp/xdg-test/velmora/prefs.json");
    // Unset and empty are different states, so a variable that was missing is removed again and
    // not set to "". Later tests in the same process see the environment they started with.
    if (savedXdg) {
        setenv("XDG_DATA_HOME", restore.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

} // namespace
} // namespace host
