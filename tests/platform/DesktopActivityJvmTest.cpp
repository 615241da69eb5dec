#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/foundation/FileTestSupport.h"
#include "tests/support/CommandRun.h"

namespace {

using ActivityRun = CommandRun;

// Starts the activity in its own Java process, as the run script does.
ActivityRun runActivity(const std::string& arguments) {
    return runCommand(std::string("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen '") + SOLVANE_JAVA + "' -Xcheck:jni -jar '" +
                      SOLVANE_JAR + "' --library '" + SOLVANE_LIBRARY + "' " + arguments + " 2>&1");
}

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(DesktopActivityJvm, StartsTheLibraryHeadlessAndStepsTheFramesAskedFor) {
    std::string data = ::testing::TempDir() + "solvane_activity_" + std::to_string(getpid());
    // The settings file in the data folder signs the player in to the game service.
    ASSERT_EQ(std::system(("mkdir -p '" + data + "/files'").c_str()), 0);
    std::ofstream(data + "/files/settings.properties") << "gameService.account=0123456789abcdef0123456789abcdef\n"
                                                         "notification.tap=crate_ready_reminder\n";
    ActivityRun run = runActivity("--headless --unpaced --frames 30 --tap 3:10,20 --key 4:21 --screenshot-at 10 "
                                  "--screenshots '" + data + "/shots' --data '" + data + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("starting 720x1280 headless"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("stopped after 30 frame(s)"), std::string::npos) << run.output;
    // The VM checked every JNI call of the run and found nothing to report.
    EXPECT_EQ(run.output.find("in native method"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("JNI local refs"), std::string::npos) << run.output;
    // The folders came from the data folder and the Java layer wrote its records there.
    EXPECT_TRUE(isFolder(data + "/files"));
    EXPECT_TRUE(isFolder(data + "/cache"));
    EXPECT_NE(readWholeFile(data + "/files/platform.log").find("\"call\":\"signedIn\""), std::string::npos);
    std::string cleanup = "rm -rf '" + data + "'";
    EXPECT_EQ(std::system(cleanup.c_str()), 0);
}

TEST(DesktopActivityJvm, RefusesAnUnknownOption) {
    ActivityRun run = runActivity("--no-such-option");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("unknown option --no-such-option"), std::string::npos) << run.output;
}

}  // namespace
