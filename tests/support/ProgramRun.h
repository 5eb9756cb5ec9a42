// Runs a built program as a test's child process: its arguments as given (no shell between), its
// standard input empty, its output and errors kept, its exit status.
#pragma once

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velmora::testing {

struct ProgramResult {
    // The exit status; -1 when the program could not start or did not exit normally.
    int status = -1;
    std::string out;
    std::string err;
};

// A program started at construction; finish() waits for it. Its output goes to unnamed files, so
// a program that writes much never blocks on a full pipe, and several can run at once.
class ProgramRun {
public:
    ProgramRun(const std::string& program, const std::vector<std::string>& args)
        : out_(unnamedFile()), err_(unnamedFile()) {
        std::vector<std::string> words = {program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out_, 1);
        posix_spawn_file_actions_adddup2(&actions, err_, 2);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ProgramRun() {
        (void)finish();
        ::close(out_);
        ::close(err_);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Waits for the program (once; later calls give the same result).
    const ProgramResult& finish() {
        if (pid_ > 0) {
            int raw = 0;
            pid_t waited = -1;
            do {
                waited = waitpid(pid_, &raw, 0);
            } while (waited < 0 && errno == EINTR);
            if (waited == pid_ && WIFEXITED(raw)) {
                result_.status = WEXITSTATUS(raw);
            }
            pid_ = -1;
            result_.out = readBack(out_);
            result_.err = readBack(err_);
        }
        return result_;
    }

private:
    static int unnamedFile() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-run-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            throw std::runtime_error("cannot make a file for a program's output");
        }
        ::unlink(pattern.c_str());
        return fd;
    }
    static std::string readBack(int fd) {
        std::string text;
        char buffer[4096];
        ::lseek(fd, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    int out_;
    int err_;
    pid_t pid_ = -1;
    ProgramResult result_;
};

// Runs the program to its end.
inline ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args) {
    return ProgramRun(program, args).finish();
}

} // namespace velmora::testing
