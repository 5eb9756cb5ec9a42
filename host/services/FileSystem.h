// File operations of the engine, cut into small steps so that a test can fail or interrupt any
// single one of them (FaultyFileSystem) and check that saved data survives.
//
// Errors are std::error_code values in std::generic_category() (POSIX errno numbers): compare
// them with std::errc, e.g. `error == std::errc::no_such_file_or_directory`.
// Not thread-safe: the engine calls it from the main thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace host {

// An open file; only the FileSystem that opened it knows what the number means.
struct FileHandle {
    int value = -1;
    bool valid() const { return value >= 0; }
};

enum class FileKind {
    Missing,
    Regular,
    Directory,
    Link,  // a symbolic link (whatever it points to)
    Other, // a device, a pipe or a socket
};

enum class WriteMode {
    CreateNew, // fails with file_exists when the path exists
    Replace,   // creates the file or truncates it
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The whole file; std::nullopt when it cannot be read, with the reason in `error`
    // (no_such_file_or_directory when it is absent). Only a regular file is read, and never
    // more than `maxBytes` of it: a folder fails with is_a_directory, anything else that is not
    // a regular file (a device, a pipe, a socket) with invalid_argument, without waiting for a
    // writer; a larger file fails with file_too_large. describeReadError() words these.
    virtual std::optional<std::string> readFile(const std::string& path, std::error_code& error,
                                                std::size_t maxBytes) = 0;
    virtual FileHandle open(const std::string& path, WriteMode mode, std::error_code& error) = 0;
    // Writes every byte or fails; a failed write may leave part of the bytes in the file.
    virtual std::error_code write(FileHandle file, std::string_view bytes) = 0;
    // Returns once the file's data has reached the storage device.
    virtual std::error_code sync(FileHandle file) = 0;
    // The handle is released even when an error is returned.
    virtual std::error_code close(FileHandle file) = 0;
    // Atomically replaces `to` when it exists.
    virtual std::error_code rename(const std::string& from, const std::string& to) = 0;
    // Gives an existing file a second name; fails with file_exists when `to` exists.
    virtual std::error_code link(const std::string& from, const std::string& to) = 0;
    // Removes a file (not a folder).
    virtual std::error_code remove(const std::string& path) = 0;
    virtual bool exists(const std::string& path) = 0;
    // What the path names, not following a symbolic link at its end; Missing (with no error)
    // when there is nothing there.
    virtual FileKind kindOf(const std::string& path, std::error_code& error) = 0;
    // The target of a symbolic link as it is written in the link (possibly relative to the
    // link's folder); std::nullopt, with invalid_argument, when the path is not a link.
    virtual std::optional<std::string> readLink(const std::string& path,
                                                std::error_code& error) = 0;
    // Creates the file when missing and takes an exclusive advisory lock on it (flock) without
    // waiting; fails with resource_unavailable_try_again while another handle holds it, in this
    // process or another. close() releases it, and so does the end of the process, however it
    // ends.
    virtual FileHandle tryLock(const std::string& path, std::error_code& error) = 0;
    // Creates the folder and any missing parents; succeeds when it exists already.
    virtual std::error_code createDirectories(const std::string& path) = 0;
    // Makes the folder's entries (names created, renamed, removed) durable.
    virtual std::error_code syncDirectory(const std::string& path) = 0;
    // Names of the folder's entries without "." and "..", in no particular order.
    virtual std::optional<std::vector<std::string>> listDirectory(const std::string& path,
                                                                  std::error_code& error) = 0;

    // Sets the file's contents with no durability guarantee: for files that can be rebuilt.
    std::error_code writeFile(const std::string& path, std::string_view bytes);

    // Replaces the file's contents so that after a crash or power loss it holds either the old
    // or the new contents: writes a new file `path + ".tmp"`, syncs it, renames it over `path`
    // and syncs the folder. On failure the temporary is removed and `failedStep` (when given)
    // names the step. An error of the final folder sync (step kSyncFolderStep) means the new
    // contents are in place but may not survive a power loss.
    std::error_code writeFileDurably(const std::string& path, std::string_view bytes,
                                     std::string* failedStep = nullptr);
};

inline constexpr std::string_view kSyncFolderStep = "sync folder";

// The reason of a failed readFile() in words: "not a regular file ...", "larger than the limit
// of N bytes", or the system's message.
std::string describeReadError(const std::error_code& error, std::size_t maxBytes);

// The process's POSIX file system.
FileSystem& realFileSystem();

// The folder part of a path ("." for a bare file name).
std::string parentPath(const std::string& path);

} // namespace host
