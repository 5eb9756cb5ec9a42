/*
 * Checks that a request for on-demand files reports through its callback before it returns, with
 * an empty error text for success, and stays silent when its owner's life has ended. The source
 * behind the requests is shared by the whole process, so the test that installs a replacement ends
 * by installing null.
 */
#include "host/core/OnDemandFiles.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Files on disk answer at once, and only an owner that is still live hears the answer.
TEST(OnDemandFilesTest, FilesOnDiskAnswerAtOnceOnlyToALiveOwner) {
    const struct {
        const char* name;
        bool ended;
        bool called;
    } cases[] = {
        {"live owner", false, true},
        {"ended owner", true, false},
    };
    for (const auto& c : cases) {
        host::Life owner;
        if (c.ended) {
            owner.end();
        }
        bool called = false;
        // Differs from the empty text that means success, so a callback passing an empty error can
        // be told from no assignment.
        std::string error = "unset";
        host::OnDemandFiles::instance().request(owner, {"Pictures/origin/1"},
                                                [&](const std::string& e) {
                                                    called = true;
                                                    error = e;
                                                });
        EXPECT_EQ(called, c.called) << c.name;
        if (c.called) {
            EXPECT_EQ(error, "") << c.name;
        }
    }
}

// An installed source replaces the default; installing nothing brings the default back.
TEST(OnDemandFilesTest, InstallReplacesTheSourceAndNullRestoresFilesOnDisk) {
    // Answers inside the call without looking at the owner, so "offline" can come from nowhere
    // else.
    struct Refusing final : host::OnDemandFiles {
        void request(const host::Tracked&, const std::vector<std::string>&, Done done) override {
            done("offline");
        }
    };
    host::Life owner;
    std::string error;
    host::OnDemandFiles::install(std::make_unique<Refusing>());
    host::OnDemandFiles::instance().request(owner, {"x"}, [&](const std::string& e) { error = e; });
    EXPECT_EQ(error, "offline");
    host::OnDemandFiles::install(nullptr);
    host::OnDemandFiles::instance().request(owner, {"x"}, [&](const std::string& e) { error = e; });
    // The variable still held "offline" from the first request, so an empty text proves that the
    // default source answered.
    EXPECT_EQ(error, "");
}

} // namespace
