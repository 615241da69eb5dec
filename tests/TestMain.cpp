#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"

namespace {
// Each test ends like a frame does: whatever it handed to the release pool is released.
class DrainPoolListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { engine::AutoreleasePool::shared().drain(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolListener);
    return RUN_ALL_TESTS();
}
