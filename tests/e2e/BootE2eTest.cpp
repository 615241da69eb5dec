#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/support/CommandRun.h"

#if defined(SOLVANE_JAVA) && defined(SOLVANE_JAR) && defined(SOLVANE_LIBRARY) && defined(SOLVANE_PACKAGE_ZIP) && \
    defined(SOLVANE_PACKAGE_DIR)

namespace {


int countFiles(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return -1;
    int count = 0;
    while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.' ? 1 : 0;
    closedir(dir);
    return count;
}

struct Pixel {
    int r = -1, g = -1, b = -1;
};

// The game started as the run script starts it, headless, from its own data folder.
class BootE2e : public ::testing::Test {
protected:
    void SetUp() override {
        data = ::testing::TempDir() + "solvane_boot_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(std::system(("rm -rf '" + data + "' && mkdir -p '" + data + "/files'").c_str()), 0);
        shots = data + "/shots/";
    }
    void TearDown() override {
        if (!HasFailure()) {
            EXPECT_EQ(std::system(("rm -rf '" + data + "'").c_str()), 0);
        } else {
            std::printf("the game's data folder is kept: %s\n", data.c_str());
        }
    }

    CommandRun run(const std::string& arguments, const std::string& package = SOLVANE_PACKAGE_ZIP) {
        return runCommand("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + javaLauncher(SOLVANE_JAVA) + " -jar '" +
                          SOLVANE_JAR + "' --library '" + SOLVANE_LIBRARY + "' --package '" + package +
                          "' --headless --unpaced --data '" + data + "' --screenshots '" + shots + "' " + arguments +
                          " 2>&1");
    }

    // A pixel of a screenshot, from the top-left corner.
    static Pixel pixel(const engine::Image& image, int x, int y) {
        Pixel p;
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return p;
        const unsigned char* at = &image.pixels()[static_cast<size_t>((y * image.width() + x) * image.bytesPerPixel())];
        p.r = at[0];
        p.g = at[1];
        p.b = at[2];
        return p;
    }
    std::unique_ptr<engine::Image> screenshot(int frame) const {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", frame);
        const std::string bytes = readWholeFile(shots + name);
        return engine::Image::decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }

    std::string data;
    std::string shots;
};

TEST_F(BootE2e, AFreshStartInstallsShowsBothSplashesAndOpensTheIntroduction) {
    CommandRun first = run("--skip-intro 0 --frames 400 --screenshot-at 40,200,395");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("AppLoader: installed"), std::string::npos) << first.output;
    // A new player would see the introduction, which this build does not have yet.
    // After the splashes a new player's introduction opens.
    EXPECT_EQ(first.output.find("cannot be built yet"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("stopped after 400 frame(s)"), std::string::npos);

    EXPECT_EQ(countFiles(data + "/cache/__installed"), countFiles(SOLVANE_PACKAGE_DIR));
    EXPECT_EQ(readWholeFile(data + "/cache/__installed.string").compare(0, 11, "installed: "), 0);
    // The player's file was saved as a JSON object.
    const std::string saved = readWholeFile(data + "/files/_user.json");
    std::unique_ptr<JSONValue> parsed(SimpleJSON::Parse(saved.c_str()));
    ASSERT_TRUE(parsed && parsed->IsObject()) << saved;

    // The publisher's light card over the dusk-sky wallpaper.
    std::unique_ptr<engine::Image> publisher = screenshot(40);
    ASSERT_TRUE(publisher);
    ASSERT_EQ(publisher->width(), 720);
    Pixel card = pixel(*publisher, 600, 750);
    EXPECT_GT(card.r, 150);
    EXPECT_GT(card.b, 170);
    Pixel sky = pixel(*publisher, 100, 200);
    EXPECT_GT(sky.b, 35);
    EXPECT_GT(sky.b, sky.r + 10);
    EXPECT_GT(pixel(*publisher, 360, 1200).g, 100);
    // The studio's dark card with its green rim.
    std::unique_ptr<engine::Image> studio = screenshot(200);
    ASSERT_TRUE(studio);
    Pixel studioCard = pixel(*studio, 600, 750);
    EXPECT_LT(studioCard.r, 60);
    EXPECT_GT(studioCard.b, studioCard.r);
    Pixel rim = pixel(*studio, 12, 640);
    EXPECT_GT(rim.g, 150);
    // After the splashes the wallpaper stays: never a black frame.
    std::unique_ptr<engine::Image> after = screenshot(395);
    ASSERT_TRUE(after);
    EXPECT_GT(pixel(*after, 360, 250).b, 35);
    EXPECT_GT(pixel(*after, 600, 750).r, 40);

    // A second start finds the installation done and writes nothing.
    CommandRun second = run("--skip-intro 0 --frames 200");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("AppLoader: up to date, 0 of"), std::string::npos) << second.output;

    // A package of another build (here: another modification time) is installed anew, and the
    // player's file stays.
    const std::string other = data + "/other.zip";
    ASSERT_EQ(std::system(("cp '" + std::string(SOLVANE_PACKAGE_ZIP) + "' '" + other + "' && touch -d 2020-01-01 '" +
                           other + "'").c_str()),
              0);
    CommandRun third = run("--frames 200", other);
    ASSERT_EQ(third.status, 0) << third.output;
    EXPECT_NE(third.output.find("AppLoader: the installed copy came from another package"), std::string::npos)
        << third.output;
    EXPECT_NE(third.output.find("AppLoader: installed"), std::string::npos);
    std::unique_ptr<JSONValue> kept(SimpleJSON::Parse(readWholeFile(data + "/files/_user.json").c_str()));
    EXPECT_TRUE(kept && kept->IsObject());
}

TEST_F(BootE2e, ATapDuringTheStudiosFadeInShowsItInFull) {
    // The studio's splash fades in over the page's frames 70 to 130; a tap there jumps to its end.
    // The page's counter waits on frame 3 while the installer copies 16 files a frame.
    const int installFrames = countFiles(SOLVANE_PACKAGE_DIR) / 16 + 1;
    const int tap = 100 + installFrames;
    CommandRun tapped = run("--skip-intro 0 --frames " + std::to_string(tap + 10) + " --tap " + std::to_string(tap) +
                            ":360,640 --screenshot-at " + std::to_string(tap + 5));
    ASSERT_EQ(tapped.status, 0) << tapped.output;
    std::unique_ptr<engine::Image> shot = screenshot(tap + 5);
    ASSERT_TRUE(shot);
    // Half faded in, the green rim would still be dim.
    EXPECT_GT(pixel(*shot, 12, 640).g, 180);
    EXPECT_LT(pixel(*shot, 600, 750).r, 40);
}

TEST_F(BootE2e, TheBackKeyOnTheBootPageEndsTheGameAfterSaving) {
    CommandRun quit = run("--frames 300 --key 40:4");
    ASSERT_EQ(quit.status, 0) << quit.output;
    EXPECT_EQ(quit.output.find("stopped after 300 frame(s)"), std::string::npos) << quit.output;
    EXPECT_NE(quit.output.find("stopped after 4"), std::string::npos) << quit.output;
    std::unique_ptr<JSONValue> saved(SimpleJSON::Parse(readWholeFile(data + "/files/_user.json").c_str()));
    EXPECT_TRUE(saved && saved->IsObject());
}

TEST_F(BootE2e, ADamagedPackageIsReportedAndThePlayersSaveIsKept) {
    writeWholeFile(data + "/files/_user.json", "{\"probe_kept\":\"yes\"}");
    std::string bytes = readWholeFile(SOLVANE_PACKAGE_ZIP);
    ASSERT_GT(bytes.size(), 100000u);
    // Damage the data of an entry in the middle of the package.
    const std::size_t header = bytes.find("assets/castrel_splash.png");
    ASSERT_NE(header, std::string::npos);
    for (std::size_t i = header + 40; i < header + 240; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x55);
    const std::string damaged = data + "/damaged.zip";
    writeWholeFile(damaged, bytes);

    CommandRun broken = run("--frames 200", damaged);
    EXPECT_NE(broken.output.find("AppLoader: the package entry assets/castrel_splash.png is damaged"), std::string::npos)
        << broken.output;
    EXPECT_NE(broken.output.find("the installation into"), std::string::npos);
    EXPECT_EQ(readWholeFile(data + "/cache/__installed.string"), "...");
    EXPECT_NE(readWholeFile(data + "/files/_user.json").find("\"probe_kept\""), std::string::npos);
}

TEST_F(BootE2e, ADataFolderThatCannotBeMadeStopsTheGameWithOneLine) {
    const std::string made = data;
    data = "/proc/solvane_no_such_folder";
    CommandRun refused = run("--frames 5");
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_NE(refused.output.find("cannot make the folder /proc/solvane_no_such_folder/files"), std::string::npos)
        << refused.output;
    data = made;
}

}  // namespace

#endif
