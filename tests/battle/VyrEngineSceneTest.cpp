/*
 * The scene that hosts a battle is checked from its step rules up to the pixels it draws. First
 * the static functions for the blur ramp, the hiding of layers and the covering transition are run
 * on plain values and small clips; then a host with a bare battle page is updated by hand; last, a
 * host is drawn offscreen and its frames are read back. The host follows the battle through static
 * pointers and flags, so tests set them by hand and reset them afterwards. A popup counts as open
 * here when POPPED is set and the page has a click block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "battle/PlanetEngine.h"
#include "battle/VyrEngineScene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "tests/engine/render/GlSceneFixture.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"

namespace {

// A battle page without its own start-up: the host scene's behaviour alone is under test.
class BareBattle : public PlanetEngine {
public:
    // The base of PlanetEngine is initialised directly, passing over PlanetEngine's own init; the
    // setters below then put the page into the few states that the host looks at.
    bool init() override { return QuillanMenuScene::init(); }
    void setTransition(QuillanMenuScene* clip) { transitionClip_ = clip; }
    void setClickblocks(int count) { clickblockCount_ = count; }
    void setPreRunOpen(bool open) { preRunPopupShown_ = open; }
};

// Going up, each step covers half of what is left to 60: 0, 30, 45, 52.5, 56.25. Coming down from
// 60 takes 15 steps, 4 a frame on average, and a rest smaller than a step ends at exactly 0.
TEST(VyrEngineSceneTest, ThePopupRampHalvesTheGapAndTheFadeOutTakesFifteenFrames) {
    float amount = 0.0f;
    const std::vector<float> up{30.0f, 45.0f, 52.5f, 56.25f};
    for (float expected : up) {
        amount = VyrEngineScene::stepBlur(amount, true);
        EXPECT_FLOAT_EQ(amount, expected);
    }
    amount = VyrEngineScene::BLUR_FULL;
    int frames = 0;
    while (amount > 0.0f && frames < 100) {
        amount = VyrEngineScene::stepBlur(amount, false);
        ++frames;
    }
    EXPECT_EQ(frames, 15);
    EXPECT_FLOAT_EQ(VyrEngineScene::stepBlur(2.0f, false), 0.0f) << "never below zero";
}

// The counter belongs to the caller and is passed by reference. It counts frames in which the
// wanted state differs from the present one, and goes back to 0 when the layers flip, so hiding
// and showing each start their count afresh.
TEST(VyrEngineSceneTest, LayersHideOnTheSixteenthCoveredFrameAndShowOnTheSecondUncovered) {
    bool hidden = false;
    int counter = 0;
    int hiddenAt = -1;
    for (int frame = 1; frame <= 30 && hiddenAt < 0; ++frame) {
        hidden = VyrEngineScene::stepHidden(hidden, true, counter);
        if (hidden) hiddenAt = frame;
    }
    EXPECT_EQ(hiddenAt, 16);
    EXPECT_EQ(counter, 0);
    int shownAt = -1;
    for (int frame = 1; frame <= 10 && shownAt < 0; ++frame) {
        hidden = VyrEngineScene::stepHidden(hidden, false, counter);
        if (!hidden) shownAt = frame;
    }
    EXPECT_EQ(shownAt, 2);
    // Agreeing frames leave the count where it stood.
    counter = 3;
    // Since the 3 is kept, a single agreeing frame doesn't start a wait over; later differing
    // frames count on from it.
    EXPECT_FALSE(VyrEngineScene::stepHidden(false, false, counter));
    EXPECT_EQ(counter, 3);
}

class VyrEngineSceneClipTest : public ::testing::Test {
protected:
    // A clip of `frames` frames with "clickblock_end" at `end` (none when 0).
    engine::RefPtr<QuillanMenuScene> clip(int frames, int end) {
        // One full entry followed by a "|n" for each further frame: the number of entries gives
        // the clip its length, which the test below confirms with totalFrames().
        std::string pieces = "360,570,1,1,0,255,255,255,255,1";
        for (int i = 1; i < frames; ++i) pieces += "|n";
        const std::string labels = end > 0 ? "\"frame_labels\":\"" + std::to_string(end) + ",clickblock_end\"," : "";
        const std::string layout = "{\"stageSize\":\"{720,1140}\"," + labels +
                                   "\"objects\":[{\"type\":\"sprite\",\"name\":\"body\",\"frames\":\"" + pieces + "\"}]}";
        engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
        // Both numbers go into the archive's name, so clips of different shape made in one test
        // don't share a file.
        menu->useZippedMenu(folder_.write("clip" + std::to_string(frames) + "_" + std::to_string(end) + ".zip",
                                          {{"layout.json", layout}}));
        return menu;
    }
    void TearDown() override { engine::AutoreleasePool::shared().drain(); }
    layouttest::ArchiveFolder folder_;
};

TEST_F(VyrEngineSceneClipTest, ATransitionCoversUntilFifteenFramesBeforeItsClickblockEnd) {
    EXPECT_FALSE(VyrEngineScene::isCoveredBy(nullptr));
    engine::RefPtr<QuillanMenuScene> labelled = clip(120, 100);
    ASSERT_EQ(labelled->totalFrames(), 120);
    // With the label at 100 the cover ends at 100 - 15 = 85, so 84 is the last covered frame.
    labelled->gotoAndStop(84);
    EXPECT_TRUE(VyrEngineScene::isCoveredBy(labelled.get()));
    labelled->gotoAndStop(85);
    EXPECT_FALSE(VyrEngineScene::isCoveredBy(labelled.get()));
    // No label, or one on the first frame: the last frame stands in.
    for (int end : {0, 1}) {
        // Here the last frame, 60, takes the label's place, and the cover ends at 60 - 15 = 45.
        engine::RefPtr<QuillanMenuScene> plain = clip(60, end);
        plain->gotoAndStop(44);
        EXPECT_TRUE(VyrEngineScene::isCoveredBy(plain.get())) << end;
        plain->gotoAndStop(45);
        EXPECT_FALSE(VyrEngineScene::isCoveredBy(plain.get())) << end;
    }
}

TEST_F(VyrEngineSceneClipTest, TheHostHidesTheBattleUnderACoveringTransitionAndDropsTheBlur) {
    PlanetEngine::resetStaticsForTesting();
    auto* battle = new BareBattle;
    engine::RefPtr<VyrEngineScene> host(VyrEngineScene::createWithPage(battle));
    // `new` left the test with a reference of its own. Once the host has the page that reference
    // is given up, and `battle` stays usable only as long as the host lives.
    battle->release();
    PlanetEngine::INSTANCE = battle;
    EXPECT_EQ(VyrEngineScene::INSTANCE, host.get());
    EXPECT_FLOAT_EQ(host->getBlurAmount(), 60.0f) << "a new battle opens blurred";
    ASSERT_EQ(host->children().size(), 5u);
    EXPECT_EQ(host->children()[1].get(), battle);

    engine::RefPtr<QuillanMenuScene> transition = clip(120, 100);
    transition->gotoAndStop(10);
    battle->setTransition(transition.get());
    // Fifteen covered updates must change nothing and the sixteenth hides the layers, the same
    // count as stepHidden gives on its own.
    for (int frame = 1; frame <= 15; ++frame) host->update(0);
    EXPECT_FALSE(host->areLayersHidden());
    host->update(0);
    EXPECT_TRUE(host->areLayersHidden());
    EXPECT_FALSE(host->getBackgroundNode()->isVisible());
    EXPECT_FALSE(battle->isVisible());
    EXPECT_FALSE(host->getHudNode()->isVisible());
    // The foreground is left visible while the background, the battle and the HUD are hidden.
    EXPECT_TRUE(host->getForegroundNode()->isVisible());
    EXPECT_FLOAT_EQ(host->getBlurAmount(), 0.0f);

    // Frame 90 is past 85, so the transition no longer covers; the layers come back on the second
    // such update, not the first.
    transition->gotoAndStop(90);
    host->update(0);
    EXPECT_TRUE(host->areLayersHidden());
    host->update(0);
    EXPECT_FALSE(host->areLayersHidden());
    EXPECT_TRUE(battle->isVisible());

    host->restoreImmediately();
    EXPECT_FLOAT_EQ(host->getBlurAmount(), 0.0f);
    // The static pointer is cleared before the host goes, because the page may go with it and the
    // pointer would be left dangling. The pool is drained before checking that the host has
    // cleared its own INSTANCE.
    PlanetEngine::INSTANCE = nullptr;
    host.reset();
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(VyrEngineScene::INSTANCE, nullptr);
    PlanetEngine::resetStaticsForTesting();
}

// The host drawing a red background under a green popup in the 720 x 1280 offscreen window.
class VyrEngineSceneGl : public gltest::SceneFixture {
protected:
    void SetUp() override {
        gltest::SceneFixture::SetUp();
        PlanetEngine::resetStaticsForTesting();
        // Layouts and data from the built package, unzipped.
        FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
        FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
        // Entries cached under earlier paths would otherwise be served in place of the package set
        // just above.
        FileUtil::purgeCachedEntries();
        battle_ = new BareBattle;
        host_ = VyrEngineScene::createWithPage(battle_);
        battle_->release();
        PlanetEngine::INSTANCE = battle_;
        host_->getBackgroundNode()->addChild(engine::ColorLayer::create(engine::Color4B(230, 40, 40, 255)));
        engine::ColorLayer* popup = engine::ColorLayer::create(engine::Color4B(40, 200, 60, 255), 200, 200);
        // The popup covers 260 to 460 across and 540 to 740 up, around the window's centre. The
        // tests therefore read (360, 640) for the popup and (40, 40) for the battle behind it.
        popup->setPosition(engine::Point(260, 540));
        host_->getOverlayNode()->addChild(popup);
        engine::Director::shared().replaceScene(host_.get());
        frames(2);
    }
    void TearDown() override {
        // This has to come before the host is reset, since SetUp gave up the fixture's own
        // reference to the page.
        battle_->setClickblocks(0);
        PlanetEngine::INSTANCE = nullptr;
        host_.reset();
        PlanetEngine::resetStaticsForTesting();
        gltest::SceneFixture::TearDown();
    }
    // The pictures are for looking at; no check reads them. The result of mkdir is ignored because
    // the folder usually exists already from an earlier save.
    void save(const std::string& name) {
        const std::string path = std::string(SOLVANE_BINARY_DIR) + "/screenshots/" + name;
        ::mkdir((std::string(SOLVANE_BINARY_DIR) + "/screenshots").c_str(), 0755);
        engine::Image::createWithPixels(frame_.data(), 720, 1280, true)->savePNG(path);
    }
    BareBattle* battle_ = nullptr;
    engine::RefPtr<VyrEngineScene> host_;
};

TEST_F(VyrEngineSceneGl, APopupBlursAndGreysTheBattleKeepsItselfSharpAndTheBattleClearsAfter) {
    // A new host starts at full blur and needs 15 frames to clear, so 20 leave a few to spare.
    frames(20);
    save("engine_blur_before.png");
    ASSERT_FLOAT_EQ(host_->getBlurAmount(), 0.0f) << "the opening blur cleared";
    EXPECT_TRUE(gltest::near(at(40, 40), {230, 40, 40, 255})) << "sharp and in colour";
    const int plainDraws = host_->getBlurredDraws();

    PlanetEngine::POPPED = true;
    battle_->setClickblocks(1);
    frames(12);
    save("engine_blur_during.png");
    // The count of blurred draws shows that the blur path really ran, which the pixels of an
    // evenly red background could not show by themselves.
    EXPECT_GT(host_->getBlurredDraws(), plainDraws);
    const gltest::Rgba grey = at(40, 40);
    EXPECT_LT(grey.r, 200) << "darkened towards 180 " << grey;
    EXPECT_GT(grey.g, 60) << "and short of colour " << grey;
    EXPECT_TRUE(gltest::near(at(360, 640), {40, 200, 60, 255})) << "the popup stays sharp";

    PlanetEngine::POPPED = false;
    battle_->setClickblocks(0);
    // Fifteen frames for the fade and two more for the change to take hold.
    frames(17);
    save("engine_blur_after.png");
    EXPECT_FLOAT_EQ(host_->getBlurAmount(), 0.0f);
    EXPECT_TRUE(gltest::near(at(40, 40), {230, 40, 40, 255}));
}

// At the full blur the red location is darkened to 180/255, kept at 45% of its colour and washed
// 5% towards white: (230, 40, 40) becomes about (118, 60, 60), whichever pass applies it.
TEST_F(VyrEngineSceneGl, TheFullBlurGreysTheLocationByItsColourTreatment) {
    // Worked through with the common luma weights 0.299, 0.587 and 0.114: darkening gives about
    // (162, 28, 28), whose grey is 68. Keeping 45% of the colour gives (111, 50, 50), and 5% of
    // white brings that to (118, 60, 60).
    frames(20);
    PlanetEngine::POPPED = true;
    battle_->setClickblocks(1);
    // After 16 halvings less than a thousandth of the 60 is missing, so the colours can be held to
    // the full blur's.
    frames(16);
    ASSERT_GT(host_->getBlurAmount(), 59.9f);
    // All three points lie clear of the popup, and the evenly red background means that blurring
    // alone can't alter them.
    for (const engine::Point p : {engine::Point(40, 40), engine::Point(680, 1240), engine::Point(360, 300)}) {
        const gltest::Rgba c = at(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_NEAR(c.r, 118, 3) << p.x << "," << p.y;
        EXPECT_NEAR(c.g, 60, 3) << p.x << "," << p.y;
        EXPECT_NEAR(c.b, 60, 3) << p.x << "," << p.y;
        EXPECT_EQ(c.a, 255);
    }
}

// A location of sharp stripes, so that the blur's taps matter: blurred and graded in one pass,
// the frame is what the blur pass and the colour pass made of it, on the ramp and at its full.
TEST_F(VyrEngineSceneGl, GradingInTheBlursOwnPassDrawsWhatTheTwoPassesDraw) {
    // At ten times its size the picture fills the 720 by 1280 window exactly.
    constexpr int w = 72, h = 128;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[static_cast<std::size_t>((y * w + x) * 4)];
            // The blocks are 3 by 2 texels, or 30 by 20 window pixels. The unlit red rises to 71 *
            // 3 = 213 and the lit green to 127 * 2 = 254, so both fit a byte.
            const bool lit = ((x / 3) + (y / 2)) % 2 == 0;
            p[0] = lit ? 250 : static_cast<unsigned char>(x * 3);
            p[1] = lit ? static_cast<unsigned char>(y * 2) : 20;
            p[2] = lit ? 30 : 220;
            p[3] = 255;
        }
    }
    auto image = engine::Image::createWithPixels(pixels.data(), w, h, true);
    engine::Sprite* stripes = engine::Sprite::create(engine::Texture::create(image.get()));
    ASSERT_NE(stripes, nullptr);
    stripes->setAnchorPoint(engine::Point(0, 0));
    stripes->setScale(10.0f);
    host_->getBackgroundNode()->addChild(stripes);
    frames(20);
    const std::vector<unsigned char> sharp = frame_;
    PlanetEngine::POPPED = true;
    battle_->setClickblocks(1);
    // The steps add up to 1, 2, 4 and 16 frames, which by the halving ramp is about 30, 45, 56 and
    // nearly 60.
    for (int step : {1, 1, 2, 12}) {
        frames(step);
        // Both ways on the same blur amount: the ramp held while they draw.
        host_->unscheduleUpdate();
        std::vector<unsigned char> drawn[2];
        for (int pass : {0, 1}) {
            VyrEngineScene::setOnePassGrading(pass == 0);
            frames(1);
            drawn[pass] = frame_;
        }
        host_->scheduleUpdate();
        int worst = 0;
        // The largest difference in any channel of any pixel counts, so one wrong spot can't be
        // hidden by an average.
        for (std::size_t i = 0; i < drawn[0].size(); ++i) worst = std::max(worst, std::abs(drawn[0][i] - drawn[1][i]));
        EXPECT_LE(worst, 2) << "blur " << host_->getBlurAmount();
        // Two unblurred frames would also agree with each other, so the result must differ from
        // the sharp one too.
        EXPECT_NE(drawn[0], sharp) << "blurred";
    }
    // The switch is static and would otherwise stay on two passes for the tests that follow.
    VyrEngineScene::setOnePassGrading(true);
}

TEST_F(VyrEngineSceneGl, TheHudIsBlurredUnderAPopupButStaysSharpOverThePreRunPopup) {
    engine::ColorLayer* bar = engine::ColorLayer::create(engine::Color4B(40, 60, 230, 255), 720, 120);
    host_->getHudNode()->addChild(bar);
    frames(20);
    // The bar is 720 by 120 from the window's lower left corner, so this is its middle.
    EXPECT_TRUE(gltest::near(atGL(360, 60), {40, 60, 230, 255})) << "the HUD bar, sharp";
    PlanetEngine::POPPED = true;
    battle_->setClickblocks(1);
    frames(12);
    const gltest::Rgba greyed = atGL(360, 60);
    EXPECT_LT(greyed.b, 200) << "darkened " << greyed;
    // The sharp bar has 190 between its blue and its red; losing colour must bring that under 120.
    EXPECT_LT(greyed.b - greyed.r, 120) << "and short of colour " << greyed;
    // The popup stays open and only this flag changes, so the HUD's return to sharpness is due to
    // the flag alone.
    battle_->setPreRunOpen(true);
    frames(2);
    EXPECT_TRUE(gltest::near(atGL(360, 60), {40, 60, 230, 255})) << "the power choice needs the HUD sharp";
    EXPECT_FALSE(gltest::near(at(40, 40), {230, 40, 40, 255})) << "while the battle stays blurred";
}

TEST_F(VyrEngineSceneGl, SkippingTheBlurEveryFrameDrawsPlainlyWhileTheAmountStays) {
    PlanetEngine::POPPED = true;
    battle_->setClickblocks(1);
    const int before = host_->getBlurredDraws();
    for (int i = 0; i < 6; ++i) {
        // The skip is asked for again before each frame, so that all six are drawn without blur.
        // The ramp goes on meanwhile: six halvings bring the amount to at least 59.
        host_->setSkipBlurCount(1);
        frames(1);
    }
    EXPECT_EQ(host_->getBlurredDraws(), before);
    EXPECT_GT(host_->getBlurAmount(), 50.0f);
    EXPECT_TRUE(gltest::near(at(40, 40), {230, 40, 40, 255}));
}

TEST_F(VyrEngineSceneGl, NothingIsDrawnDuringAPrestige) {
    PlanetEngine::DID_PRESTIGE = true;
    // The frame is first filled with blue, so the popup's green of 200 or the background's red of
    // 230 could only come from a draw by the host.
    gltest::clearFrame(0, 0, 255, 255);
    frames(2);
    EXPECT_FALSE(VyrEngineScene::IS_RENDERING_TO_TEXTURE);
    EXPECT_NE(at(360, 640).g, 200) << "not even the overlay";
    EXPECT_NE(at(40, 40).r, 230);
}

}  // namespace
