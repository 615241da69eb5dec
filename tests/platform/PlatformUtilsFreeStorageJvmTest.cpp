#include "platform/PlatformUtils.h"

#include <gtest/gtest.h>

#include "tests/engine/jni/TestJvm.h"

namespace {

struct FreeStorageCase {
    const char* name;
    const char* javaAnswer;  // null: the method answers no text
    int megabytes;
};

class PlatformUtilsFreeStorageJvm : public ::testing::TestWithParam<FreeStorageCase> {};

// The Java answer is a decimal text; anything else reads as 0.
TEST_P(PlatformUtilsFreeStorageJvm, TheJavaTextReadsAsWholeMegabytes) {
    START_TEST_JVM(env, SOLVANE_TEST_PLATFORM_JAR);
    TestJvm::setProperty(env, "solvane.test.freeMB", GetParam().javaAnswer);
    EXPECT_EQ(PlatformUtils::sharedUtils()->getFreeMB(), GetParam().megabytes);
    TestJvm::setProperty(env, "solvane.test.freeMB", nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, PlatformUtilsFreeStorageJvm,
                         ::testing::Values(FreeStorageCase{"Number", "250", 250}, FreeStorageCase{"Zero", "0", 0},
                                           FreeStorageCase{"Word", "plenty", 0}, FreeStorageCase{"Empty", "", 0},
                                           FreeStorageCase{"NoText", nullptr, 0}),
                         [](const ::testing::TestParamInfo<FreeStorageCase>& row) { return row.param.name; });

}  // namespace
