#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace testenv {

/// True under CI (CI=true in the environment): there a test that lacks what it needs fails, since
/// a skip would hide every check it stops (a JDK update once did).
inline bool missingEnvironmentFails() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

/// Records the end of a test for a missing environment: a skip, or under CI a fatal failure.
inline void endForMissingEnvironment(const std::string& reason, const char* file, int line) {
    const bool fails = missingEnvironmentFails();
    const std::string message = (fails ? "missing environment, which fails the run under CI: " : "missing environment: ") + reason;
    ::testing::internal::AssertHelper(fails ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip,
                                      file, line, message.c_str()) = ::testing::Message();
}

}  // namespace testenv

/// Ends the test for a missing environment (a Java VM, a sound device, the loopback server):
/// skipped on a developer's machine, failed under CI. The reason is printed either way.
#define SKIP_FOR_MISSING_ENVIRONMENT(reason) return ::testenv::endForMissingEnvironment((reason), __FILE__, __LINE__)
