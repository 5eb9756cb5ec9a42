#include "host/services/FileSystem.h"

#include "host/services/FaultyFileSystem.h"
#include "tests/host/ServicesTestSupport.h"

#include <gtest/gtest.h>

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

    EXPECT_FALSE(files.readFile(a, error).has_value());
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(files.exists(a));

    ASSERT_FALSE(files.writeFile(a, std::string("x\0y", 3)));
    EXPECT_EQ(files.readFile(a, error), std::string("x\0y", 3));
    EXPECT_FALSE(error);
    files.open(a, WriteMode::CreateNew, error);
    EXPECT_EQ(error, std::errc::file_exists);

    ASSERT_FALSE(files.link(a, b));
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
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{"a", "d"}));
}

TEST(FileSystemTest, DurableWriteReplacesContentsAndLeavesNoTemporary) {
    TempFolder folder;
    const std::string path = folder.file("data");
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
    files.clearTrace();

    files.failNth(3, std::errc::no_space_on_device); // remove, open, write
    std::string step;
    EXPECT_EQ(files.writeFileDurably(path, "new contents", &step), std::errc::no_space_on_device);
    EXPECT_EQ(step, "write");
    ASSERT_GE(files.trace().size(), 3U);
    EXPECT_EQ(files.trace()[2].op, FileOp::Write);
    EXPECT_TRUE(files.trace()[2].failed);
    EXPECT_EQ(files.trace()[2].path, path + ".tmp");
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(folder.names(), (std::set<std::string>{"data"}));

    // One-shot: the same step passes the next time.
    EXPECT_FALSE(files.writeFileDurably(path, "new contents"));
    EXPECT_EQ(readBytes(path), "new contents");

    files.failAll(FileOp::Rename, std::errc::io_error);
    EXPECT_EQ(files.writeFileDurably(path, "a"), std::errc::io_error);
    EXPECT_EQ(files.writeFileDurably(path, "b"), std::errc::io_error);
    EXPECT_EQ(readBytes(path), "new contents");
    files.clearFaults();
    EXPECT_FALSE(files.writeFileDurably(path, "c"));
    EXPECT_EQ(readBytes(path), "c");
}

TEST(FileSystemTest, ParentPathOfFilesAndBareNames) {
    EXPECT_EQ(parentPath("/home/ann/.local/share/velmora/prefs.json"),
              "/home/ann/.local/share/velmora");
    EXPECT_EQ(parentPath("prefs.json"), ".");
    EXPECT_EQ(parentPath("data/prefs.json"), "data");
}

} // namespace
} // namespace host
