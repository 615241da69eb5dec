#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/AutoreleasePool.h"

namespace {
// Each test ends like a frame does: whatever it handed to the release pool is released.
class DrainPoolListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { engine::AutoreleasePool::shared().drain(); }
};
}  // namespace

int main(int argc, char** argv) {
    // Tests run headless unless the caller chose otherwise: offscreen GL, silent OpenAL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolListener);
    return RUN_ALL_TESTS();
}
