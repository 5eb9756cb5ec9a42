// Helpers of the preference store and file system tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace host::testing {

// A new folder below /tmp, removed with everything in it when the test ends.
class TempFolder {
public:
    TempFolder() {
        // A writable array, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/velmora-test-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        // With an error code remove_all reports failure without throwing, which would end the
        // program if it left a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Names of the folder's entries.
    std::set<std::string> names() const {
        std::set<std::string> out;
        // Lists direct entries only, subfolders included, without descending into them.
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            out.insert(entry.path().filename().string());
        }
        return out;
    }

private:
    std::string path_;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Throws so that a file that cannot be opened is not mistaken for an empty one, which gives an
    // empty string.
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    // Stream buffer iterators keep whitespace, which formatted reading would skip.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    // Replaces existing content; binary mode keeps line endings as given.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace host::testing
