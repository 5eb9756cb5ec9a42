// A FileSystem for tests that passes every operation to another one, records it, and can make
// chosen operations fail the way a real disk does, or hand control to a hook after each one
// (a crash test kills its process there).
#pragma once

#include "host/services/FileSystem.h"

#include <functional>

namespace host {

enum class FileOp {
    Read,
    Open,
    Write,
    Sync,
    Close,
    Rename,
    Link,
    Remove,
    Exists,
    CreateDirectories,
    SyncDirectory,
    List,
    Kind,
    ReadLink,
    Lock
};

const char* toString(FileOp op);

struct FileOpRecord {
    int index = 0; // 1-based, counted since construction or the last clearTrace()
    FileOp op = FileOp::Read;
    std::string path; // for handle operations: the path the handle was opened with
    std::string target;
    bool failed = false; // made to fail by this layer, or reported an error from below
};

class FaultyFileSystem final : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& inner);

    // The n-th operation from now (1 = the next one) fails with `error` without taking effect,
    // except that a failing write first writes half of its bytes (as a disk that fills up does),
    // a failing close still releases the handle, a failing exists() answers false and a failing
    // kindOf() answers Missing.
    void failNth(int n, std::errc error);
    // Every operation of this kind fails, as above, until clearFaults().
    void failAll(FileOp op, std::errc error);
    void clearFaults();

    // Called after each operation, failed or not.
    void setHook(std::function<void(const FileOpRecord&)> hook) { hook_ = std::move(hook); }

    int count() const { return static_cast<int>(trace_.size()); }
    const std::vector<FileOpRecord>& trace() const { return trace_; }
    void clearTrace() { trace_.clear(); }

    std::optional<std::string> readFile(const std::string& path, std::error_code& error,
                                        std::size_t maxBytes) override;
    FileHandle open(const std::string& path, WriteMode mode, std::error_code& error) override;
    std::error_code write(FileHandle file, std::string_view bytes) override;
    std::error_code sync(FileHandle file) override;
    std::error_code close(FileHandle file) override;
    std::error_code rename(const std::string& from, const std::string& to) override;
    std::error_code link(const std::string& from, const std::string& to) override;
    std::error_code remove(const std::string& path) override;
    bool exists(const std::string& path) override;
    FileKind kindOf(const std::string& path, std::error_code& error) override;
    std::optional<std::string> readLink(const std::string& path, std::error_code& error) override;
    FileHandle tryLock(const std::string& path, std::error_code& error) override;
    std::error_code createDirectories(const std::string& path) override;
    std::error_code syncDirectory(const std::string& path) override;
    std::optional<std::vector<std::string>> listDirectory(const std::string& path,
                                                          std::error_code& error) override;

private:
    // The injected error for the operation about to run, if any; advances the count.
    std::error_code begin(FileOp op);
    void end(FileOp op, std::string path, std::string target, bool failed);
    std::string handlePath(FileHandle file) const;

    FileSystem& inner_;
    std::vector<FileOpRecord> trace_;
    std::vector<std::pair<FileHandle, std::string>> openFiles_;
    int failAt_ = 0;
    std::errc failAtError_{};
    std::vector<std::pair<FileOp, std::errc>> failAlways_;
    std::function<void(const FileOpRecord&)> hook_;
};

} // namespace host
