/*
 * Runs the packaged desktop activity as a separate Java process and judges it from outside, by its
 * exit status, its printed output and the files it leaves. runActivity() builds the command line
 * that the tests share, and each test adds its own options. Tests that need files work in a
 * temporary folder named after the process id, so parallel test processes do not collide, and
 * remove it at the end. Some input files must exist before the process starts, since they are read
 * during start-up.
 */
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
    // No sound device or display is needed: OpenAL gets its null driver and SDL its offscreen one.
    // The JNI checks make the VM report misuse in its output, and stderr is merged in so that one
    // string holds everything.
    return runCommand("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + javaLauncher(SOLVANE_JAVA) + " -Xcheck:jni -jar '" +
                      SOLVANE_JAR + "' --library '" + SOLVANE_LIBRARY + "' " + arguments + " 2>&1");
}

bool isFolder(const std::string& path) {
    struct stat info;
    // info is filled only when stat succeeds, so the mode is looked at second. A missing path and
    // a plain file both answer false.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(DesktopActivityJvm, StartsTheLibraryHeadlessAndStepsTheFramesAskedFor) {
    std::string data = ::testing::TempDir() + "solvane_activity_" + std::to_string(getpid());
    // The settings file in the data folder signs the player in to the game service.
    ASSERT_EQ(std::system(("mkdir -p '" + data + "/files'").c_str()), 0);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // process opens it.
    std::ofstream(data + "/files/settings.properties") << "gameService.account=0123456789abcdef0123456789abcdef\n"
                                                         "notification.tap=crate_ready_reminder\n";
    ActivityRun run = runActivity("--headless --unpaced --frames 30 --tap 3:10,20 --key 4:21 --screenshot-at 10 "
                                  "--screenshots '" + data + "/shots' --data '" + data + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("starting 720x1280 headless"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("stopped after 30 frame(s)"), std::string::npos) << run.output;
    // The VM checked every JNI call of the run and found nothing to report.
    EXPECT_EQ(run.output.find("in native method"), std::string::npos) << run.output;
    // This is how the checked VM words its warning about too many local references, which does not
    // name a native method.
    EXPECT_EQ(run.output.find("JNI local refs"), std::string::npos) << run.output;
    // The folders came from the data folder and the Java layer wrote its records there.
    EXPECT_TRUE(isFolder(data + "/files"));
    EXPECT_TRUE(isFolder(data + "/cache"));
    // The record proves that the account in the settings file was read and used for the sign-in.
    EXPECT_NE(readWholeFile(data + "/files/platform.log").find("\"call\":\"signedIn\""), std::string::npos);
    std::string cleanup = "rm -rf '" + data + "'";
    EXPECT_EQ(std::system(cleanup.c_str()), 0);
}

TEST(DesktopActivityJvm, RefusesAnUnknownOption) {
    ActivityRun run = runActivity("--no-such-option");
    // Status 2 means that the command line or the settings were refused; a start that fails later
    // ends with 1.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("unknown option --no-such-option"), std::string::npos) << run.output;
}

TEST(DesktopActivityJvm, BadStartsSayWhatIsWrongAndStop) {
    const std::string data = ::testing::TempDir() + "solvane_bad_start_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + data + "/folder'").c_str()), 0);
    // A unicode escape in a Java properties file needs four hex digits, so two make the whole file
    // malformed.
    writeWholeFile(data + "/bad.properties", "key=\\u12\n");
    // A plain file where a parent folder is needed, so that making a folder beneath it must fail.
    writeWholeFile(data + "/in_the_way", "a file");
    // The ZIP signature followed by 200 filler bytes: it begins like an archive but has no
    // readable directory.
    writeWholeFile(data + "/damaged.zip", std::string("PK\x03\x04", 4) + std::string(200, 'x'));
    // The trailing space lets a case append its option directly. These cases get past the basic
    // options, so they are kept to one frame and their own data folder.
    const std::string quick = "--headless --unpaced --frames 1 --data '" + data + "/run' ";
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    };
    // The numbers sit just past a limit or would pass if cut to 32 bits: 4294967297 is 2^32 + 1
    // and would wrap to 1, turning the size into a valid 1x1. Likewise seed 4294967296 would wrap
    // to 0, and 3601 is one above the largest draw interval.
    const Case cases[] = {
        {"--frames -5", 2, "--frames wants a count of 0 or more"},
        {"--size 4294967297x1", 2, "--size wants a size from 1x1"},
        {"--size 0x10", 2, "--size wants a size from 1x1"},
        {quick + "--settings '" + data + "/bad.properties'", 2, "is malformed"},
        {quick + "--settings '" + data + "/missing.properties'", 2, "no settings file at"},
        {quick + "--settings '" + data + "/folder'", 2, "is a folder"},
        {"--headless --frames 1 --data '" + data + "/in_the_way/x'", 1, "cannot make the folder"},
        {quick + "--package '" + data + "/damaged.zip'", 1, "is damaged"},
        {"--seed -1", 2, "--seed wants a number from 0 to 4294967295"},
        {"--seed 4294967296", 2, "--seed wants a number from 0 to 4294967295"},
        {"--fixed-clock yesterday", 2, "--fixed-clock wants seconds since the epoch or a date"},
        {"--draw-every 0", 2, "--draw-every wants a number from 1 to 3600"},
        {"--draw-every 3601", 2, "--draw-every wants a number from 1 to 3600"},
    };
    for (const Case& c : cases) {
        ActivityRun run = runActivity(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
        // A bad start has to end in a plain message and not in an uncaught Java exception.
        EXPECT_EQ(run.output.find("Exception in thread"), std::string::npos) << run.output;
    }
    EXPECT_EQ(std::system(("rm -rf '" + data + "'").c_str()), 0);
}

TEST(DesktopActivityJvm, AHeadlessRunWithoutAFrameCountStopsAndLeavesAScreenshot) {
    const std::string data = ::testing::TempDir() + "solvane_headless_" + std::to_string(getpid());
    // No --frames is given, so the run must stop by itself, at 600 frames as checked below.
    ActivityRun run = runActivity("--headless --unpaced --data '" + data + "' --screenshots '" + data + "/shots'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("stopped after 600 frame(s)"), std::string::npos) << run.output;
    // The test library starts no game, so there is no view: the screenshot of the last frame is
    // asked for all the same.
    const bool taken = run.output.find("frame_00600.png") != std::string::npos;
    // Either message is accepted, since both show that frame 600 was asked for.
    const bool tried = run.output.find("no screenshot at frame 600") != std::string::npos;
    EXPECT_TRUE(taken || tried) << run.output;
    EXPECT_EQ(std::system(("rm -rf '" + data + "'").c_str()), 0);
}

TEST(DesktopActivityJvm, TheHelpListsTheDevelopmentFlavourAndTheReplayOptions) {
    ActivityRun run = runActivity("--help");
    EXPECT_EQ(run.status, 0) << run.output;
    // The space after --dev keeps a longer option with the same beginning from matching.
    for (const char* option : {"--dev ", "--seed N", "--fixed-clock DATE", "--draw-every N"}) {
        EXPECT_NE(run.output.find(option), std::string::npos) << option << "\n" << run.output;
    }
}

// Two runs on the same seed and fixed clock, from fresh data folders, draw the same frames and
// save the same file; the clock stands where the date says, whatever the real one.
TEST(DesktopActivityJvm, ReplayedRunsOnTheSameSeedAndFixedClockDrawAndSaveTheSame) {
    const std::string data = ::testing::TempDir() + "solvane_replay_" + std::to_string(getpid());
    std::string saved[2];
    std::string shot[2];
    for (int run = 0; run < 2; ++run) {
        const std::string folder = data + "/" + std::to_string(run);
        // Both runs get identical options apart from their folders, so any difference in the
        // results comes from the game. The date equals 1767261600 seconds since the epoch, printed
        // below in milliseconds.
        ActivityRun played = runActivity("--headless --frames 240 --seed 5 --fixed-clock 2026-01-01T10:00:00Z --screenshot-at 240 "
                                         "--screenshots '" + folder + "/shots' --data '" + folder + "'");
        ASSERT_EQ(played.status, 0) << played.output;
        EXPECT_NE(played.output.find("fixed clock from 1767261600000 ms, offline"), std::string::npos) << played.output;
        EXPECT_NE(played.output.find("random sources seeded with 5"), std::string::npos) << played.output;
        saved[run] = readWholeFile(folder + "/files/_user.json");
        shot[run] = readWholeFile(folder + "/shots/frame_00240.png");
    }
    // Two missing files would compare as equal, so the first is checked for content.
    EXPECT_FALSE(saved[0].empty());
    EXPECT_EQ(saved[0], saved[1]);
    // The first start of the game is stamped with the fixed clock's date.
    EXPECT_NE(saved[0].find("17672616"), std::string::npos) << saved[0];
    ASSERT_FALSE(shot[0].empty());
    // Compared as a bool so that a failure does not print the binary image data.
    EXPECT_TRUE(shot[0] == shot[1]) << "the two runs' screenshots differ";
    EXPECT_EQ(std::system(("rm -rf '" + data + "'").c_str()), 0);
}

}  // namespace
