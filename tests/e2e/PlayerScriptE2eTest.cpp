#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"
#include "foundation/BigNumber.h"
#include "tests/e2e/PlayerScript.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/support/CommandRun.h"
#include "tests/support/PeakResident.h"

#if defined(SOLVANE_JAVA) && defined(SOLVANE_JAR) && defined(SOLVANE_LIBRARY) && defined(SOLVANE_PACKAGE_ZIP)

namespace {

// The catch-up's result as the battle logs it: "idle earnings: N credits and K kills for S s away".
struct IdleEarnings {
    bool found = false;
    std::string credits;
    long kills = 0;
    long away = 0;
};

IdleEarnings loggedIdleEarnings(const PlayerScript& script, const std::string& checkpoint) {
    IdleEarnings result;
    static const std::regex line("idle earnings: (\\S+) credits and (\\d+) kills for (-?\\d+) s away");
    for (const auto& point : script.checkpoints()) {
        if (point.name != checkpoint) continue;
        for (const std::string& text : point.log) {
            std::smatch match;
            if (!std::regex_search(text, match, line)) continue;
            result.found = true;
            result.credits = match[1];
            result.kills = std::atol(match[2].str().c_str());
            result.away = std::atol(match[3].str().c_str());
        }
    }
    return result;
}

// The first session's seed: the scripts that open as it does draw its reference images.
const std::string kFirstSessionSeed = "--seed 7";

// Each script of tests/e2e/ played whole; its timeline is build/e2e/<script>/index.html.
class PlayerScriptE2e : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayerScriptE2e, PlaysAndPassesEveryCheckpoint) {
    PlayerScript script(GetParam());
    EXPECT_TRUE(script.playAndCheck("--skip-intro 0")) << script.report() << "\n" << script.output();
    EXPECT_FALSE(script.checkpoints().empty());
}

INSTANTIATE_TEST_SUITE_P(Scripts, PlayerScriptE2e,
                         ::testing::Values("boot_install", "splashes_tapped", "quit_during_boot", "kill_during_save",
                                           "introduction_to_battle"),
                         [](const ::testing::TestParamInfo<const char*>& script) { return std::string(script.param); });

// The introduction into the first battle in a landscape window, the portrait game centred in it.
TEST(IntroductionLandscapeE2e, TheIntroductionLeadsIntoTheFirstBattleInAWideWindow) {
    PlayerScript script("introduction_landscape");
    EXPECT_TRUE(script.playAndCheck("--skip-intro 0 --size 1280x720")) << script.report() << "\n" << script.output();
}

// The introduction, the first hero and tutorials, defeats and credits, the upgrade to level 5, a
// restart mid-battle and the offline earnings two hours later, played twice at once on the same
// seed and the script's fixed clock: each run passes every checkpoint, and the two saved the same
// files and drew the same screens at every one. The first draws every frame, the second only the
// few the other scripts draw, so the frames left undrawn change nothing the player would see.
// Timelines in build/e2e/first_session_{1,2}/.
TEST(FirstSessionReplayE2e, TwoRunsPassEveryCheckpointWithTheSameSavedFilesAndScreenshots) {
    PlayerScript first("first_session", "", "1");
    PlayerScript second("first_session", "", "2");
    bool passed[2] = {false, false};
    std::thread other([&] { passed[1] = second.playAndCheck(kFirstSessionSeed); });
    passed[0] = first.playAndCheck(kFirstSessionSeed + " --draw-every 1");
    other.join();
    EXPECT_TRUE(passed[0]) << first.report() << "\n" << first.output();
    EXPECT_TRUE(passed[1]) << second.report();
    EXPECT_EQ(PlayerScript::firstDifference(first, second), "");
}

// The game as the player gets it draws no development label (page ids, installed files); the
// development flavour, asked for, does.
TEST(PlayerFlavourE2e, ThePlayersGameShowsNoDevelopmentLabelAndTheDevelopmentFlavourDoes) {
    const std::string folder = ::testing::TempDir() + "solvane_flavour_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    writeWholeFile(folder + "/labels.script", "setting country GB\nstart\nuntil \"AppLoader: installed\" within 120\n"
                                              "find developmentLabel within 240\nquit\n");
    PlayerScript player("labels", folder, "player");
    EXPECT_FALSE(player.playAndCheck("--skip-intro 0"));
    EXPECT_NE(player.report().find("no visible object developmentLabel within 240 frame(s)"), std::string::npos)
        << player.report();
    PlayerScript development("labels", folder, "development");
    EXPECT_TRUE(development.playAndCheck("--skip-intro 0 --dev")) << development.report();
    std::system(("rm -rf '" + folder + "'").c_str());
}

// The first boss: stages 1 to 4, the boss tutorial at stage 5, the boss beaten, its prize and area 6
// announced; two hours away bring the heroes to the first mega boss, whom they lose to on the timer
// without the player's help. The fight again with upgraded heroes wins Tavo's first power, which
// the player activates on its card; Murkhul is fought in the first prestige, the island healed,
// the power equipped in the pre-run popup and used in the next run.
// The whole first session's memory stays bounded at any core count. The goal is 512 MB; the bar is
// looser so that it counts rather than times, yet the JVM's defaults (+400 MB on 15 cores) or the
// rasteriser's threads (+1.2 GB) coming back fail it. Sanitizer builds carry their own shadow memory.
TEST(FirstBossE2e, FromTheFirstBossThroughTheFirstPrestigeToTheFirstPowerUsed) {
    PlayerScript script("first_boss");
    EXPECT_TRUE(script.playAndCheck("--skip-intro 0 " + kFirstSessionSeed)) << script.report() << "\n" << script.output();
    const long peakMb = peakResidentMb(script.output());
    EXPECT_GT(peakMb, 0) << "no start reported its peak resident memory";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LE(peakMb, 640);
#endif
}

// The same session ending in the idle-earnings popup, which pays the offline earnings: the amount
// is worked out here from what the game saved before it was closed and the time away it logged.
TEST(IdleEarningsPopupE2e, TheOfflineEarningsArePaidThroughThePopup) {
    PlayerScript script("idle_earnings_popup");
    EXPECT_TRUE(script.playAndCheck("--skip-intro 0 " + kFirstSessionSeed)) << script.report() << "\n" << script.output();

    const IdleEarnings logged = loggedIdleEarnings(script, "offline_earnings");
    ASSERT_TRUE(logged.found) << "no \"idle earnings: \" line at the offline_earnings checkpoint";
    // The clock moved 2 hours; the rest is the frames played between the close and the next start.
    EXPECT_GE(logged.away, 7200);
    EXPECT_LE(logged.away, 7200 + 600);

    // What the heroes do in that time, from the run as it was closed: their damage per second
    // (no prestige, island or power multiplies it in a first session) against a plain junk
    // enemy's health at the stage they end at, each defeat paying a quarter of that stage's credits.
    double dps = 0.0;
    for (int hero = 1; hero <= 5; ++hero) {
        if (std::atoi(script.savedValue("closed_again", "gladion_level_" + std::to_string(hero)).c_str()) < 1) continue;
        dps += BigNumber::create(script.savedValue("closed_again", "gladion_dps_" + std::to_string(hero)))->getApproximateValue();
    }
    const int from = std::atoi(script.savedValue("closed_again", "stage").c_str());
    const int to = std::atoi(script.savedValue("idle_earnings_collected", "stage").c_str());
    ASSERT_GT(dps, 0.0);
    ASSERT_GE(to, from);
    ASSERT_GE(from, 1);
    const double base = to <= 1 ? 1000.0 : 1000.0 * std::pow(1.26, to);
    const double perKill = std::max(1.0, 375.0 * std::pow(1.45, to - 1) / dps);
    const double away = static_cast<double>(logged.away);
    // The enemies of the stages passed on the way are defeated one by one: at most 9 a stage (below
    // stage 10), each taking at most a mini-boss's four kill times and paying at most a mini-boss's
    // four times a quarter of the credits. They are the whole tolerance.
    const double single = 9.0 * (to - from + 1);
    EXPECT_GE(logged.kills, away / perKill - 4.0 * single - 1.0) << "kill time " << perKill << " s at stage " << to;
    EXPECT_LE(logged.kills, away / perKill + single) << "kill time " << perKill << " s at stage " << to;
    const double credits = BigNumber::create(logged.credits)->getApproximateValue();
    EXPECT_GE(credits, 0.25 * base * (logged.kills - single)) << logged.credits << " for " << logged.kills << " kills";
    EXPECT_LE(credits, 0.25 * base * logged.kills + single * base) << logged.credits << " for " << logged.kills << " kills";

    // The popup pays exactly that amount and says so.
    bool reported = false;
    for (const auto& point : script.checkpoints()) {
        for (const std::string& line : point.log) {
            if (line.find("idle_currency_earned") == std::string::npos) continue;
            reported = true;
            EXPECT_NE(line.find("\\\"planetoids_earned\\\":\\\"" + logged.credits + "\\\""), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(reported) << "the popup's close was not reported";
    const double before = BigNumber::create(script.savedValue("idle_earnings_popup", "user_credits"))->getApproximateValue();
    const double after = BigNumber::create(script.savedValue("idle_earnings_collected", "user_credits"))->getApproximateValue();
    // The battle goes on for two seconds after the close: a few junk defeats at a fifth of the credits.
    EXPECT_GE(after - before, credits * (1.0 - 1e-6));
    EXPECT_LE(after - before, credits * (1.0 + 1e-6) + 10.0 * base);
}

// Taps on the enemy shake the HUD inside its holder nodes; it must stay across the top and bottom
// of the window, over the location, and stay there under the welcome.
TEST(FirstBattleHudE2e, TheShakenHudKeepsItsTopBarAndHeroPanelInPlace) {
    PlayerScript script("first_battle_hud");
    EXPECT_TRUE(script.playAndCheck("--skip-intro 2")) << script.report() << "\n" << script.output();
}

// A step the game cannot do stops the script with its line and reason, and the runner reports it.
TEST(PlayerScriptFailuresE2e, AStepThatCannotBeDoneStopsTheScriptWithItsLine) {
    const std::string folder = ::testing::TempDir() + "solvane_scripts_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    struct Case {
        const char* name;
        const char* script;
        const char* report;
    } cases[] = {
        {"missing_object", "start\nwait 3\ntap no_such_btn within 5\ncheckpoint never\n",
         "missing_object.script:3: no visible object no_such_btn within 5 frame(s)"},
        {"silent_log", "start\nuntil \"a line nobody writes\" within 20\n",
         "silent_log.script:2: the log did not say \"a line nobody writes\" within 20 frame(s)"},
        {"not_started", "wait 10\n", "not_started.script:1: the game is not running: start it first"},
        {"unknown_command", "start\njump 3\n", "unknown_command.script:2: unknown command jump"},
        {"failed_expectation", "start\nwait 2\ncheckpoint early\nexpect log \"AppLoader: installed\"\nquit\n",
         "01_early: expect log AppLoader: installed: not logged since the previous checkpoint"},
        {"no_rise", "start\nuntil \"AppLoader: installed\" within 120\nwait 5\ncheckpoint a\nwait 5\ncheckpoint b\n"
                    "expect saved-above a inception\nquit\n",
         "02_b: expect saved-above a inception: inception is "},
    };
    for (const Case& c : cases) {
        writeWholeFile(folder + "/" + c.name + ".script", c.script);
        PlayerScript script(c.name, folder);
        EXPECT_FALSE(script.playAndCheck()) << c.name;
        EXPECT_NE(script.report().find(c.report), std::string::npos) << script.report();
    }
    // The game started by a failed script does not outlive it.
    EXPECT_EQ(std::system("pgrep -f 'solvane_e2e_[0-9]*_missing_object.*--driven' > /dev/null"), 256);
    std::system(("rm -rf '" + folder + "'").c_str());
}

// Every script here reads whole, the skipped first session's included, so enabling it is all it takes.
TEST(PlayerScriptLinesJvm, EveryScriptOfTheFolderIsWellFormedAndABadLineIsReportedByNumber) {
    const std::string folder = std::string(SOLVANE_SOURCE_DIR) + "/tests/e2e/";
    for (const char* name : {"boot_install", "splashes_tapped", "quit_during_boot", "kill_during_save", "first_session",
                             "first_battle_hud", "idle_earnings_popup", "introduction_to_battle", "introduction_landscape",
                             "first_boss"}) {
        const CommandRun check = runCommand(javaLauncher(SOLVANE_JAVA) + " -jar '" + SOLVANE_JAR + "' --script '" +
                                            folder + name + ".script' --check 2>&1");
        EXPECT_EQ(check.status, 0) << name << ": " << check.output;
        EXPECT_NE(check.output.find("@done"), std::string::npos) << name;
    }
    const std::string bad = ::testing::TempDir() + "solvane_bad_" + std::to_string(getpid()) + ".script";
    writeWholeFile(bad, "start\nwait 5\ntap 10\n");
    const CommandRun check = runCommand(javaLauncher(SOLVANE_JAVA) + " -jar '" + SOLVANE_JAR + "' --script '" + bad +
                                        "' --check 2>&1");
    EXPECT_EQ(check.status, 2);
    EXPECT_NE(check.output.find(".script:3: "), std::string::npos) << check.output;
    std::remove(bad.c_str());
}

// The runner's own checks must be able to fail: a screen that renders black, empty or shifted.
class PlayerScriptChecks : public ::testing::Test {
protected:
    static std::unique_ptr<engine::Image> stripes(int width, int height, int offset) {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 3));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned char v = ((x + offset) / 24) % 2 ? 220 : 30;
                for (int c = 0; c < 3; ++c) pixels[static_cast<std::size_t>((y * width + x) * 3 + c)] = v;
            }
        }
        return engine::Image::createWithPixels(pixels.data(), width, height, false);
    }
};

TEST_F(PlayerScriptChecks, ImageChecksTolerateNoiseButNotShiftsOrBlankScreens) {
    std::unique_ptr<engine::Image> reference = stripes(96, 64, 0);
    std::unique_ptr<engine::Image> noisy = stripes(96, 64, 0);
    for (std::size_t i = 0; i < noisy->pixels().size(); i += 7) noisy->pixels()[i] ^= 0x07;  // rasteriser noise
    std::unique_ptr<engine::Image> shifted = stripes(96, 64, 12);
    std::unique_ptr<engine::Image> black = engine::Image::createWithPixels(
        std::vector<unsigned char>(96 * 64 * 3, 0).data(), 96, 64, false);
    std::unique_ptr<engine::Image> other = stripes(64, 96, 0);

    EXPECT_EQ(PlayerScript::blockDifference(*reference, *reference, 16), 0);
    EXPECT_LE(PlayerScript::blockDifference(*reference, *noisy, 16), 24);
    EXPECT_GT(PlayerScript::blockDifference(*reference, *shifted, 16), 24);
    EXPECT_GT(PlayerScript::blockDifference(*reference, *black, 16), 24);
    EXPECT_EQ(PlayerScript::blockDifference(*reference, *other, 16), 256);
    // A part of the screen that moves (a drifting sky) is left out by comparing only the rest.
    std::unique_ptr<engine::Image> halfShifted = stripes(96, 64, 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 96; ++x) {
            for (int c = 0; c < 3; ++c) halfShifted->pixels()[static_cast<std::size_t>((y * 96 + x) * 3 + c)] ^= 0xff;
        }
    }
    EXPECT_GT(PlayerScript::blockDifference(*reference, *halfShifted, 16), 24);
    EXPECT_EQ(PlayerScript::blockDifference(*reference, *halfShifted, 16, 0, 32, 96, 32), 0);
    EXPECT_GT(PlayerScript::blockDifference(*reference, *halfShifted, 16, 0, 24, 96, 32), 24);

    std::vector<unsigned char> sky(96 * 64 * 3);
    for (std::size_t i = 0; i < sky.size(); i += 3) {
        sky[i] = static_cast<unsigned char>(i / 3 % 96 * 2);
        sky[i + 1] = static_cast<unsigned char>(i / 3 / 96 * 3);
        sky[i + 2] = 120;
    }
    std::string problem;
    EXPECT_TRUE(PlayerScript::looksDrawn(*engine::Image::createWithPixels(sky.data(), 96, 64, false), problem)) << problem;
    EXPECT_FALSE(PlayerScript::looksDrawn(*noisy, problem)) << "two colours";
    EXPECT_FALSE(PlayerScript::looksDrawn(*black, problem));
    EXPECT_NE(problem.find("blank"), std::string::npos);
    std::unique_ptr<engine::Image> flat = engine::Image::createWithPixels(
        std::vector<unsigned char>(96 * 64 * 3, 140).data(), 96, 64, false);
    EXPECT_FALSE(PlayerScript::looksDrawn(*flat, problem));
}

TEST_F(PlayerScriptChecks, PixelConditions) {
    struct Case {
        const char* condition;
        bool holds;
        bool wellFormed;
    } cases[] = {{"r>150", true, true}, {"r<150", false, true}, {"b>r", false, true}, {"b>r-70", true, true},
                 {"g<b+1", true, true}, {"g>b", false, true},  {"x>1", false, false}, {"r=>1", false, false}};
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_EQ(PlayerScript::pixelCondition(c.condition, 200, 40, 140, problem), c.holds) << c.condition;
        EXPECT_EQ(problem.empty(), c.wellFormed) << c.condition;
    }
}

// The comparison of two runs names the first checkpoint that differs and what differs in it.
TEST_F(PlayerScriptChecks, TwoRunsDifferFirstAtTheKeyOrPixelNamed) {
    EXPECT_EQ(PlayerScript::firstDifferentKey("{\"a\":1}", "{\"a\":1}"), "");
    EXPECT_EQ(PlayerScript::firstDifferentKey("{\"a\":1,\"b\":{\"c\":[1,2]}}", "{\"a\":1,\"b\":{\"c\":[1,3]}}"),
              "key b.c.1 is 2, not 3");
    EXPECT_EQ(PlayerScript::firstDifferentKey("{\"a\":1}", "{\"a\":1,\"z\":true}"), "key z is missing, not true");
    EXPECT_EQ(PlayerScript::firstDifferentKey("{\"a\":1}", "{\"a\":"), "the second text is not JSON");

    std::vector<unsigned char> pixels(4 * 3 * 3, 10);
    std::unique_ptr<engine::Image> a = engine::Image::createWithPixels(pixels.data(), 4, 3, false);
    // Within the rasteriser's rounding a channel counts as the same; one unit past it does not.
    pixels[(0 * 4 + 3) * 3 + 0] = 10 + PlayerScript::kRasterRounding;
    std::unique_ptr<engine::Image> rounded = engine::Image::createWithPixels(pixels.data(), 4, 3, false);
    pixels[(2 * 4 + 1) * 3 + 2] = 10 + PlayerScript::kRasterRounding + 1;
    std::unique_ptr<engine::Image> b = engine::Image::createWithPixels(pixels.data(), 4, 3, false);
    std::unique_ptr<engine::Image> c = engine::Image::createWithPixels(pixels.data(), 3, 4, false);
    EXPECT_EQ(PlayerScript::firstDifferentPixel(*a, *a), "");
    EXPECT_EQ(PlayerScript::firstDifferentPixel(*a, *rounded), "");
    EXPECT_EQ(PlayerScript::firstDifferentPixel(*a, *b), "pixel 1,2 is 10,10,10, not 10,10,14");
    EXPECT_EQ(PlayerScript::firstDifferentPixel(*a, *c), "the sizes differ: 4x3 and 3x4");
}

}  // namespace

#endif
