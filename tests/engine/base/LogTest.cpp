/*
 * Captures standard error around one log call at a time and compares the whole line: priority
 * letter, tag, text and newline.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"

namespace {

// Takes a plain function pointer, so the lambdas passed in can't capture anything.
std::string captured(void (*write)()) {
    testing::internal::CaptureStderr();
    write();
    return testing::internal::GetCapturedStderr();
}

TEST(LogLines, CarryThePriorityLetterAndTheTag) {
    engine::setLogTag("Solvane");
    EXPECT_EQ(captured([] { engine::log(engine::LogPriority::Info, "frames %d", 3); }), "I/Solvane: frames 3\n");
    EXPECT_EQ(captured([] { engine::log(engine::LogPriority::Error, "%s", "lost"); }), "E/Solvane: lost\n");
    EXPECT_EQ(captured([] { engine::log(engine::LogPriority::Verbose, "v"); }), "V/Solvane: v\n");
    engine::setLogTag(nullptr);
    EXPECT_EQ(captured([] { engine::log(engine::LogPriority::Warn, "w"); }), "W/: w\n");
    // Puts back the tag that the next test expects in its own line.
    engine::setLogTag("engine");
}

TEST(LogLines, LongTextIsCutAndANullFormatWritesNothing) {
    const std::string line = captured([] { engine::log(engine::LogPriority::Debug, "%s", std::string(10000, 'x').c_str()); });
    // The limit of 4095 characters applies to the message alone. The prefix and the newline come
    // on top, so a cut line still ends properly.
    EXPECT_EQ(line, "D/engine: " + std::string(4095, 'x') + "\n");
    EXPECT_EQ(captured([] {
                  const char* none = nullptr;
                  engine::log(engine::LogPriority::Info, none);
              }),
              "");
}

}  // namespace
