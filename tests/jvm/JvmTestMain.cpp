// The JVM tests' main: after the cases, the JVM is destroyed and everything it printed is checked
// once more, so a warning printed between or after cases fails the program too.
#include "JvmTestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (jvmtest::jvmStarted()) {
        jvmtest::destroyJvm();
        const auto warnings = jvmtest::jvmWarnings();
        if (!warnings.empty()) {
            std::fprintf(stderr, "the JVM printed %zu warning line(s) during the run\n",
                         warnings.size());
            result = 1;
        }
    }
    return result;
}
