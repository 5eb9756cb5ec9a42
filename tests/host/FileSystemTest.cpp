/*
 * Runs the file layer against real temporary folders and pins down how it reports errors: through
 * a std::error_code, returned or set by reference, where a false value means success. A wrapper
 * that fails chosen operations then shows that a durable write stopped at its write or its rename
 * leaves the old contents in place. The remaining cases cover what may be read and how much,
 * links, locks held per handle and parent paths.
 */
#include "host/services/FileSystem.h"

#include "host/services/FaultyFileSystem.h"
#include "tests/host/ServicesTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

TEST(FileSystemTest, RealFileSystemReportsErrorsAsErrno) {
    TempFolder folder;
    FileSystem& files = realFileSystem();
    const std::string a = folder.file("a");
    const std::string b = folder.file("b");
    std::error_code error;

    EXPECT_FALSE(files.readFile(a, error, 100).has_value());
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(files.exists(a));

    // The length 3 is given because the text holds a zero byte; built from the literal alone, the
    // string would end after x. The file must keep all three bytes.
    ASSERT_FALSE(files.writeFile(a, std::string("x\0y", 3)));
    EXPECT_EQ(files.readFile(a, error, 100), std::string("x\0y", 3));
    // error still held the missing-file code from the first read, so a successful read has to
    // clear it.
    EXPECT_FALSE(error);
    files.open(a, WriteMode::CreateNew, error);
    EXPECT_EQ(error, std::errc::file_exists);

    ASSERT_FALSE(files.link(a, b));
    // Linking onto an existing name fails instead of replacing it.
    EXPECT_EQ(files.link(a, b), std::errc::file_exists);
    EXPECT_EQ(readBytes(b), std::string("x\0y", 3));
    ASSERT_FALSE(files.remove(b));
    EXPECT_EQ(files.remove(b), std::errc::no_such_file_or_directory);

    ASSERT_FALSE(files.createDirectories(folder.file("d/e")));
    EXPECT_FALSE(files.createDirectories(folder.file("d/e")));
    EXPECT_FALSE(files.syncDirectory(folder.file("d/e")));
    EXPECT_EQ(files.syncDirectory(folder.file("missing")), std::errc::no_such_file_or_directory);
    std::optional<std::vector<std::string>> names = files.listDirectory(folder.path(), error);
    ASSERT_TRUE(names.has_value());
    // Directory order is unspecified, hence the sort. Only direct children are listed: d appears,
    // d/e does not, and b was removed above.
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{"a", "d"}));
}

TEST(FileSystemTest, DurableWriteReplacesContentsAndLeavesNoTemporary) {
    TempFolder folder;
    const std::string path = folder.file("data");
    // This is the name the durable write takes for its own temporary, so a leftover must neither
    // block it nor survive it.
    writeBytes(path + ".tmp", "stale temporary of a crashed run");
    ASSERT_FALSE(realFileSystem().writeFileDurably(path, "first"));
    ASSERT_FALSE(realFileSystem().writeFileDurably(path, "second"));
    EXPECT_EQ(readBytes(path), "second");
    EXPECT_EQ(folder.names(), (std::set<std::string>{"data"}));
}

TEST(FileSystemTest, FaultLayerFailsExactlyTheChosenOperation) {
    TempFolder folder;
    const std::string path = folder.file("data");
    FaultyFileSystem files(realFileSystem());
    ASSERT_FALSE(files.writeFileDurably(path, "old"));
    // Drops the operations of the first write, so index 2 below is the third operation of the next
    // one.
    files.clearTrace();

    files.failNth(3, std::errc::no_space_on_device); // remove, open, write
    std::string step;
    EXPECT_EQ(files.writeFileDurably(path, "new contents", &step), std::errc::no_space_on_device);
    EXPECT_EQ(step, "write");
    ASSERT_GE(files.trace().size(), 3U);
    EXPECT_EQ(files.trace()[2].op, FileOp::Write);
    EXPECT_TRUE(files.trace()[2].failed);
    EXPECT_EQ(files.trace()[2].path, path + ".tmp");
    // The failure hit data.tmp before any rename, so data is untouched, and the temporary has been
    // removed as well.
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(folder.names(), (std::set<std::string>{"data"}));

    // One-shot: the same step passes the next time.
    EXPECT_FALSE(files.writeFileDurably(path, "new contents"));
    EXPECT_EQ(readBytes(path), "new contents");

    // Unlike failNth, this fault stays on: both writes fail, until clearFaults ends it.
    files.failAll(FileOp::Rename, std::errc::io_error);
    EXPECT_EQ(files.writeFileDurably(path, "a"), std::errc::io_error);
    EXPECT_EQ(files.writeFileDurably(path, "b"), std::errc::io_error);
    EXPECT_EQ(readBytes(path), "new contents");
    files.clearFaults();
    EXPECT_FALSE(files.writeFileDurably(path, "c"));
    EXPECT_EQ(readBytes(path), "c");
}

TEST(FileSystemTest, ReadsOnlyRegularFilesAndNoMoreThanTheLimit) {
    TempFolder folder;
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    writeBytes(folder.file("ten"), "0123456789");
    struct Case {
        std::string path;
        std::size_t limit;
        std::errc expected;
        const char* words;
    };
    // The limit is inclusive: ten bytes fail at 9 here and are read in full at 10 after the loop.
    // /dev/zero never ends, so it has to be refused by its kind, not by its size.
    const Case cases[] = {
        {fifo, 100, std::errc::invalid_argument, "not a regular file"}, // no writer: no wait
        {"/dev/zero", 100, std::errc::invalid_argument, "not a regular file"},
        {folder.path(), 100, std::errc::is_a_directory, "a folder"},
        {folder.file("ten"), 9, std::errc::file_too_large, "limit of 9 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::error_code error;
        EXPECT_FALSE(realFileSystem().readFile(c.path, error, c.limit).has_value());
        EXPECT_EQ(error, c.expected);
        EXPECT_NE(describeReadError(error, c.limit).find(c.words), std::string::npos)
            << describeReadError(error, c.limit);
    }
    std::error_code error;
    EXPECT_EQ(realFileSystem().readFile(folder.file("ten"), error, 10), "0123456789");
}

TEST(FileSystemTest, KindsAndLinksAreSeenWithoutFollowingTheLink) {
    TempFolder folder;
    FileSystem& files = realFileSystem();
    writeBytes(folder.file("file"), "x");
    // The target is stored as written, relative to the link's own folder, so readLink gives "file"
    // and not a full path.
    ASSERT_EQ(::symlink("file", folder.file("link").c_str()), 0);
    std::error_code error;
    EXPECT_EQ(files.kindOf(folder.file("file"), error), FileKind::Regular);
    EXPECT_EQ(files.kindOf(folder.file("link"), error), FileKind::Link);
    EXPECT_EQ(files.kindOf(folder.path(), error), FileKind::Directory);
    EXPECT_EQ(files.kindOf("/dev/null", error), FileKind::Other);
    EXPECT_EQ(files.kindOf(folder.file("none"), error), FileKind::Missing);
    // A missing path is an answer here, not an error.
    EXPECT_FALSE(error);
    EXPECT_EQ(files.readLink(folder.file("link"), error), "file");
    EXPECT_FALSE(files.readLink(folder.file("file"), error).has_value());
    EXPECT_EQ(error, std::errc::invalid_argument);
}

TEST(FileSystemTest, ALockIsHeldByOneHandleAtATime) {
    TempFolder folder;
    FileSystem& files = realFileSystem();
    const std::string path = folder.file("store.lock");
    std::error_code error;
    const FileHandle first = files.tryLock(path, error);
    ASSERT_FALSE(error);
    // A second open of the same file is another holder, even in the same process.
    const FileHandle second = files.tryLock(path, error);
    // A taken lock is reported at once instead of waited for; closing the first handle below is
    // what frees it.
    EXPECT_EQ(error, std::errc::resource_unavailable_try_again);
    EXPECT_FALSE(second.valid());
    ASSERT_FALSE(files.close(first));
    const FileHandle third = files.tryLock(path, error);
    EXPECT_FALSE(error);
    EXPECT_FALSE(files.close(third));
    // Closing gives up the lock but leaves the lock file in place.
    EXPECT_EQ(folder.names(), (std::set<std::string>{"store.lock"}));
}

TEST(FileSystemTest, ParentPathOfFilesAndBareNames) {
    EXPECT_EQ(parentPath("/home/ann/.local/share/velmora/prefs.json"),
              "/home/ann/.local/share/velmora");
    EXPECT_EQ(parentPath("prefs.json"), ".");
    EXPECT_EQ(parentPath("data/prefs.json"), "data");
}

} // namespace
} // namespace host
