// A flush interrupted at any step, by an error or by the death of the process, must leave a
// file that loads as either the old or the new contents.
#include "host/base/Log.h"
#include "host/services/FaultyFileSystem.h"
#include "host/services/PreferenceStore.h"
#include "tests/host/ServicesTestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host {
namespace {

using testing::readBytes;
using testing::TempFolder;

const PreferenceMap kOlder = {{"coins", "100"}};
const PreferenceMap kOld = {{"coins", "150"}, {"stage", "3"}, {"music", "1"}};
const PreferenceMap kNew = {{"coins", "90"}, {"stage", "4"}, {"sound", ""}};

PreferenceMap contentsOf(const PreferenceStore& store) {
    PreferenceMap out;
    for (const std::string& name : store.keys()) {
        out[name] = store.getString(name);
    }
    return out;
}

void replaceContents(PreferenceStore& store, const PreferenceMap& entries) {
    store.deleteAll();
    for (const auto& [name, value] : entries) {
        store.setString(name, value);
    }
}

// A folder whose prefs.json holds kOld, with kOlder as its backup.
std::string prepare(const TempFolder& folder) {
    const std::string path = folder.file("prefs.json");
    FilePreferenceStore store(path, realFileSystem());
    replaceContents(store, kOlder);
    EXPECT_TRUE(store.save());
    replaceContents(store, kOld);
    EXPECT_TRUE(store.save());
    return path;
}

// What a fresh process finds, with the log it writes while loading.
struct Reload {
    PreferenceMap contents;
    int warnings = 0;
    bool hasUnsavedChanges = false;
};

Reload reload(const std::string& path) {
    LogCapture log;
    FilePreferenceStore store(path, realFileSystem());
    return {contentsOf(store), log.count(LogLevel::Warning), store.hasUnsavedChanges()};
}

// The operations of one save of kNew over kOld, from a run with no faults.
std::vector<FileOpRecord> cleanSaveTrace() {
    TempFolder folder;
    const std::string path = prepare(folder);
    FaultyFileSystem files(realFileSystem());
    FilePreferenceStore store(path, files);
    replaceContents(store, kNew);
    files.clearTrace();
    EXPECT_TRUE(store.save());
    return files.trace();
}

// Index of the rename that committed the new file; 0 when there was none.
int commitIndex(const std::vector<FileOpRecord>& trace) {
    const std::string committed = "/prefs.json";
    for (const FileOpRecord& record : trace) {
        if (record.op == FileOp::Rename && !record.failed &&
            record.target.size() > committed.size() &&
            record.target.compare(record.target.size() - committed.size(), committed.size(),
                                  committed) == 0) {
            return record.index;
        }
    }
    return 0;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The backup is a file of its own that holds the contents before the ones a load finds.
void expectBackupBefore(const std::string& path, const PreferenceMap& loaded) {
    EXPECT_FALSE(sameFile(path, path + ".bak")) << "the backup is a second name of the file";
    const std::optional<PreferenceMap> backup = parsePrefsFile(readBytes(path + ".bak"));
    EXPECT_EQ(backup, loaded == kNew ? kOld : kOlder);
}

bool hasTemporaries(const TempFolder& folder) {
    for (const std::string& name : folder.names()) {
        if (name.find(".tmp") != std::string::npos || name.find(".new") != std::string::npos) {
            ADD_FAILURE() << "left over: " << name;
            return true;
        }
    }
    return false;
}

TEST(PreferenceStoreDurabilityTest, FlushSyncsTheNewFileBeforeRenamingAndSyncsTheFolderAfter) {
    const std::vector<FileOpRecord> trace = cleanSaveTrace();
    auto indexOf = [&](FileOp op, const std::string& pathEnd) {
        for (const FileOpRecord& record : trace) {
            if (record.op == op && !record.failed && record.path.size() >= pathEnd.size() &&
                record.path.compare(record.path.size() - pathEnd.size(), pathEnd.size(), pathEnd) ==
                    0) {
                return record.index;
            }
        }
        return 0;
    };
    const int write = indexOf(FileOp::Write, "/prefs.json.tmp");
    const int sync = indexOf(FileOp::Sync, "/prefs.json.tmp");
    const int close = indexOf(FileOp::Close, "/prefs.json.tmp");
    const int backup = indexOf(FileOp::Link, "/prefs.json");
    const int commit = indexOf(FileOp::Rename, "/prefs.json.tmp");
    const int folderSync = indexOf(FileOp::SyncDirectory, "");
    ASSERT_GT(write, 0);
    EXPECT_LT(write, sync);
    EXPECT_LT(sync, close);
    EXPECT_LT(close, commit);
    EXPECT_GT(backup, 0);
    EXPECT_LT(backup, commit);
    EXPECT_LT(commit, folderSync);
    // The committed file is never opened for writing in place.
    for (const FileOpRecord& record : trace) {
        if (record.op == FileOp::Open) {
            EXPECT_EQ(record.path.substr(record.path.size() - 4), ".tmp");
        }
    }
}

TEST(PreferenceStoreDurabilityTest, AFaultAtAnyStepKeepsOldOrNewContents) {
    const std::vector<FileOpRecord> clean = cleanSaveTrace();
    ASSERT_GE(clean.size(), 8U);
    const std::errc errors[] = {std::errc::no_space_on_device, std::errc::io_error};
    for (const std::errc error : errors) {
        for (int step = 1; step <= static_cast<int>(clean.size()); ++step) {
            SCOPED_TRACE(std::string("fault at ") + toString(clean[step - 1].op) + " " +
                         clean[step - 1].path + " (step " + std::to_string(step) + "), " +
                         std::make_error_code(error).message());
            TempFolder folder;
            const std::string path = prepare(folder);
            const std::string oldBytes = readBytes(path);
            FaultyFileSystem files(realFileSystem());
            FilePreferenceStore store(path, files);
            replaceContents(store, kNew);
            files.clearTrace();
            files.failNth(step, error);

            LogCapture log;
            const bool saved = store.save();

            const bool committed = commitIndex(files.trace()) != 0;
            EXPECT_TRUE(committed || !saved);
            if (!saved) {
                EXPECT_EQ(log.count(LogLevel::Error, "saving"), 1);
                EXPECT_TRUE(store.hasUnsavedChanges());
            }
            if (!committed) {
                EXPECT_EQ(readBytes(path), oldBytes);
            }
            EXPECT_FALSE(sameFile(path, path + ".bak"));
            // Only a failed switch of the backup leaves something behind, for the next load.
            const std::string pending = ".bak.new";
            const std::string& failedPath = clean[step - 1].path;
            if (!(clean[step - 1].op == FileOp::Rename && failedPath.size() > pending.size() &&
                  failedPath.compare(failedPath.size() - pending.size(), pending.size(), pending) ==
                      0)) {
                EXPECT_FALSE(hasTemporaries(folder));
            }
            const Reload found = reload(path);
            EXPECT_EQ(found.warnings, 0);
            EXPECT_FALSE(found.hasUnsavedChanges);
            EXPECT_EQ(found.contents, committed ? kNew : kOld);
            expectBackupBefore(path, found.contents);
            EXPECT_FALSE(hasTemporaries(folder));

            // Once the fault has passed, the pending changes still reach the disk, and the
            // backup holds what came before them.
            files.clearFaults();
            EXPECT_TRUE(store.save());
            EXPECT_EQ(reload(path).contents, kNew);
            expectBackupBefore(path, kNew);
        }
    }
}

TEST(PreferenceStoreDurabilityTest, AFullDiskKeepsTheOldFile) {
    // Space runs out either at the write or, with delayed allocation, at the sync.
    const FileOp failing[] = {FileOp::Write, FileOp::Sync};
    for (const FileOp op : failing) {
        SCOPED_TRACE(toString(op));
        TempFolder folder;
        const std::string path = prepare(folder);
        const std::string oldBytes = readBytes(path);
        FaultyFileSystem files(realFileSystem());
        FilePreferenceStore store(path, files);
        replaceContents(store, kNew);
        files.failAll(op, std::errc::no_space_on_device);
        LogCapture log;

        EXPECT_FALSE(store.save());
        EXPECT_FALSE(store.save());

        EXPECT_EQ(log.count(LogLevel::Error, "No space left on device"), 2);
        EXPECT_EQ(readBytes(path), oldBytes);
        EXPECT_FALSE(hasTemporaries(folder));
        EXPECT_EQ(reload(path).contents, kOld);
        expectBackupBefore(path, kOld);

        files.clearFaults();
        EXPECT_TRUE(store.save());
        EXPECT_EQ(reload(path).contents, kNew);
        expectBackupBefore(path, kNew);
    }
}

// A child process saves kNew and kills itself right after the k-th file operation of the save.
TEST(PreferenceStoreDurabilityTest, AProcessKilledAtAnyStepLeavesOldOrNewContents) {
    const std::vector<FileOpRecord> clean = cleanSaveTrace();
    const int steps = static_cast<int>(clean.size());
    for (int step = 1; step <= steps + 1; ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step));
        TempFolder folder;
        const std::string path = prepare(folder);

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FaultyFileSystem files(realFileSystem());
            FilePreferenceStore store(path, files);
            replaceContents(store, kNew);
            files.clearTrace();
            files.setHook([step](const FileOpRecord& record) {
                if (record.index == step) {
                    std::raise(SIGKILL);
                }
            });
            _exit(store.save() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (step <= steps) {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }

        // Whatever the dead process left, the backup was never a second name of the file.
        EXPECT_FALSE(sameFile(path, path + ".bak"));
        const Reload found = reload(path);
        EXPECT_EQ(found.warnings, 0);
        const bool committed = step >= commitIndex(clean);
        EXPECT_EQ(found.contents, committed ? kNew : kOld);
        expectBackupBefore(path, found.contents);

        // A temporary left by the dead process does not stop the next save, and the backup
        // becomes the contents it replaces.
        FilePreferenceStore next(path, realFileSystem());
        next.setString("after", "crash");
        EXPECT_TRUE(next.save());
        EXPECT_FALSE(hasTemporaries(folder));
        EXPECT_EQ(reload(path).contents.at("after"), "crash");
        EXPECT_EQ(parsePrefsFile(readBytes(path + ".bak")), found.contents);
        EXPECT_FALSE(sameFile(path, path + ".bak"));
    }
}

} // namespace
} // namespace host
