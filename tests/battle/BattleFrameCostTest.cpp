// What a drawn first-battle frame asks of the renderer, counted (never timed): the window pixels
// its draws fill and the bytes of the live textures, against bars a later screen must not pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "battle/PlanetEngine.h"
#include "battle/VyrEngineScene.h"
#include "engine/base/Mat4.h"
#include "engine/core/Director.h"
#include "engine/core/MatrixStack.h"
#include "engine/input/InputQueue.h"
#include "engine/render/FillMeter.h"
#include "engine/render/GLState.h"
#include "engine/render/GLView.h"
#include "engine/render/Texture.h"
#include "engine/ui/TouchCover.h"
#include "foundation/DebugManager.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "screens/progression/VyrRatePopup.h"
#include "tests/battle/BattleScreenFixture.h"

namespace {

// Fill a frame in window screens, all draws and the blended ones. The sharp frame fills 2.50
// screens today, 0.06 of it the enemy name's dark ring and the stage count's dark plate that keep
// them read over a pale sky (the plate fills less than the count's ring did; 5.2 before the
// location was cut to the band between the HUD's bars, 3.57 before the layers' hidden rows were
// left out, 2.73 before their hidden and clear columns and the HUD's bar under its buttons were).
constexpr double kFillScreensBar = 2.55;
constexpr double kBlendedScreensBar = 1.7;
// Program changes a frame, each a shader state the driver validates again at the next draw: about
// 22 today, the sprites' draws picking the texture-only program or the colour one as their
// colours ask (260 when every draw made the colour program current before its stand-in).
constexpr double kProgramChangesBar = 40.0;
// Draw calls a frame, each set up afresh by the driver: about 140 today (178 while every box of a
// cut sprite took a scissored draw of its own).
constexpr double kDrawCallsBar = 150.0;
// The battle and the HUD blurred under an open popup (the rate popup): the covered layers drawn
// small, the stretched copy, the popup's plate, buttons and texts. 1.92 screens today (2.76 while
// the popup's dim filled the window over the copy instead of going into it).
constexpr double kPopupFillScreensBar = 2.0;
constexpr double kPopupBlendedScreensBar = 1.25;
// The live textures of the first battle: 79 MB today, most of it the location's layers.
constexpr double kTextureMegabytesBar = 96.0;

class BattleFrameCostGl : public BattleScreenFixture {
protected:
    // Steps `frames` frames with a tap on the enemy every fourth, counting the fill.
    void playTapping(int frames) {
        engine::InputQueue& input = engine::Director::shared().inputQueue();
        play(frames, [&input](int frame) {
            if (frame % 4 == 0) input.injectTouch(1, engine::TouchPhase::Began, 360.0f, 640.0f);
            if (frame % 4 == 1) input.injectTouch(1, engine::TouchPhase::Ended, 360.0f, 640.0f);
            // The steady fight: the area's opening blur is drawn at a reduced size elsewhere.
            if (VyrEngineScene::INSTANCE) VyrEngineScene::INSTANCE->setSkipBlurCount(1);
        });
    }
    // Steps `frames` frames, `beforeFrame` before each, counting the fill.
    void play(int frames, const std::function<void(int)>& beforeFrame) {
        engine::FillMeter::reset();
        engine::FillMeter::setEnabled(true);
        engine::GLState::resetProgramChanges();
        engine::GLState::resetDrawCalls();
        for (int frame = 0; frame < frames; ++frame) {
            if (beforeFrame) beforeFrame(frame);
            engine::Director::shared().stepFrame();
        }
        engine::FillMeter::setEnabled(false);
        const double screen = static_cast<double>(width_) * static_cast<double>(height_);
        fillScreens_ = engine::FillMeter::pixels() / screen / frames;
        blendedScreens_ = engine::FillMeter::blendedPixels() / screen / frames;
        programChanges_ = static_cast<double>(engine::GLState::programChanges()) / frames;
        drawCalls_ = static_cast<double>(engine::GLState::drawCalls()) / frames;
        engine::FillMeter::reset();
    }
    void TearDown() override {
        DebugManager::DEBUG_ENABLED = debugWas_;
        VyrEngineScene::setDimInCopy(true);
        VyrEngineScene::setCullUnderCopy(true);
        BattleScreenFixture::TearDown();
    }
    // The running scene drawn again as it stands, the game not stepped.
    void redraw() {
        engine::Director& director = engine::Director::shared();
        gltest::view()->beginFrame(director.clearColor());
        engine::MatrixStack::modelView().reset();
        director.runningScene()->visit(engine::Mat4::identity());
        gltest::view()->endFrame();
    }
    // The most two frames of one size differ by in a colour channel.
    static int unitsApart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        if (a.size() != b.size() || a.empty()) return 256;
        int worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (i % 4 != 3) worst = std::max(worst, std::abs(a[i] - b[i]));
        }
        return worst;
    }
    // The rate popup opened over the battle, past its opening and the blur's ramp, as a player
    // sees it: without the backdrop a development build gives a popup opened alone.
    bool openPopup() {
        if (!PlanetEngine::INSTANCE || !VyrEngineScene::INSTANCE) return false;
        debugWas_ = DebugManager::DEBUG_ENABLED;
        DebugManager::DEBUG_ENABLED = false;
        PlanetEngine::INSTANCE->displayPopup(VyrRatePopup::create());
        for (int frame = 0; frame < 60; ++frame) engine::Director::shared().stepFrame();
        return VyrEngineScene::INSTANCE->getBlurAmount() == VyrEngineScene::BLUR_FULL;
    }
    bool debugWas_ = DebugManager::DEBUG_ENABLED;
    double fillScreens_ = 0.0, blendedScreens_ = 0.0, programChanges_ = 0.0, drawCalls_ = 0.0;
};

TEST_F(BattleFrameCostGl, TheTappedFirstBattleFillsAtMostItsBarOfScreensAFrame) {
    ASSERT_TRUE(startBattle(150));
    playTapping(120);
    EXPECT_GT(fillScreens_, 1.0) << "the location alone covers the window once";
    EXPECT_LE(fillScreens_, kFillScreensBar);
    EXPECT_LE(blendedScreens_, kBlendedScreensBar);
}

TEST_F(BattleFrameCostGl, TheTappedFirstBattleChangesProgramsAtMostItsBarAFrame) {
    ASSERT_TRUE(startBattle(150));
    playTapping(120);
    EXPECT_GT(programChanges_, 0.0);
    EXPECT_LE(programChanges_, kProgramChangesBar);
}

TEST_F(BattleFrameCostGl, TheTappedFirstBattleDrawsAtMostItsBarOfCallsAFrame) {
    ASSERT_TRUE(startBattle(150));
    playTapping(120);
    EXPECT_GT(drawCalls_, 50.0) << "the location, the heroes and the HUD take a draw each at least";
    EXPECT_LE(drawCalls_, kDrawCallsBar);
}

// The location blurred under a popup over the sharp HUD: its stretched copy stops at the HUD's opaque
// bars, which cover it there anyway, and is drawn unblended.
TEST_F(BattleFrameCostGl, TheBlurredLocationIsNotDrawnUnderTheSharpHudsBars) {
    ASSERT_TRUE(startBattle(150));
    // No click block held: the HUD stays sharp over the blur, as over the pre-run popup.
    while (PlanetEngine::INSTANCE->getClickblockCount() > 0) PlanetEngine::INSTANCE->decreaseClickblock();
    PlanetEngine::POPPED = true;
    engine::FillMeter::reset();
    engine::FillMeter::setEnabled(true);
    constexpr int kFrames = 8;
    const int before = VyrEngineScene::INSTANCE->getBlurredDraws();
    for (int frame = 0; frame < kFrames; ++frame) engine::Director::shared().stepFrame();
    engine::FillMeter::setEnabled(false);
    PlanetEngine::POPPED = false;
    ASSERT_EQ(VyrEngineScene::INSTANCE->getBlurredDraws() - before, kFrames);
    const double screen = static_cast<double>(width_) * static_cast<double>(height_);
    double copied = 0.0, blended = 0.0;
    for (const engine::FillMeter::LayerFill& layer : engine::FillMeter::layers()) {
        // The window-size copy; the passes into the small textures have paths of their own.
        if (layer.path.rfind("ScissorNode/RenderTexture/Sprite", 0) != 0) continue;
        copied += layer.pixels / screen / kFrames;
        blended += layer.blendedPixels / screen / kFrames;
    }
    engine::FillMeter::reset();
    EXPECT_GT(copied, 0.3) << "the location between the bars, through the copy's clip, around the banner's plate";
    EXPECT_LT(copied, 0.9) << "the bars cover a fifth of the window";
    EXPECT_EQ(blended, 0.0) << "the copy holds the clear colour under it and replaces the window's pixels";
}

// A depth or stencil buffer on the frame keeps the software rasteriser off its 8-bit rectangle
// path for every draw of the frame; nothing in the battle clips by stencil, so none is attached.
TEST_F(BattleFrameCostGl, TheBattleFrameCarriesNoDepthOrStencilBuffer) {
    ASSERT_TRUE(startBattle(150));
    playTapping(30);
    PlanetEngine::POPPED = true;
    for (int frame = 0; frame < 4; ++frame) engine::Director::shared().stepFrame();
    PlanetEngine::POPPED = false;
    engine::GLView* view = gltest::view();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->usesFramebufferFallback()) << "the game draws its frame into a framebuffer object";
    view->bindFrame();
    GLint depth = -1, stencil = -1;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(stencil, 0);
}

// The fast-forward intro opens the battle under a field that fills the window opaquely: while it
// does, what lies under it (the location, the fight, the HUD) is not drawn, yet the HUD's controls
// stay covered for touches; as the field fades out over the battle, the battle is drawn again.
TEST_F(BattleFrameCostGl, UnderTheIntrosOpaqueFieldOnlyTheIntroIsDrawn) {
    ASSERT_TRUE(startBattle(150));
    PlanetEngine* page = PlanetEngine::INSTANCE;
    // The area's banner is drawn over the intro's end; here it would stand over all of it.
    page->hideAreaAnnouncement();
    AnimatedMenuScene* intro = page->createFForward();
    ASSERT_NE(intro, nullptr);
    VyrHud* hud = page->getHud();
    ASSERT_NE(hud, nullptr);
    engine::Node* fight = hud->getChildByName("fight_btn");
    ASSERT_NE(fight, nullptr);
    const engine::Point fightCentre =
        fight->nodeToWorld(engine::Point(fight->contentSize().width / 2, fight->contentSize().height / 2));
    const double screen = static_cast<double>(width_) * static_cast<double>(height_);
    // One frame at the intro's frame `at`: the fill under the intro and the intro's own, in screens.
    const auto drawAt = [&](int at, double& under, double& own) {
        intro->gotoAndStop(at);
        engine::FillMeter::reset();
        engine::FillMeter::setEnabled(true);
        VyrEngineScene::INSTANCE->setSkipBlurCount(1);
        engine::Director::shared().stepFrame();
        engine::FillMeter::setEnabled(false);
        under = own = 0.0;
        for (const engine::FillMeter::LayerFill& layer : engine::FillMeter::layers()) {
            (layer.path.find("AnimatedMenuScene") != std::string::npos ? own : under) += layer.pixels / screen;
        }
        engine::FillMeter::reset();
    };
    for (int at : {2, 40, 96, 118}) {
        SCOPED_TRACE(at);
        double under = 0.0, own = 0.0;
        drawAt(at, under, own);
        EXPECT_GE(own, 1.0) << "the field fills the window";
        EXPECT_EQ(under, 0.0) << "nothing under the field is drawn";
        EXPECT_NE(engine::TouchCover::coverOver(*fight, fightCentre), nullptr) << "the field takes the fight button's touches";
    }
    double under = 0.0, own = 0.0;
    drawAt(124, under, own);
    EXPECT_GT(own, 0.0) << "the field fades out";
    EXPECT_GT(under, 1.0) << "through the fading field the battle shows";
}

TEST_F(BattleFrameCostGl, TheBattleUnderAPopupFillsAtMostItsBarOfScreensAFrame) {
    ASSERT_TRUE(startBattle(150));
    ASSERT_TRUE(openPopup());
    play(40, nullptr);
    EXPECT_GT(fillScreens_, 1.0) << "the copy and the popup's plate cover the window once";
    EXPECT_LE(fillScreens_, kPopupFillScreensBar);
    EXPECT_LE(blendedScreens_, kPopupBlendedScreensBar);
}

// The dim laid over the small copy looks as it did laid over the window: the same frame drawn
// both ways.
TEST_F(BattleFrameCostGl, TheDimInTheCopyLooksAsTheDimOverTheWindow) {
    ASSERT_TRUE(startBattle(150));
    ASSERT_TRUE(openPopup());
    VyrEngineScene::setDimInCopy(false);
    redraw();
    ASSERT_FALSE(VyrEngineScene::INSTANCE->isDimInCopy());
    const std::vector<unsigned char> overWindow = frame_;
    VyrEngineScene::setDimInCopy(true);
    redraw();
    ASSERT_TRUE(VyrEngineScene::INSTANCE->isDimInCopy());
    EXPECT_LE(unitsApart(frame_, overWindow), 2) << "a unit of colour from the texel rounding, one from the stretch";
}

// What the copy shows nowhere, under the popup's plate, is left out of its drawing: the battle's
// sprites lying wholly there and the blur's program there. Fewer draws and less fill, the same
// frame to the pixel.
TEST_F(BattleFrameCostGl, UnderAPopupThePlateHidesWhatTheCopyLeavesOut) {
    ASSERT_TRUE(startBattle(150));
    ASSERT_TRUE(openPopup());
    const double screen = static_cast<double>(width_) * static_cast<double>(height_);
    const auto measuredRedraw = [this, screen](unsigned& draws) {
        engine::GLState::resetDrawCalls();
        engine::FillMeter::reset();
        engine::FillMeter::setEnabled(true);
        redraw();
        engine::FillMeter::setEnabled(false);
        draws = engine::GLState::drawCalls();
        return engine::FillMeter::pixels() / screen;
    };
    VyrEngineScene::setCullUnderCopy(false);
    unsigned wholeDraws = 0, cutDraws = 0;
    const double wholeFill = measuredRedraw(wholeDraws);
    ASSERT_EQ(VyrEngineScene::INSTANCE->getSpritesLeftOutOfCopy(), 0u);
    const std::vector<unsigned char> whole = frame_;
    VyrEngineScene::setCullUnderCopy(true);
    const double cutFill = measuredRedraw(cutDraws);
    engine::FillMeter::reset();
    EXPECT_GE(VyrEngineScene::INSTANCE->getSpritesLeftOutOfCopy(), 10u) << "the enemy and the heroes under the plate";
    EXPECT_LT(cutDraws, wholeDraws);
    EXPECT_LT(cutFill, wholeFill - 0.05) << "the blur's program over the plate's share of the small copy";
    EXPECT_EQ(unitsApart(frame_, whole), 0);
}

TEST_F(BattleFrameCostGl, TheFirstBattlesTexturesStayInTheirBudget) {
    ASSERT_TRUE(startBattle(150));
    playTapping(60);
    const double megabytes = static_cast<double>(engine::Texture::liveBytes()) / (1024.0 * 1024.0);
    EXPECT_GT(megabytes, 1.0);
    EXPECT_LE(megabytes, kTextureMegabytesBar);
}

}  // namespace
