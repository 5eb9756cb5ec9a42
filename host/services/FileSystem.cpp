/*
 * Implements the file operations on top of POSIX calls, plus two ways of writing a whole file that
 * are built from those operations. The private POSIX class keeps no state: a handle's number is
 * the descriptor itself, which a caller gets from open() or tryLock() and gives back through
 * close(). Calls that a signal can interrupt while opening, reading, writing, syncing or locking
 * are repeated. writeFile() and writeFileDurably() go through the virtual operations, so another
 * FileSystem sees every step of them.
 */
#include "host/services/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

// Reads errno, so it must run directly after the failed call, before a close() or any other call
// can overwrite the value.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

class PosixFileSystem final : public FileSystem {
public:
    std::optional<std::string> readFile(const std::string& path, std::error_code& error,
                                        std::size_t maxBytes) override {
        error.clear();
        int fd = -1;
        // O_NONBLOCK: opening a pipe must not wait for a writer; its type is refused below.
        do {
            fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            error = lastError();
            return std::nullopt;
        }
        // The reason arrives by value, so lastError() in the caller has read errno before the
        // close here can change it. Every failure after a successful open has to leave through
        // this, or the descriptor leaks.
        const auto fail = [&](std::error_code reason) -> std::optional<std::string> {
            error = reason;
            ::close(fd);
            return std::nullopt;
        };
        struct stat info {};
        // The checks look at the open descriptor, not at the path, so the file examined is the one
        // that is read even if the path is given to another file meanwhile.
        if (::fstat(fd, &info) != 0) {
            return fail(lastError());
        }
        if (S_ISDIR(info.st_mode)) {
            return fail(std::make_error_code(std::errc::is_a_directory));
        }
        if (!S_ISREG(info.st_mode)) {
            return fail(std::make_error_code(std::errc::invalid_argument));
        }
        // A file over the limit is refused before any memory is reserved for it. A file of exactly
        // maxBytes passes.
        if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
            return fail(std::make_error_code(std::errc::file_too_large));
        }
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[16384];
        // bytes.size() never exceeds maxBytes, so the unsigned subtraction below cannot wrap. With
        // a limit of 20000 and 16384 bytes held, 3616 more are accepted and a read that returns
        // 3617 fails the whole call.
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                // The file may grow while it is read.
                if (static_cast<std::size_t>(n) > maxBytes - bytes.size()) {
                    return fail(std::make_error_code(std::errc::file_too_large));
                }
                bytes.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                return fail(lastError());
            }
        }
        ::close(fd);
        return bytes;
    }

    FileHandle open(const std::string& path, WriteMode mode, std::error_code& error) override {
        error.clear();
        // O_EXCL makes creation fail when the name is taken, even by a symbolic link that points
        // nowhere. O_TRUNC empties an existing file as soon as it is opened, before anything is
        // written.
        const int flags =
            O_WRONLY | O_CREAT | O_CLOEXEC | (mode == WriteMode::CreateNew ? O_EXCL : O_TRUNC);
        int fd = -1;
        do {
            fd = ::open(path.c_str(), flags, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            error = lastError();
        }
        // After a failed open the value is negative, so valid() is false.
        return {fd};
    }

    std::error_code write(FileHandle file, std::string_view bytes) override {
        // The system may take fewer bytes than offered. Each pass drops the part already written:
        // of 10 bytes with 4 taken, the next call offers the remaining 6. Empty input succeeds
        // without a call.
        while (!bytes.empty()) {
            const ssize_t n = ::write(file.value, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return lastError();
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return {};
    }

    std::error_code sync(FileHandle file) override {
        int rc = 0;
        do {
            rc = ::fsync(file.value);
        } while (rc != 0 && errno == EINTR);
        return rc == 0 ? std::error_code() : lastError();
    }

    std::error_code close(FileHandle file) override {
        // On Linux the descriptor is gone even when close reports EINTR: never retry.
        if (::close(file.value) != 0 && errno != EINTR) {
            return lastError();
        }
        return {};
    }

    std::error_code rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
    }

    std::error_code link(const std::string& from, const std::string& to) override {
        return ::link(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
    }

    // unlink() removes a symbolic link itself and leaves its target alone.
    std::error_code remove(const std::string& path) override {
        return ::unlink(path.c_str()) == 0 ? std::error_code() : lastError();
    }

    // lstat() does not follow a link at the end of the path, so a link that points nowhere still
    // exists. Any failure gives false, including a folder that may not be searched.
    bool exists(const std::string& path) override {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0;
    }

    FileKind kindOf(const std::string& path, std::error_code& error) override {
        error.clear();
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            // Only ENOENT is an ordinary absence. Other failures return Missing as well, so
            // callers have to look at the error before trusting the kind.
            if (errno == ENOENT) {
                return FileKind::Missing;
            }
            error = lastError();
            return FileKind::Missing;
        }
        if (S_ISREG(info.st_mode)) {
            return FileKind::Regular;
        }
        if (S_ISDIR(info.st_mode)) {
            return FileKind::Directory;
        }
        if (S_ISLNK(info.st_mode)) {
            return FileKind::Link;
        }
        return FileKind::Other;
    }

    std::optional<std::string> readLink(const std::string& path, std::error_code& error) override {
        error.clear();
        // readlink() gives no sign that it cut the target, so only a result shorter than the
        // buffer is known to be whole. A target of exactly 256 bytes is therefore read again with
        // 1024. The sizes go on through 4096 and 16384 to 65536, where a full buffer ends in
        // filename_too_long.
        std::vector<char> buffer(256);
        for (;;) {
            const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
            if (n < 0) {
                error = lastError();
                return std::nullopt;
            }
            // A result that fills the buffer may have been cut: try again with more room.
            if (static_cast<std::size_t>(n) < buffer.size()) {
                return std::string(buffer.data(), static_cast<std::size_t>(n));
            }
            if (buffer.size() >= 65536) {
                error = std::make_error_code(std::errc::filename_too_long);
                return std::nullopt;
            }
            buffer.resize(buffer.size() * 4);
        }
    }

    FileHandle tryLock(const std::string& path, std::error_code& error) override {
        error.clear();
        int fd = -1;
        do {
            // The file is opened without O_TRUNC, so trying for a lock leaves any contents alone.
            // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and holding
            // the lock on.
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            error = lastError();
            return {};
        }
        int rc = 0;
        do {
            // flock() belongs to the opened file, not to the process, so a second tryLock() in the
            // same process is refused like one from another process.
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            // The error is settled before the descriptor is closed, since close() may change
            // errno.
            error = errno == EWOULDBLOCK
                        ? std::make_error_code(std::errc::resource_unavailable_try_again)
                        : lastError();
            ::close(fd);
            return {};
        }
        return {fd};
    }

    std::error_code createDirectories(const std::string& path) override {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        return error;
    }

    std::error_code syncDirectory(const std::string& path) override {
        int fd = -1;
        do {
            // O_DIRECTORY refuses a path that is not a folder. A folder can only be opened for
            // reading, which is enough to sync it.
            fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            return lastError();
        }
        std::error_code error = sync(FileHandle{fd});
        ::close(fd);
        return error;
    }

    std::optional<std::vector<std::string>> listDirectory(const std::string& path,
                                                          std::error_code& error) override {
        error.clear();
        std::vector<std::string> names;
        std::filesystem::directory_iterator it(path, error);
        // Both the constructor and increment() report through error, and a failed step may also
        // leave the iterator at its end. The error alone tells a failure from a finished listing,
        // so a partial list is thrown away below.
        for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
            names.push_back(it->path().filename().string());
        }
        if (error) {
            return std::nullopt;
        }
        return names;
    }
};

} // namespace

// Replace empties the file first, so a failure after that can leave it empty or partly written.
std::error_code FileSystem::writeFile(const std::string& path, std::string_view bytes) {
    std::error_code error;
    const FileHandle file = open(path, WriteMode::Replace, error);
    if (error) {
        return error;
    }
    error = write(file, bytes);
    // The handle is closed even after a failed write, and the earlier error is the one reported.
    const std::error_code closed = close(file);
    return error ? error : closed;
}

std::error_code FileSystem::writeFileDurably(const std::string& path, std::string_view bytes,
                                             std::string* failedStep) {
    // The temporary sits in the same folder as the file, which keeps the rename within one folder.
    const std::string temp = path + ".tmp";
    // removeTemp is false when the temporary could not be created and when the rename has already
    // used it up. The outcome of the removal is ignored so that the first error reaches the
    // caller.
    auto fail = [&](const char* step, std::error_code error, bool removeTemp) {
        if (removeTemp) {
            remove(temp);
        }
        if (failedStep != nullptr) {
            *failedStep = step;
        }
        return error;
    };
    // A temporary left by a crashed run is stale: start from a new file.
    remove(temp);
    std::error_code error;
    const FileHandle file = open(temp, WriteMode::CreateNew, error);
    if (error) {
        return fail("create temporary", error, false);
    }
    if ((error = write(file, bytes))) {
        close(file);
        return fail("write", error, true);
    }
    // The data has to be on the device before the rename. Otherwise a power loss could keep the
    // new name but not the bytes behind it.
    if ((error = sync(file))) {
        close(file);
        return fail("sync", error, true);
    }
    // A close that reports an error stops the replacement while the old file is still untouched.
    if ((error = close(file))) {
        return fail("close", error, true);
    }
    // This is the point of commitment: before it the path has the old contents, after it the new
    // ones.
    if ((error = rename(temp, path))) {
        return fail("rename", error, true);
    }
    if ((error = syncDirectory(parentPath(path)))) {
        return fail(kSyncFolderStep.data(), error, false);
    }
    return {};
}

// Only fits errors from readFile(), which gives these codes the meanings worded here. maxBytes
// should be the limit passed to that call.
std::string describeReadError(const std::error_code& error, std::size_t maxBytes) {
    if (error == std::errc::invalid_argument) {
        return "not a regular file (a device, a pipe or a socket)";
    }
    if (error == std::errc::is_a_directory) {
        return "a folder, not a file";
    }
    if (error == std::errc::file_too_large) {
        return "larger than the limit of " + std::to_string(maxBytes) + " bytes";
    }
    return error.message();
}

FileSystem& realFileSystem() {
    // Never destroyed: objects destroyed at exit after it (a store in a static, releasing its
    // lock) still call it.
    static PosixFileSystem* const files = new PosixFileSystem();
    return *files;
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".", so the result can always be opened as a
// folder.
std::string parentPath(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

} // namespace host
