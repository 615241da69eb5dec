/*
 * Checks the HUD in two stages: first its static rules, called directly without a window, then a
 * whole HUD built from the packaged layout and drawn into an offscreen GL window. The fixture
 * resets the process-wide statics, points the file layer at the package and binds page ids to
 * factories that note the id and return an empty scene, so a button press can be checked without
 * building the real page. The usual path is runHud, which builds the scene and steps three frames;
 * the tests then press buttons or step further frames, and read object state, the shared statics
 * or the pixels captured at the end of a frame. VyrHud keeps its mode, margins, ticker position
 * and page names in statics, so they must be set before a HUD is created and cleared between
 * tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "battle/PlanetEngine.h"
#include "battle/VyrEnemyProgress.h"
#include "battle/VyrHud.h"
#include "battle/VyrLevelProgress.h"
#include "battle/VyrTooltipPopup.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/RGBA.h"
#include "engine/core/Scene.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/ui/ImageButton.h"
#include "foundation/BigNumber.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/VyrContentManager.h"
#include "island/IslandEngine.h"
#include "island/TapPalletEngine.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/progression/VyrPowerGalleryPage.h"
#include "screens/shop/VyrShopPage.h"
#include "tests/battle/MenuTextSupport.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {


// --- Rules that need no layout ---

TEST(VyrHudTest, TheRefreshRunsOnTheFirstTwoFramesThenOnResidueFourOfSixty) {
    struct Case {
        int frame;
        bool cooldown;
        bool refresh;
    };
    // Without the cooldown, 64 and 124 refresh because they are 60 + 4 and 120 + 4. With the
    // cooldown, 19, 34 and 49 refresh as well, 15 frames apart and each 4 past a multiple of 15.
    // Frame 125 stays false even then, as it is 5 past one.
    const Case cases[] = {{1, false, true},   {2, false, true},   {3, false, false}, {4, false, true},
                          {5, false, false},  {19, false, false}, {19, true, true},  {34, true, true},
                          {64, false, true},  {124, false, true}, {125, true, false}, {49, false, false},
                          {49, true, true},   {60, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(VyrHud::isRefreshFrame(c.frame, c.cooldown), c.refresh) << c.frame << " cooldown " << c.cooldown;
    }
    int refreshes = 0;
    // In 600 frames the residue-four frames are 4, 64 and so on up to 544, which makes ten; frames
    // 1 and 2 add the other two.
    for (int frame = 1; frame <= 600; ++frame) refreshes += VyrHud::isRefreshFrame(frame, false) ? 1 : 0;
    EXPECT_EQ(refreshes, 2 + 10) << "a few a second, not every frame";
}

TEST(VyrHudTest, HoldingAnUpgradeButtonRepeatsAfterSixtyThirtyFifteenTenThenFiveAndThreeFromTheTwentySecond) {
    // The counter as the per-frame hold runs it.
    int counter = 0, upgrades = 0, frame = 0;
    std::vector<int> upgradeFrames;
    while (upgrades < 24) {
        ++frame;
        // The reload is the value the counter restarts from, not the wait itself: the next gap is
        // HOLD_FIRST_UPGRADE minus the reload. With a threshold of 60, a reload of 30 gives a gap
        // of 30, and a reload of 57 gives a gap of 3.
        if (++counter >= VyrHud::HOLD_FIRST_UPGRADE) {
            ++upgrades;
            upgradeFrames.push_back(frame);
            counter = VyrHud::getHoldReload(upgrades);
        }
    }
    std::vector<int> gaps;
    // gaps[i] is the wait between upgrade i + 1 and upgrade i + 2, so gaps[19] leads to the 21st
    // upgrade and gaps[20] to the 22nd. The 24 upgrades give 23 gaps, the last at index 22.
    for (std::size_t i = 1; i < upgradeFrames.size(); ++i) gaps.push_back(upgradeFrames[i] - upgradeFrames[i - 1]);
    EXPECT_EQ(upgradeFrames[0], 60);
    const std::vector<int> start{30, 15, 10, 5, 5};
    // The three-iterator form compares just the five values of start; gaps is longer, and its tail
    // is checked by index below.
    EXPECT_TRUE(std::equal(start.begin(), start.end(), gaps.begin()));
    EXPECT_EQ(gaps[19], 5) << "the 21st upgrade still waits 5";
    EXPECT_EQ(gaps[20], 3) << "from the 22nd every 3 frames";
    EXPECT_EQ(gaps[22], 3);
}

TEST(VyrHudTest, TheLastTabPageReadsAsTheRecyclingSceneUntilATabWasUsed) {
    VyrHud::resetStaticsForTesting();
    EXPECT_EQ(VyrHud::getLastTabPage(), "tapPalletEngine");
    // Storing "x" still reads back as the default page, so that value counts as no tab used, while
    // a real page id comes back as stored.
    VyrHud::setLastTabPage("x");
    EXPECT_EQ(VyrHud::getLastTabPage(), "tapPalletEngine");
    VyrHud::setLastTabPage("crates");
    EXPECT_EQ(VyrHud::getLastTabPage(), "crates");
    // The last tab page is static and would otherwise carry over into the next test in the same
    // process.
    VyrHud::resetStaticsForTesting();
}

// --- The HUD over its real layout, in an offscreen window ---

class VyrHudFixture : public PlayerStateFixture {
protected:
    // The base fixture goes first, then the statics, then the file paths, and the window comes
    // after them. The HUD itself is not built here, so a test can still set statics such as
    // HUD_CURRENT_PAGE before calling runHud.
    void SetUp() override {
        PlayerStateFixture::SetUp();
        PlanetEngine::resetStaticsForTesting();
        VyrHud::resetStaticsForTesting();
        // Layouts and data from the built package, unzipped.
        FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
        FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
        // Drops entries cached under an earlier bundle or package path, so that the lookups that
        // follow use the paths just set.
        FileUtil::purgeCachedEntries();
        GameConfig::MARGINS = engine::Rect();
        useWindow(gltest::view());
        for (const char* id : {"shield", "shop", "powerGallery", "settings", "crates", "tapPalletEngine", "sunmere",
                               "engine"}) {
            const std::string page = id;
            // The factory copies the page id, because the loop variable is gone by the time a
            // button is pressed. It also captures this, so the binding must not outlive the
            // fixture; TearDown calls unbindAll for that reason.
            PageRegistry::bindClass(PageRegistry::classNameFor(page), [this, page] {
                built_.push_back(page);
                return engine::Scene::create();
            });
        }
    }
    // Releases in order of dependence: the scene first, then the window's handler and the
    // director, then the bindings and singletons. The autorelease pool is drained near the end, so
    // that objects let go by the earlier steps are gone before the base fixture is torn down.
    void TearDown() override {
        hudScene_.reset();
        gltest::view()->setFrameSize(720.0f, 1280.0f);
        engine::Director& director = engine::Director::shared();
        // The handler captures this and writes to frame_, while the window is shared between
        // tests, so it must be detached before the fixture is destroyed.
        if (window_) window_->setFrameEndHandler(nullptr);
        director.reset();
        director.setFixedDelta(0.0f);
        director.setGLView(nullptr);
        PageRegistry::unbindAll();
        VyrEnemyProgress::releaseInstance();
        VyrLevelProgress::releaseInstance();
        VyrHud::resetStaticsForTesting();
        PlanetEngine::resetStaticsForTesting();
        engine::AutoreleasePool::shared().drain();
        PlayerStateFixture::TearDown();
    }
    // Can be called again within a test after a change of frame size: it detaches the handler from
    // the previous window, starts the director and takes the new size. A null window fails the
    // assertion and returns from this helper only, leaving window_ as it was.
    void useWindow(engine::GLView* window) {
        ASSERT_NE(window, nullptr);
        window->makeCurrent();
        if (window_) window_->setFrameEndHandler(nullptr);
        window_ = window;
        engine::Director& director = gltest::startDirector(window);
        // The size is read back from the director because both readPixels and pixelAt depend on
        // it; a stale width_ would make pixelAt index into the wrong row.
        const engine::Size size = director.winSize();
        width_ = static_cast<int>(size.width);
        height_ = static_cast<int>(size.height);
        // Copies the pixels at the end of a frame, so frame_ holds the last frame drawn. After a
        // change to the HUD, step at least one frame before calling pixelAt or screenshot.
        window->setFrameEndHandler([this] { frame_ = window_->readPixels(0, 0, width_, height_); });
    }
    // A HUD running alone in its scene, as a HUD page's scene function builds it.
    VyrHud* runHud(bool lightweight) {
        // The mode is set before the scene is built because scene() takes no argument and the HUD
        // picks its mode up from this static.
        VyrHud::LIGHTWEIGHT = lightweight;
        hudScene_ = VyrHud::scene();
        engine::Director::shared().runScene(hudScene_.get());
        // Steps a few frames so that the scene is running and frame_ holds a drawn HUD when the
        // caller gets the pointer.
        frames(3);
        return hud();
    }
    // Finds the HUD as the scene's first child, so nodes added later do not change the result.
    // Gives null when there is no scene, when the scene is empty or when the first child is of
    // another type. The pointer is not owned and lasts only as long as hudScene_ keeps that scene.
    VyrHud* hud() const {
        return hudScene_ && !hudScene_->children().empty() ? dynamic_cast<VyrHud*>(hudScene_->children()[0].get())
                                                           : nullptr;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::shared().stepFrame();
    }
    // The window pixel at a point of the window counted from the bottom left.
    gltest::Rgba pixelAt(float x, float y) const {
        // Points count upwards from the bottom while the captured rows are addressed from the top,
        // so y is flipped: in a window 1280 high, y 0 is row 1279 and y 1279 is row 0.
        const int px = static_cast<int>(x), py = height_ - 1 - static_cast<int>(y);
        // A point outside the window, or a call before any frame was captured, gives -1 in all
        // four channels, a value no drawn pixel can have.
        if (px < 0 || py < 0 || px >= width_ || py >= height_ || frame_.empty()) return {-1, -1, -1, -1};
        const unsigned char* p = &frame_[static_cast<std::size_t>((py * width_ + px) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    // The window point of a named object's position.
    engine::Point windowPointOf(const std::string& name) {
        // Needs a running HUD, as hud() is used without a check. An unknown name, or a node
        // without a parent, gives (-1, -1).
        engine::Node* node = hud()->getChildByName(name);
        if (!node || !node->parent()) return engine::Point(-1, -1);
        // A node's position is in its parent's coordinates, so the parent does the conversion;
        // asking the node itself would apply its own transform as well.
        return node->parent()->nodeToWorld(node->position());
    }
    // Saves the last captured frame for viewing by eye; no test compares the picture. It needs a
    // frame captured beforehand.
    void screenshot(const std::string& name) {
        const std::string folder = std::string(SOLVANE_BINARY_DIR) + "/screenshots";
        ::mkdir(folder.c_str(), 0755);
        engine::Image::createWithPixels(frame_.data(), width_, height_, true)->savePNG(folder + "/" + name);
    }

    // Not owned: the window comes from gltest::view() and is used again by later tests.
    engine::GLView* window_ = nullptr;
    int width_ = 0, height_ = 0;
    // Four bytes per pixel, row after row, width_ x height_ pixels, overwritten at the end of each
    // frame.
    std::vector<unsigned char> frame_;
    // Keeps the HUD's scene alive for the raw VyrHud pointers the tests hold. Calling runHud again
    // replaces it, so pointers from the earlier call must not be used afterwards.
    engine::RefPtr<engine::Scene> hudScene_;
    // Page ids in the order their factories ran. Tests clear it before a press, so that its size
    // tells how many pages that press opened.
    std::vector<std::string> built_;
};

class VyrHudGl : public VyrHudFixture {};

TEST_F(VyrHudGl, TheLayoutFitsPhoneTallPhoneAndTabletWindows) {
    struct Window {
        const char* name;
        int width, height;
        float virtualWidth;
    };
        // The offscreen window cannot grow past 720 x 1280, so the tall phone (9 : 19.5) and the
    // tablet (3 : 4) are drawn at that height and width.
    const Window windows[] = {{"phone", 720, 1280, 640.0f}, {"tallphone", 590, 1280, 640.0f}, {"tablet", 720, 960, 800.0f}};
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        gltest::view()->setFrameSize(static_cast<float>(w.width), static_cast<float>(w.height));
        useWindow(gltest::view());
        VyrHud* shown = runHud(false);
        ASSERT_NE(shown, nullptr);
        frames(2);
        screenshot(std::string("hud_") + w.name + ".png");
        // The layout is scaled by window width over virtual width: 720 / 640 = 1.125 on the phone,
        // 590 / 640 = 0.922 on the tall phone and 720 / 800 = 0.9 on the tablet.
        const float scale = static_cast<float>(w.width) / w.virtualWidth;
        EXPECT_NEAR(shown->scaleX(), scale, 1e-4f);
        // The 720-wide stage is centred on the virtual width. On the phone that is (640 - 720) / 2
        // * 1.125 = -45, so the stage overhangs both sides; on the tablet it is (800 - 720) / 2 *
        // 0.9 = 36, which leaves a gap at each side.
        EXPECT_NEAR(shown->positionX(), (w.virtualWidth - 720.0f) / 2.0f * scale, 1e-3f);

        // The bottom bar sits on the window's bottom edge, its tabs on the bar.
        const engine::Point fight = windowPointOf("fight_btn");
        // Distances in the layout grow with the same scale: on the phone the tab's 62 becomes
        // 69.75 pixels and the 392 of the bottom margin becomes 441.
        EXPECT_NEAR(fight.y, 62.0f * scale, 1.0f);
        const gltest::Rgba tab = pixelAt(fight.x, fight.y);
        EXPECT_GT(tab.b, tab.r) << "the fight tab's blue " << tab;
        EXPECT_GT(tab.b, 60) << tab;
        EXPECT_NEAR(VyrHud::BOTTOM_MARGIN, 392.0f * scale, 1.0f);

        // The top bar's upper edge meets the window's top, 8 points in.
        engine::Node* topBar = shown->getChildByName("topBar_bg");
        ASSERT_NE(topBar, nullptr);
        // boundingBox is in the parent's coordinates, so its upper edge is converted through the
        // parent, as in windowPointOf.
        const float barTop = topBar->parent()->nodeToWorld(engine::Point(0, topBar->boundingBox().maxY())).y;
        EXPECT_NEAR(barTop, static_cast<float>(w.height), 1.0f);
        const engine::Point shop = windowPointOf("shop_btn");
        const gltest::Rgba orange = pixelAt(shop.x, shop.y);
        EXPECT_GT(orange.r, 150) << "the shop button's orange " << orange;
        EXPECT_GT(orange.r, orange.b + 60) << orange;
        EXPECT_GT(VyrHud::TOP_MARGIN, 0.0f);
        EXPECT_LT(VyrHud::TOP_MARGIN, 140.0f * scale);
        // The battle shows through between the bars.
        const gltest::Rgba middle = pixelAt(static_cast<float>(w.width) * 0.5f, static_cast<float>(w.height) * 0.55f);
        // The HUD runs alone in its scene, so a nearly black pixel here means that it draws
        // nothing over the middle.
        EXPECT_LT(middle.r + middle.g + middle.b, 60) << "nothing of the HUD mid-screen " << middle;
        // The next window size needs a fresh start: the scene is released, the director is reset
        // and the pool is drained before useWindow starts the director again.
        hudScene_.reset();
        engine::Director::shared().reset();
        engine::AutoreleasePool::shared().drain();
    }
    // Returns the shared window to its full size, then starts the director and the pixel capture
    // on it again.
    gltest::view()->setFrameSize(720.0f, 1280.0f);
    useWindow(gltest::view());
}

TEST_F(VyrHudGl, AFullHudHidesItsBackButtonAndObjectsOffTheStage) {
    VyrHud* full = runHud(false);
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(full->isLightweight());
    EXPECT_FALSE(full->getChildByName("back_btn")->isVisible());
    EXPECT_FALSE(full->getChildByName("greyBorder")->isVisible()) << "x beyond 720";
    EXPECT_FALSE(full->getChildByName("instakill_btn")->isVisible());
    EXPECT_NE(full->getEnemyProgress(), nullptr);
    EXPECT_EQ(VyrEnemyProgress::INSTANCE, full->getEnemyProgress());
    EXPECT_NE(full->getLevelProgress(), nullptr);
    EXPECT_NE(full->getTickerLabel(), nullptr);
    // The welcome line first, upper-cased, scrolling in from x 1000.
    EXPECT_EQ(full->getTickerLabel()->string(), "WELCOME TO SOLVANE: QUORVALE...");
    EXPECT_LT(VyrHud::TICKER_X, 1000.0f);
    // Index -1 stands for the welcome line, before the first entry of the shuffled order. TICKER_X
    // is already under 1000 because runHud has stepped frames.
    EXPECT_EQ(VyrHud::TICKER_INDEX, -1);
}

TEST_F(VyrHudGl, ALightweightHudKeepsTabsAndBackButAnyHeroSlotOrWidget) {
    VyrHud* light = runHud(true);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->isLightweight());
    EXPECT_EQ(light->getEnemyProgress(), nullptr);
    EXPECT_EQ(light->getLevelProgress(), nullptr);
    for (const char* name : {"gladion2_btn", "ring_3", "dps4_txt", "crates_badge"}) {
        EXPECT_FALSE(light->getChildByName(name)->isVisible()) << name;
    }
    EXPECT_TRUE(light->getChildByName("fight_btn")->isVisible());
    EXPECT_FALSE(light->getChildByName("shop_btn")->isVisible()) << "the lightweight top bar";
    // Raised by the hidden buttons' row, the back button and the currencies stay whole on screen.
    const float top = static_cast<float>(height_);
    for (const char* name : {"back_btn", "back_txt", "planetoid_icon", "credits_txt", "diamond_icon", "diamonds_txt"}) {
        engine::Node* node = light->getChildByName(name);
        ASSERT_NE(node, nullptr) << name;
        // Upper and lower edges are compared in window coordinates, because the row's raised
        // position is part of what is checked.
        const float upper = node->parent()->nodeToWorld(engine::Point(0, node->boundingBox().maxY())).y;
        const float lower = node->parent()->nodeToWorld(engine::Point(0, node->boundingBox().minY())).y;
        EXPECT_LE(upper, top) << name << " stays below the window's top";
        EXPECT_GT(lower, top - 140.0f) << name << " stays in the top bar";
    }
    // The label reads beside the round back button (drawn small at the centre of its press area),
    // not under its arrow.
    auto worldSpan = [](engine::Node* node) {
        const engine::Rect box = node->boundingBox();
        return std::make_pair(node->parent()->nodeToWorld(engine::Point(box.minX(), 0)).x,
                              node->parent()->nodeToWorld(engine::Point(box.maxX(), 0)).x);
    };
    const auto button = worldSpan(light->getChildByName("back_btn"));
    const auto label = worldSpan(light->getChildByName("back_txt"));
    const float buttonCentre = (button.first + button.second) / 2.0f;
    // A sixth of the press area's width from its centre is taken as the arrow's extent. For a
    // button spanning 0 to 120 the centre is 60, so the label has to start to the right of 80.
    EXPECT_GT(label.first, buttonCentre + (button.second - button.first) / 6.0f) << "BACK starts right of the arrow";
    EXPECT_GT(label.second, label.first);
    EXPECT_GT(VyrHud::TOP_MARGIN, 0.0f);
    EXPECT_LT(VyrHud::TOP_MARGIN, 100.0f * light->scaleY()) << "the island's content starts right under the bar";
}

TEST_F(VyrHudGl, EachButtonOpensItsPageAndTwoPressesInOneFrameOpenOne) {
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    struct Case {
        const char* button;
        const char* page;
    };
    for (const Case& c : {Case{"shield_btn", "shield"}, Case{"shop_btn", "shop"}, Case{"powers_btn", "powerGallery"},
                          Case{"settings_btn", "settings"}, Case{"recycle_btn", "tapPalletEngine"},
                          Case{"crates_btn", "crates"}, Case{"island_btn", "sunmere"}}) {
        // No frame is stepped in this loop, so no opened page starts and the flag raised by the
        // previous press stays up. It is cleared by hand, or the next button would open nothing.
        VyrHud::SCENE_TRANSITIONING = false;
        built_.clear();
        shown->pressButtonByName(c.button, shown->getChildByName(c.button));
        ASSERT_EQ(built_.size(), 1u) << c.button;
        EXPECT_EQ(built_[0], c.page) << c.button;
        EXPECT_TRUE(VyrHud::SCENE_TRANSITIONING);
        shown->pressButtonByName("shop_btn", shown->getChildByName("shop_btn"));
        EXPECT_EQ(built_.size(), 1u) << "a second press before the page starts opens nothing";
    }
    // The island tab was the last press that opened a page. The shop press after it was blocked
    // and left the stored page alone.
    EXPECT_EQ(VyrHud::getLastTabPage(), "sunmere");
}

TEST_F(VyrHudGl, AfterAPrestigeTheTabsOpenTheirPagesInPrestigeModeAndBackEndsIt) {
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    shown->applyNextAdventure();
    // Pointers to the three pages' static flags let one loop check that each tab raises its own
    // flag and another that going back clears them all.
    bool* const flags[] = {&VyrShopPage::IS_PRESTIGE, &VyrPowerGalleryPage::IS_PRESTIGE, &IslandEngine::IS_PRESTIGE};
    const char* const buttons[] = {"shop_btn", "powers_btn", "island_btn"};
    for (std::size_t i = 0; i < 3; ++i) {
        VyrHud::SCENE_TRANSITIONING = false;
        shown->pressButtonByName(buttons[i], shown->getChildByName(buttons[i]));
        EXPECT_TRUE(*flags[i]) << buttons[i];
    }
    shown->doBackAction();
    for (bool* flag : flags) EXPECT_FALSE(*flag);
    VyrHud::SCENE_TRANSITIONING = false;
    // Starts from the outbreak mode so that the check proves the button sets the mode itself,
    // rather than finding it already right.
    TapPalletEngine::TYPE = TapPalletEngine::MODE_OUTBREAK;
    shown->onRecycleButtonPressed();
    EXPECT_EQ(TapPalletEngine::TYPE, TapPalletEngine::MODE_RECYCLING) << "the recycling tab opens the recycling plant";
}

TEST_F(VyrHudGl, AHeldUpgradeButtonRepeatsOnTheHudsTickAndItsReleaseAddsNoTapUpgrade) {
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    engine::ImageButton* button = shown->getButtonByName("gladion1_btn");
    ASSERT_NE(button, nullptr);
    // Selecting the button stands for a finger held on it; the HUD notices the hold in its own
    // update, not through a press event.
    button->select();
    auto tick = [&](int n) {
        // Calls update directly instead of stepping the director, so the number of held frames is
        // exact: the repeats fall on ticks 60, 90 and 105, which are the 60, 30 and 15 frame
        // waits.
        for (int i = 0; i < n; ++i) shown->update(1.0f / 60.0f);
    };
    tick(59);
    EXPECT_EQ(shown->getHoldUpgrades(1), 0);
    tick(1);
    EXPECT_EQ(shown->getHoldUpgrades(1), 1) << "the first repeat on the 60th held frame";
    EXPECT_EQ(button->opacity(), 0) << "the button blinks as it repeats";
    tick(30);
    EXPECT_EQ(shown->getHoldUpgrades(1), 2);
    tick(15);
    EXPECT_EQ(shown->getHoldUpgrades(1), 3);
    EXPECT_NEAR(shown->getShakeAmount(), 0.86f / 3.0f, 0.01f) << "a shake of 1/3, decayed once by the same tick";
    // The release's press arrives before the next tick: no extra upgrade, no tap shake.
    button->unselect();
    shown->pressButtonByName("gladion1_btn", button);
    EXPECT_LT(shown->getShakeAmount(), 0.5f);
    // The tick after the release clears the hold count and ends the blink. Only then does a press
    // count as a new tap, which is why the same call below gives the full shake of 1.
    tick(1);
    EXPECT_EQ(shown->getHoldUpgrades(1), 0);
    EXPECT_EQ(button->opacity(), 255);
    shown->pressButtonByName("gladion1_btn", button);
    EXPECT_FLOAT_EQ(shown->getShakeAmount(), 1.0f) << "a short tap upgrades once";
}

TEST_F(VyrHudGl, TheTickRefreshesOnItsStaggeredFramesAndWheneverInvalidated) {
    VyrHud::LIGHTWEIGHT = false;
    // This HUD is not put in a scene, so the director never ticks it and the loop's frame number
    // matches its own count of updates.
    engine::RefPtr<VyrHud> hud(VyrHud::create());
    ASSERT_TRUE(hud);
    std::vector<int> refreshed;
    for (int frame = 1; frame <= 130; ++frame) {
        // Frame 30 is not a refresh frame by the staggered rule, so its place in the list comes
        // from the flag alone. The frames after it keep their usual places at 64 and 124.
        if (frame == 30) VyrHud::INVALIDATE = true;
        const int before = hud->getRefreshCount();
        hud->update(1.0f / 60.0f);
        if (hud->getRefreshCount() != before) refreshed.push_back(frame);
    }
    EXPECT_EQ(refreshed, (std::vector<int>{1, 2, 4, 30, 64, 124}));
    EXPECT_FALSE(VyrHud::INVALIDATE) << "the refresh clears it";
}

// A battle page that carries a given HUD, as its own start-up leaves it.
class HudBattle : public PlanetEngine {
public:
    void setHud(VyrHud* hud) { hud_ = hud; }
};

TEST_F(VyrHudGl, TheBackKeyWithNothingOpenOverTheBattlePressesTheSettingsButton) {
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    engine::RefPtr<HudBattle> page = engine::RefPtr<HudBattle>::adopt(new HudBattle);
    page->setHud(shown);
    built_.clear();
    page->keyBackClicked();
    ASSERT_EQ(built_.size(), 1u);
    EXPECT_EQ(built_[0], "settings");
    // The HUD belongs to hudScene_, so the page lets go of it before the page itself is released
    // at the end of the test.
    page->setHud(nullptr);
}

TEST_F(VyrHudGl, ThePagePushedOverTheBattleIsReplacedAndBackPopsToThePopPage) {
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    engine::Director& director = engine::Director::shared();
    shown->replaceOrPush("shop");
    // A frame is stepped before the stack depth is read, so that the director has carried out the
    // scene change.
    frames(1);
    EXPECT_EQ(director.sceneStackDepth(), 2u) << "pushed over the only scene";
    VyrHud::SCENE_TRANSITIONING = false;
    shown->replaceOrPush("crates");
    frames(1);
    EXPECT_EQ(director.sceneStackDepth(), 2u) << "a pushed page is replaced";
    // With crates as the current page and engine as the page to pop to, the fight tab pops the
    // pushed scene instead of opening another. The current page then moves to HUD_PREV_PAGE.
    VyrHud::HUD_CURRENT_PAGE = "crates";
    VyrHud::HUD_POP_PAGE = "engine";
    shown->pressButtonByName("fight_btn", shown->getChildByName("fight_btn"));
    frames(1);
    EXPECT_EQ(director.sceneStackDepth(), 1u);
    EXPECT_EQ(VyrHud::HUD_CURRENT_PAGE, "engine");
    EXPECT_EQ(VyrHud::HUD_PREV_PAGE, "crates");
}

TEST_F(VyrHudGl, TabsFollowTheTutorialTheCratesAndThePrestigesAndLockTheBattle) {
    // The page name is set before the HUD is built, since the tab rules checked here are those of
    // the battle page.
    VyrHud::HUD_CURRENT_PAGE = "engine";
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    shown->applyTabRules();
    EXPECT_FALSE(shown->getButtonByName("recycle_btn")->isEnabled()) << "recycling tutorial unseen";
    EXPECT_FALSE(shown->getButtonByName("crates_btn")->isEnabled()) << "no crate collected";
    EXPECT_FALSE(shown->getButtonByName("island_btn")->isEnabled()) << "no prestige";
    EXPECT_TRUE(shown->isNavigationLocked());
    EXPECT_TRUE(shown->isFightImagesSwapped()) << "the fight tab shows its disabled look";

    // Meets the three conditions under test: tutorial 801 seen, one crate collected and one
    // prestige.
    user()->setHasSeenTutorial(true, 801);
    setStat(StatTypeNS::CRATES_COLLECTED, 1);
    setStat(StatTypeNS::PRESTIGE_COUNT, 1);
    // Discards the balancing singleton that was built under the old stats before the rules run
    // again.
    VyrBalancingManager::destroyForTesting();
    // Recycle and crates are enabled by hand before the rules run, so for them the check is that
    // the rules no longer shut them. The island tab gets no such help, so its enabled state comes
    // from applyTabRules.
    shown->setButtonEnabledByName("recycle_btn", true);
    shown->setButtonEnabledByName("crates_btn", true);
    shown->applyTabRules();
    EXPECT_TRUE(shown->getButtonByName("recycle_btn")->isEnabled());
    EXPECT_TRUE(shown->getButtonByName("crates_btn")->isEnabled());
    EXPECT_TRUE(shown->getButtonByName("island_btn")->isEnabled());
    EXPECT_FALSE(shown->isNavigationLocked());
    EXPECT_FALSE(shown->isFightImagesSwapped());
}

TEST_F(VyrHudGl, ALockedTabLooksLockedAndATapOnItSaysWhenItOpens) {
    VyrHud::HUD_CURRENT_PAGE = "engine";
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    shown->applyTabRules();
    struct Case {
        const char* tab;
        const char* lock;
        const char* label;
        int tooltip;
    };
    for (const Case& c : {Case{"recycle_btn", "recycle_lock", "recycle_txt", 30}, Case{"crates_btn", "crates_lock", "crates_txt", 31},
                          Case{"island_btn", "island_lock", "island_txt", 32}}) {
        SCOPED_TRACE(c.tab);
        ASSERT_FALSE(shown->getButtonByName(c.tab)->isEnabled());
        ASSERT_NE(shown->getChildByName(c.lock), nullptr);
        EXPECT_TRUE(shown->getChildByName(c.lock)->isVisible());
        // The label is reached through the RGBA interface to read its colour; a locked tab's red
        // channel is under 200, an open one's is 255.
        auto* label = dynamic_cast<engine::RGBA*>(shown->getChildByName(c.label));
        ASSERT_NE(label, nullptr);
        EXPECT_LT(label->color().r, 200) << "the tab's name is greyed";
        const engine::Point tab = windowPointOf(c.tab);
        // True means that the tap was used. The second tap at the same point is used as well, but
        // it closes the line and puts the id back to 0, ready for the next tab in the loop.
        EXPECT_TRUE(shown->checkTooltipAtPosition(tab));
        EXPECT_EQ(shown->getTooltipId(), c.tooltip);
        ASSERT_NE(shown->getTooltip(), nullptr);
        EXPECT_TRUE(shown->checkTooltipAtPosition(tab));
        EXPECT_EQ(shown->getTooltipId(), 0) << "a second tap closes the line";
    }
    // Once open, a tab loses its padlock and takes no tooltip.
    shown->setButtonEnabledByName("crates_btn", true);
    EXPECT_FALSE(shown->getChildByName("crates_lock")->isVisible());
    EXPECT_EQ(dynamic_cast<engine::RGBA*>(shown->getChildByName("crates_txt"))->color().r, 255);
    EXPECT_FALSE(shown->checkTooltipAtPosition(windowPointOf("crates_btn")));
}

TEST_F(VyrHudGl, TooltipsAreKeptByIdAndASecondTapClosesThem) {
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    // Hero 2 is locked: its portrait explains when it unlocks; a second tap closes the note.
    EXPECT_TRUE(shown->createLockedGladionTooltip(2));
    EXPECT_EQ(shown->getTooltipId(), 2);
    ASSERT_NE(shown->getTooltip(), nullptr);
    EXPECT_TRUE(shown->createLockedGladionTooltip(2));
    EXPECT_EQ(shown->getTooltipId(), 0);
    // Hero 4's note is asked for while hero 3's is still open, which must swap the two rather than
    // count as a closing second tap. The id of a hero's note is the hero's number.
    EXPECT_TRUE(shown->createLockedGladionTooltip(3));
    EXPECT_TRUE(shown->createLockedGladionTooltip(4));
    EXPECT_EQ(shown->getTooltipId(), 4) << "another hero's note replaces it";

    // A tap on a ring opens its power tooltip; a second tap on it closes it.
    const engine::Point ring = windowPointOf("ring_5");
    EXPECT_TRUE(shown->checkTooltipAtPosition(ring));
    // Ring 5 reports id 15, which keeps it apart from the hero notes, whose ids are the hero
    // numbers, and from the refund note's 20.
    EXPECT_EQ(shown->getTooltipId(), 15);
    EXPECT_TRUE(shown->checkTooltipAtPosition(ring));
    EXPECT_EQ(shown->getTooltipId(), 0);
    // A tap elsewhere is not used.
    EXPECT_FALSE(shown->checkTooltipAtPosition(engine::Point(360, 700)));

    EXPECT_TRUE(shown->showTooltipRefund(engine::Point(300, 600)));
    EXPECT_EQ(shown->getTooltipId(), 20);
    // Unlike the hero and ring tooltips, which return true on closing as well, the refund note
    // returns true only when it opens.
    EXPECT_FALSE(shown->showTooltipRefund(engine::Point(300, 600))) << "a second request closes the note";
    EXPECT_EQ(shown->getTooltipId(), 0);
}

TEST_F(VyrHudGl, AMissingEventClipLeavesTheEventButtonHidden) {
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    // No event clip has been written to the downloads folder, so asking for the event UI must
    // leave the button null and its holder hidden.
    shown->toggleEventUI(true);
    EXPECT_EQ(shown->getEventButton(), nullptr);
    EXPECT_FALSE(shown->getChildByName("event_mc")->isVisible());
    shown->triggerEvent();  // nothing to press, no crash
}

TEST_F(VyrHudGl, ADamagedEventDownloadLeavesTheButtonHiddenAndAGoodOneShowsIt) {
    const std::string downloads = FileUtil::getWritablePath(false);
    {
        std::FILE* out = std::fopen((downloads + "event0_button.zip").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        // The text opens with the signature of a zip entry but has no valid archive behind it, so
        // a look at the first bytes alone would accept it. The failure has to be handled when the
        // archive is read.
        std::fputs("PK\x03\x04 this is not an archive", out);
        std::fclose(out);
    }
    // The file was written behind the file layer's back, so cached entries are dropped before a
    // HUD looks for it.
    FileUtil::purgeCachedEntries();
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    shown->toggleEventUI(true);
    EXPECT_EQ(shown->getEventButton(), nullptr);
    EXPECT_FALSE(shown->getChildByName("event_mc")->isVisible());

    // A proper clip with its button and texts, looping between its labels.
    const std::vector<unsigned char> png = gltest::solidPNG(8, 8, 200, 60, 200, 255);
    const std::string image(png.begin(), png.end());
    // One full frame record followed by nineteen "|n" pieces gives the 20 frames that totalFrames
    // reports below.
    std::string pieces = "0,0,1,1,0,255,255,255,255,1";
    for (int i = 1; i < 20; ++i) pieces += "|n";
    // The labels put loop_start on frame 5 and loop_end on frame 15, which is why a frame script
    // is expected on 15. The names event_mc, event_btn and the two text names have to match what
    // the HUD and its layout look up.
    const std::string layout =
        "{\"stageSize\":\"{720,1140}\",\"frame_labels\":\"5,loop_start,15,loop_end\",\"objects\":["
        "{\"type\":\"button\",\"name\":\"event_btn\",\"up\":\"b.png\",\"down\":\"b.png\",\"frames\":\"" +
        pieces +
        "\"},{\"type\":\"text\",\"name\":\"event_timer_txt\",\"fontSize\":20,\"frame\":\"{{0,0},{100,30}}\","
        "\"content\":\"1:00\",\"frames\":\"0,0,1,1,0,255,255,255,255,2\"},"
        "{\"type\":\"text\",\"name\":\"event_days_txt\",\"fontSize\":20,\"frame\":\"{{0,0},{100,30}}\","
        "\"content\":\"2 DAYS\",\"frames\":\"0,0,1,1,0,255,255,255,255,3\"},"
        "{\"type\":\"sprite\",\"name\":\"event_badge\",\"sprite\":\"b.png\",\"frames\":\"0,0,1,1,0,255,255,255,255,4\"}]}";
    writeMinizipArchive(downloads + "event0_button.zip", {{"layout.json", layout}, {"b.png", image}});
    FileUtil::purgeCachedEntries();
    // The content manager is discarded along with the cached entries, so that the second HUD reads
    // the new archive and not what was kept from the damaged one.
    VyrContentManager::destroyForTesting();
    VyrHud::LIGHTWEIGHT = false;
    engine::RefPtr<VyrHud> second(VyrHud::create());
    // Added after the first HUD, so hud() still returns the first one; the checks below go through
    // second.
    hudScene_->addChild(second.get());
    second->toggleEventUI(true);
    ASSERT_NE(second->getEventButton(), nullptr);
    EXPECT_TRUE(second->getChildByName("event_mc")->isVisible());
    EXPECT_EQ(second->getEventButton()->totalFrames(), 20);
    EXPECT_TRUE(second->getEventButton()->hasFrameScript(15)) << "the button loops its timeline";
}

TEST_F(VyrHudGl, CreditsPastTheDoubleRangeReadWithTheirSuffixAndPrestigeBonusIsAPerCent) {
    // 1.5 x 1000^134: past the largest double.
    BigNumber* huge = BigNumber::create();
    huge->mantissa = 1.5;
    // The exponent counts thousands, so 134 means 10^402, while a double ends near 1.8 x 10^308.
    // Turning the balance into a double would give infinity, which the search for "inf" below
    // rules out.
    huge->exponent = 134;
    user()->addToTotalCredits(huge, "test");
    ASSERT_EQ(user()->getTotalCredits()->exponent, 134) << "the balance is kept";
    // Twelve points read as +1.80%, which is 0.15% for each point.
    user()->addToTotalPrestigePoints(12, 1);
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    shown->showChildByName("pp_txt");
    shown->updateImmediately();
    const std::string credits = menuTextOf(shown, "credits_txt");
    // Must come before the next check, because back() on an empty string is undefined.
    ASSERT_FALSE(credits.empty());
    // The cast is needed because isalpha is undefined for a negative char.
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(credits.back()))) << "[" << credits << "]";
    EXPECT_EQ(credits.find("inf"), std::string::npos) << credits;
    EXPECT_EQ(menuTextOf(shown, "pp_txt"), "x12: +1.80% DPS");
}

TEST_F(VyrHudGl, TheTickerPlaysEveryEntryOnceInFiftyEightAndHalvesNeverMix) {
    // Seeds before the HUD is built, so that an order shuffled with std::rand comes out the same
    // on each run.
    std::srand(7);
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(VyrHud::TICKER_COPYS.size(), 58u);
    ASSERT_EQ(VyrHud::TICKER_ORDER_FIRST.size(), 29u);
    const std::set<int> firstHalf(VyrHud::TICKER_ORDER_FIRST.begin(), VyrHud::TICKER_ORDER_FIRST.end());
    // Scroll the welcome line off, then 58 entries.
    std::vector<int> shownEntries;
    int lastIndex = VyrHud::TICKER_INDEX;
    // The step limit ends the loop if the ticker stops advancing; the size check after it then
    // fails instead of the test hanging.
    for (int step = 0; step < 200000 && shownEntries.size() < 58; ++step) {
        shown->updateTicker();
        // A changed index marks the start of a new entry. As the index begins at -1 on the welcome
        // line, the first change records the first real entry, and x must be back at 1000 each
        // time.
        if (VyrHud::TICKER_INDEX != lastIndex) {
            lastIndex = VyrHud::TICKER_INDEX;
            shownEntries.push_back(VyrHud::getTickerEntryAt(lastIndex));
            EXPECT_FLOAT_EQ(VyrHud::TICKER_X, 1000.0f);
        }
    }
    ASSERT_EQ(shownEntries.size(), 58u);
    EXPECT_EQ(std::set<int>(shownEntries.begin(), shownEntries.end()).size(), 58u) << "each entry once";
    for (std::size_t i = 0; i < 58; ++i) {
        // An entry belongs to the first half exactly when it was shown among the first 29, so the
        // two halves are shuffled apart.
        EXPECT_EQ(firstHalf.count(shownEntries[i]) == 1, i < 29) << i;
    }
    // An entry of n characters leaves once x passes below -9n.
    const std::string text = shown->getTickerLabel()->string();
    // Places the text 1.5 above its limit. For 40 characters the limit is -360 and x starts at
    // -358.5: the first update keeps the entry and the second moves on to the next.
    VyrHud::TICKER_X = -9.0f * static_cast<float>(text.size()) + 1.5f;
    const int before = VyrHud::TICKER_INDEX;
    shown->updateTicker();
    EXPECT_EQ(VyrHud::TICKER_INDEX, before);
    shown->updateTicker();
    EXPECT_EQ(VyrHud::TICKER_INDEX, before + 1);

    // A later HUD carries on with the current entry at the saved x.
    VyrHud::TICKER_X = 432.0f;
    // The ticker's index and x are static, so even a HUD of the other mode picks them up when it
    // is created; no update runs before the label is read.
    VyrHud::LIGHTWEIGHT = true;
    engine::RefPtr<VyrHud> next(VyrHud::create());
    EXPECT_FLOAT_EQ(next->getTickerLabel()->positionX(), 432.0f);
    EXPECT_NE(next->getTickerLabel()->string(), "WELCOME TO SOLVANE: QUORVALE...");
}

TEST_F(VyrHudGl, TheStarterPackToggleActsOnlyOnAChange) {
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->getChildByName("starterPack_1_btn")->isVisible()) << "init turned the offer off";
    shown->toggleStarterPackUI(true);
    EXPECT_TRUE(shown->getChildByName("starterPack_clock")->isVisible());
    // The clock is hidden by hand as a marker: a toggle that did its work again would show it, so
    // its staying hidden proves that the repeated value was ignored.
    shown->getChildByName("starterPack_clock")->setVisible(false);
    shown->toggleStarterPackUI(true);
    EXPECT_FALSE(shown->getChildByName("starterPack_clock")->isVisible()) << "the same value does nothing";
}


// The HUD's bitmap label's drawn glyphs, from the leftmost glyph's left edge to the rightmost's
// right edge, in window points; (0, 0) without glyphs.
std::pair<float, float> glyphSpan(engine::Node* label) {
    // Starts with the edges crossed over, so a label without visible glyphs still has left greater
    // than right at the end and returns (0, 0).
    float left = 1e9f, right = -1e9f;
    // A null label is allowed and gives an empty list. The conditional yields a vector by value,
    // which the range-based for keeps alive for the whole loop.
    for (const auto& child : label ? label->children() : std::vector<engine::RefPtr<engine::Node>>()) {
        if (!child->isVisible()) continue;
        const engine::Rect box = child->boundingBox();
        // The glyphs are children of the label, so their boxes are in its coordinates and the
        // label itself converts them.
        left = std::min(left, label->nodeToWorld(engine::Point(box.origin.x, 0)).x);
        right = std::max(right, label->nodeToWorld(engine::Point(box.origin.x + box.size.width, 0)).x);
    }
    return left <= right ? std::make_pair(left, right) : std::make_pair(0.0f, 0.0f);
}

// The longest large numbers read whole between the planetoid icon and the rank.
TEST_F(VyrHudGl, TheLongestCreditTextsFitBetweenTheIconAndTheRank) {
    // Searches upwards for the exponent whose suffix is "omg" instead of fixing the number here.
    // The bound of 5000 ends the search if there is no such suffix, and the assertion after it
    // reports that.
    int omg = 6;
    while (omg < 5000 && getSuffixForExponent(omg) != "omg") ++omg;
    ASSERT_EQ(getSuffixForExponent(omg), "omg");
    VyrHud* shown = runHud(false);
    ASSERT_NE(shown, nullptr);
    engine::Node* icon = shown->getChildByName("planetoid_icon");
    engine::Node* rank = shown->getChildByName("rank_bg");
    ASSERT_TRUE(icon && rank);
    const float iconRight = icon->parent()->nodeToWorld(engine::Point(icon->boundingBox().maxX(), 0)).x;
    const float rankLeft = rank->parent()->nodeToWorld(engine::Point(rank->boundingBox().minX(), 0)).x;
    for (int exponent : {6, 681, omg}) {
        SCOPED_TRACE(exponent);
        // Empties the balance by taking away a copy of itself, so that the text shows only the
        // amount added next. The copy keeps the subtraction from working on the object it is
        // changing.
        user()->removeFromTotalCredits(BigNumber::create(user()->getTotalCredits()));
        BigNumber* amount = BigNumber::create();
        // Four digits and a point make a long mantissa, so what varies between the three cases is
        // the suffix.
        amount->mantissa = 999.9;
        amount->exponent = exponent;
        user()->addToTotalCredits(amount, "test");
        shown->updateImmediately();
        frames(1);
        const std::string text = menuTextOf(shown, "credits_txt");
        EXPECT_EQ(text.substr(0, 5), "999.9") << text;
        const auto [left, right] = glyphSpan(shown->getChildByName("credits_txt"));
        EXPECT_GT(left, iconRight) << text << " starts clear of the icon";
        EXPECT_LT(right, rankLeft) << text << " ends clear of the rank";
        // The lower bound also catches a label with no glyphs, whose span of (0, 0) would be 0
        // wide.
        EXPECT_GT(right - left, 80.0f) << text << " is drawn on one line";
    }
    screenshot("hud_long_credits.png");
}

// The lightweight HUD keeps the tabs on a short bar; the page under it shows right down to them.
TEST_F(VyrHudGl, ALightweightHudsBottomBarEndsAboveItsTabs) {
    VyrHud* full = runHud(false);
    ASSERT_NE(full, nullptr);
    // The margin is copied because it is static and the lightweight HUD overwrites it. The pointer
    // full is no longer used after the next runHud, which replaces the scene that holds it.
    const float fullMargin = VyrHud::BOTTOM_MARGIN;
    const gltest::Rgba panel = pixelAt(360.0f, 300.0f);
    EXPECT_GT(panel.b, 20) << "the full HUD's hero panel " << panel;

    VyrHud* light = runHud(true);
    ASSERT_NE(light, nullptr);
    frames(2);
    screenshot("hud_lightweight.png");
    const float scale = light->scaleY();
    // The window is the 720-wide phone with a scale of 1.125, so the short bar ends at about 173
    // pixels, against 441 for the full HUD.
    EXPECT_NEAR(VyrHud::BOTTOM_MARGIN, 154.0f * scale, 1.0f);
    EXPECT_LT(VyrHud::BOTTOM_MARGIN, fullMargin);
    const engine::Point fight = windowPointOf("fight_btn");
    EXPECT_LT(fight.y, VyrHud::BOTTOM_MARGIN) << "the tabs stay on the bar";
    // Probes just above the short bar, at the point where the full HUD drew its panel, and just
    // below the full HUD's old edge: about 177, 300 and 437.
    for (float y : {VyrHud::BOTTOM_MARGIN + 4.0f, 300.0f, fullMargin - 4.0f}) {
        const gltest::Rgba above = pixelAt(360.0f, y);
        EXPECT_LT(above.r + above.g + above.b, 20) << "nothing of the HUD at y " << y << ": " << above;
    }
    // The ticker runs along the short bar's top edge.
    ASSERT_NE(light->getTickerLabel(), nullptr);
    // The ticker has to lie between the tabs and the bar's top edge, so its position is converted
    // to window coordinates to compare it with both.
    const float tickerY = light->getTickerLabel()->parent()->nodeToWorld(light->getTickerLabel()->position()).y;
    EXPECT_LT(tickerY, VyrHud::BOTTOM_MARGIN);
    EXPECT_GT(tickerY, fight.y);
}

}  // namespace
