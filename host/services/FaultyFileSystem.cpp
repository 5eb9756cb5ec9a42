/*
 * Wraps another file system, passing operations through while failing chosen ones and recording
 * each in a trace. Every operation asks begin() for an injected error, calls the inner file system
 * if there is none (write and close call it regardless), and reports the outcome through end().
 * Handles gained from open and tryLock are remembered with their paths, so that later operations
 * on a handle can be traced by path.
 */
#include "host/services/FaultyFileSystem.h"

#include <algorithm>

namespace host {

const char* toString(FileOp op) {
    switch (op) {
    case FileOp::Read:
        return "read";
    case FileOp::Open:
        return "open";
    case FileOp::Write:
        return "write";
    case FileOp::Sync:
        return "sync";
    case FileOp::Close:
        return "close";
    case FileOp::Rename:
        return "rename";
    case FileOp::Link:
        return "link";
    case FileOp::Remove:
        return "remove";
    case FileOp::Exists:
        return "exists";
    case FileOp::CreateDirectories:
        return "create directories";
    case FileOp::SyncDirectory:
        return "sync directory";
    case FileOp::List:
        return "list";
    case FileOp::Kind:
        return "kind";
    case FileOp::ReadLink:
        return "read link";
    case FileOp::Lock:
        return "lock";
    }
    // Reached only by a value outside the enumerators above; without a default case, compilers can
    // warn when a new FileOp is not handled.
    return "?";
}

FaultyFileSystem::FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

// Counts from the moment of the call: with count() at 5, failNth(2) sets 7, so operation 6 passes
// and 7 fails. Only one such position is held, and a second call replaces it.
void FaultyFileSystem::failNth(int n, std::errc error) {
    failAt_ = count() + n;
    failAtError_ = error;
}

// Faults add up and last until clearFaults(). If the same operation is added twice, the earlier
// entry decides the error.
void FaultyFileSystem::failAll(FileOp op, std::errc error) {
    failAlways_.emplace_back(op, error);
}

void FaultyFileSystem::clearFaults() {
    // Operation numbers start at 1, so 0 matches none. The trace and the open handles are left as
    // they are.
    failAt_ = 0;
    failAlways_.clear();
}

// Returns the error to inject, or an empty code to let the operation through. The numbered fault
// is checked before the lasting ones. Nothing is recorded here, so each begin() needs its matching
// end().
std::error_code FaultyFileSystem::begin(FileOp op) {
    const int index = count() + 1;
    if (index == failAt_) {
        return std::make_error_code(failAtError_);
    }
    for (const auto& [kind, error] : failAlways_) {
        if (kind == op) {
            return std::make_error_code(error);
        }
    }
    return {};
}

// Runs after the operation has taken effect or failed, and stores the record before calling the
// hook, so the hook sees the finished state.
void FaultyFileSystem::end(FileOp op, std::string path, std::string target, bool failed) {
    trace_.push_back({count() + 1, op, std::move(path), std::move(target), failed});
    if (hook_) {
        hook_(trace_.back());
    }
}

// Gives "?" for a handle that was not obtained here or has already been closed.
std::string FaultyFileSystem::handlePath(FileHandle file) const {
    for (const auto& [handle, path] : openFiles_) {
        if (handle.value == file.value) {
            return path;
        }
    }
    return "?";
}

std::optional<std::string>
FaultyFileSystem::readFile(const std::string& path, std::error_code& error, std::size_t maxBytes) {
    std::optional<std::string> bytes;
    error = begin(FileOp::Read);
    if (!error) {
        bytes = inner_.readFile(path, error, maxBytes);
    }
    end(FileOp::Read, path, "", static_cast<bool>(error));
    return bytes;
}

FileHandle FaultyFileSystem::open(const std::string& path, WriteMode mode, std::error_code& error) {
    FileHandle file;
    error = begin(FileOp::Open);
    if (!error) {
        file = inner_.open(path, mode, error);
        if (!error) {
            // Only successful opens are remembered; a failed one has no handle to look up.
            openFiles_.emplace_back(file, path);
        }
    }
    end(FileOp::Open, path, "", static_cast<bool>(error));
    return file;
}

std::error_code FaultyFileSystem::write(FileHandle file, std::string_view bytes) {
    std::error_code error = begin(FileOp::Write);
    if (error) {
        // An injected failure still writes the first half, rounded down, as a write cut short
        // would: of 7 bytes, 3 reach the inner file. The inner result is dropped, since the
        // injected error is the one reported.
        inner_.write(file, bytes.substr(0, bytes.size() / 2));
    } else {
        error = inner_.write(file, bytes);
    }
    end(FileOp::Write, handlePath(file), "", static_cast<bool>(error));
    return error;
}

std::error_code FaultyFileSystem::sync(FileHandle file) {
    std::error_code error = begin(FileOp::Sync);
    if (!error) {
        error = inner_.sync(file);
    }
    end(FileOp::Sync, handlePath(file), "", static_cast<bool>(error));
    return error;
}

std::error_code FaultyFileSystem::close(FileHandle file) {
    const std::error_code injected = begin(FileOp::Close);
    // The inner close runs even when a fault is injected, so a simulated failure does not leave
    // the real handle open. The injected error takes precedence over the inner one.
    const std::error_code closed = inner_.close(file);
    const std::error_code error = injected ? injected : closed;
    // The path must be read before the entry is erased, or the trace would show "?". Erasing keeps
    // a later handle with the same value from being traced under the old path.
    const std::string path = handlePath(file);
    openFiles_.erase(
        std::remove_if(openFiles_.begin(), openFiles_.end(),
                       [&](const auto& open) { return open.first.value == file.value; }),
        openFiles_.end());
    end(FileOp::Close, path, "", static_cast<bool>(error));
    return error;
}

std::error_code FaultyFileSystem::rename(const std::string& from, const std::string& to) {
    // An injected fault skips the inner rename, so both names stay as they were; the trace holds
    // both paths either way.
    std::error_code error = begin(FileOp::Rename);
    if (!error) {
        error = inner_.rename(from, to);
    }
    end(FileOp::Rename, from, to, static_cast<bool>(error));
    return error;
}

std::error_code FaultyFileSystem::link(const std::string& from, const std::string& to) {
    std::error_code error = begin(FileOp::Link);
    if (!error) {
        error = inner_.link(from, to);
    }
    end(FileOp::Link, from, to, static_cast<bool>(error));
    return error;
}

std::error_code FaultyFileSystem::remove(const std::string& path) {
    std::error_code error = begin(FileOp::Remove);
    if (!error) {
        error = inner_.remove(path);
    }
    end(FileOp::Remove, path, "", static_cast<bool>(error));
    return error;
}

bool FaultyFileSystem::exists(const std::string& path) {
    // There is no error to return here, so an injected fault looks to the caller like a missing
    // path. Only the trace tells them apart: a path that is simply absent is not marked as failed.
    const bool failed = static_cast<bool>(begin(FileOp::Exists));
    const bool found = !failed && inner_.exists(path);
    end(FileOp::Exists, path, "", failed);
    return found;
}

FileKind FaultyFileSystem::kindOf(const std::string& path, std::error_code& error) {
    // With an injected fault the result stays Missing, so callers must look at the error before
    // trusting the kind.
    FileKind kind = FileKind::Missing;
    error = begin(FileOp::Kind);
    if (!error) {
        kind = inner_.kindOf(path, error);
    }
    end(FileOp::Kind, path, "", static_cast<bool>(error));
    return kind;
}

std::optional<std::string> FaultyFileSystem::readLink(const std::string& path,
                                                      std::error_code& error) {
    std::optional<std::string> target;
    error = begin(FileOp::ReadLink);
    if (!error) {
        target = inner_.readLink(path, error);
    }
    // The link's target goes into the record's second path, left empty when none was read.
    end(FileOp::ReadLink, path, target.value_or(""), static_cast<bool>(error));
    return target;
}

FileHandle FaultyFileSystem::tryLock(const std::string& path, std::error_code& error) {
    FileHandle file;
    error = begin(FileOp::Lock);
    if (!error) {
        file = inner_.tryLock(path, error);
        if (!error) {
            // A lock's handle is remembered like an opened file's, so close() can trace it by path
            // and forget it.
            openFiles_.emplace_back(file, path);
        }
    }
    end(FileOp::Lock, path, "", static_cast<bool>(error));
    return file;
}

std::error_code FaultyFileSystem::createDirectories(const std::string& path) {
    std::error_code error = begin(FileOp::CreateDirectories);
    if (!error) {
        error = inner_.createDirectories(path);
    }
    end(FileOp::CreateDirectories, path, "", static_cast<bool>(error));
    return error;
}

std::error_code FaultyFileSystem::syncDirectory(const std::string& path) {
    std::error_code error = begin(FileOp::SyncDirectory);
    if (!error) {
        error = inner_.syncDirectory(path);
    }
    end(FileOp::SyncDirectory, path, "", static_cast<bool>(error));
    return error;
}

std::optional<std::vector<std::string>> FaultyFileSystem::listDirectory(const std::string& path,
                                                                        std::error_code& error) {
    std::optional<std::vector<std::string>> names;
    error = begin(FileOp::List);
    if (!error) {
        names = inner_.listDirectory(path, error);
    }
    // The trace keeps the directory's path and whether listing failed, not the names found.
    end(FileOp::List, path, "", static_cast<bool>(error));
    return names;
}

} // namespace host
