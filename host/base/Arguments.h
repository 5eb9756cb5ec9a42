// A program's command line, option by option: each option's value is the argument after it.
//
//   for (host::Arguments args(argc, argv); args.next();) {
//       if (args.is("--seed")) {
//           seed = std::stoul(args.value());
//       }
//   }
#pragma once

#include <stdexcept>
#include <string>

namespace host {

class Arguments {
public:
    Arguments(int argc, char** argv) : argc_(argc), argv_(argv) {}

    // Moves to the next argument; false after the last.
    bool next() {
        if (i_ + 1 >= argc_) {
            i_ = argc_;
            return false;
        }
        current_ = argv_[++i_];
        return true;
    }
    const std::string& current() const { return current_; }
    bool is(const char* option) const { return current_ == option; }
    // The argument after the current option, consumed; std::invalid_argument when there is none.
    std::string value() {
        if (i_ + 1 >= argc_) {
            throw std::invalid_argument(current_ + " needs a value");
        }
        return argv_[++i_];
    }

private:
    int argc_;
    char** argv_;
    int i_ = 0;
    std::string current_;
};

} // namespace host
