// What the tests of the built velmora-stage program share: the program, a fresh folder for each
// test case, and a run of the program on arguments.
#pragma once

#include "tests/support/ProgramRun.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace velmora::testing {

class StageToolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = std::filesystem::path(VELMORA_BINARY_DIR) / "app" / "velmora-stage";
        ASSERT_TRUE(std::filesystem::exists(tool_))
            << tool_ << " is missing: build the velmora-stage target";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->test_suite_name();
        name += '-';
        name += info->name();
        name += '-';
        name += std::to_string(getpid());
        dir_ = std::filesystem::path(::testing::TempDir()) / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    ProgramResult run(const std::vector<std::string>& args) const {
        return runProgram(tool_.string(), args);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Words written with spaces between them, as a table of cases gives options ("--max 8").
    static std::vector<std::string> words(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string word; in >> word;) {
            out.push_back(word);
        }
        return out;
    }

    std::filesystem::path tool_;
    std::filesystem::path dir_;
};

} // namespace velmora::testing
