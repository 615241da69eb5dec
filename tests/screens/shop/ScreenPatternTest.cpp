/*
 * Builds a small popup from a layout written on the fly and runs it through the shared popup
 * helpers: wrapping into a fader, animating in, closing, removal and the report to the battle. The
 * fixture installs battle hooks that answer from its own fields, so a test decides whether the
 * battle counts the popup as its own and then reads how many closings were reported. Timing is
 * checked by stepping the director an exact number of updates. The layout path must be set before
 * a popup is created, because init loads it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/MenuItem.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/KeptPopupScene.h"
#include "screens/shop/PopupClosing.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenPattern.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"
#include "tests/screens/ScreenTestSupport.h"

namespace {

using namespace layouttest;

// A small popup built the way every popup is: named, its layout loaded and wrapped, animated in,
// closed with a close button or the back key, removed six updates after closing begins.
class FixturePopup : public AbstractScene {
public:
    // Static because create() takes no arguments and runs init at once, so the path has to be in
    // place before the popup exists.
    static std::string& layoutPath() {
        static std::string path;
        return path;
    }
    static FixturePopup* create() { return ScreenPattern::create<FixturePopup>(); }

    bool init() override {
        if (!AbstractScene::init()) return false;
        setCurrentPageName("fixturePopup");
        useZippedMenu(layoutPath());
        // Positions are taken in the page's own space before wrapping gives the objects a new
        // parent. Their local positions may change after that, but this measure can be compared
        // again later.
        for (const auto& child : getChildrenByName()) before[child.first] = worldToNode(child.second->nodeToWorld(engine::Point()));
        const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.5f);
        fader = wrapped.fader;
        root = wrapped.root;
        panelPosition = wrapped.panelPosition;
        ScreenPattern::animateIn(root, fader);
        return true;
    }
    void update(float dt) override {
        AbstractScene::update(dt);
        ++frameCount;
        // The tick that ends the countdown removes the popup first and reports it second, so the
        // battle hears of a popup that is already off the screen.
        if (closing.tick()) {
            closing.removeNow(this);
            closing.reportToBattle(this);
        }
    }
    // begin() refuses while a close is already under way, so a second call neither restarts the
    // countdown nor plays the out animation again.
    void doClose() {
        if (!closing.begin()) return;
        ScreenPattern::animateOut(root, fader);
    }
    void onMenuItemPressed(engine::Node* sender) override {
        if (sender && sender->name() == "back_btn") {
            ++closePresses;
            doClose();
            return;
        }
        AbstractScene::onMenuItemPressed(sender);
    }
    // The back key goes through the button, so it takes the same path as a tap: onMenuItemPressed,
    // then doClose. In a layout without back_btn nothing happens.
    void keyBackClicked() override { ScreenPattern::activateButton(this, "back_btn"); }

    KSpriteNode* fader = nullptr;
    engine::Node* root = nullptr;
    engine::Point panelPosition;
    PopupClosing closing{6};
    int frameCount = 0;
    int closePresses = 0;
    std::map<std::string, engine::Point> before;
};

class ScreenPatternGl : public ::testing::Test, public ScreenFixture {
protected:
    void SetUp() override {
        setUpScreens();
        // battleExists always says yes, which leaves showsPopup to decide whether a closing is
        // reported. With shownByBattle_ null, no popup matches and closedReports_ stays 0.
        ScreenBattleLink::Hooks hooks;
        hooks.battleExists = [] { return true; };
        hooks.showsPopup = [this](engine::Node* popup) { return popup == shownByBattle_; };
        hooks.onPopupClosed = [this](engine::Node*) { ++closedReports_; };
        ScreenBattleLink::setHooks(hooks);
    }
    void TearDown() override { tearDownScreens(); }

    std::string writeLayout(bool withBackButton) {
        std::vector<std::string> objects = {
            object("sprite", "panel_bg", "360,570,1,1,0,255", "\"sprite\":\"nothing.png\""),
            object("sprite", "icon_mc", "120,900,1,1,0,255", "\"sprite\":\"nothing.png\""),
        };
        if (withBackButton) {
            objects.push_back(object("button", "back_btn", "600,1000,1,1,0,255",
                                     "\"up\":\"finger_glow.png\",\"down\":\"finger_glow_down.png\""));
        }
        return folder_.write(withBackButton ? "fixture.zip" : "fixtureNoBack.zip", {{"layout.json", layout(objects)}});
    }
    FixturePopup* openPopup(bool withBackButton, bool overBattle) {
        FixturePopup::layoutPath() = writeLayout(withBackButton);
        popup_ = FixturePopup::create();
        // Set before the popup runs, so the battle already recognises it when the first update
        // comes. popup_ holds a reference, which keeps the popup readable after it has removed
        // itself.
        if (overBattle) shownByBattle_ = popup_.get();
        runWith(popup_.get());
        return popup_.get();
    }

    ArchiveFolder folder_;
    engine::RefPtr<FixturePopup> popup_;
    engine::Node* shownByBattle_ = nullptr;
    int closedReports_ = 0;
};

TEST_F(ScreenPatternGl, WrappingKeepsEveryObjectWhereTheLayoutPutIt) {
    FixturePopup* popup = openPopup(true, false);
    ASSERT_NE(popup->fader, nullptr);
    // The root rests at the page centre; the fader takes every layout object.
    EXPECT_FLOAT_EQ(popup->panelPosition.x, popup->getTargetWidth() * 0.5f);
    EXPECT_FLOAT_EQ(popup->panelPosition.y, popup->getTargetHeight() * 0.5f);
    ASSERT_EQ(popup->children().size(), 1u);
    EXPECT_EQ(popup->children()[0].get(), popup->root);
    EXPECT_EQ(popup->fader->parent(), popup->root);
    // At rest (the elastic grow-in finished) every object shows where the layout put it.
    steps(40);
    EXPECT_FLOAT_EQ(popup->root->scale(), 1.0f);
    // Two sprites and the back button. The count guards the loop below, which would pass without
    // checking anything if the map were empty.
    ASSERT_EQ(popup->before.size(), 3u);
    for (const auto& object : popup->before) {
        engine::Node* node = popup->getChildByName(object.first);
        ASSERT_NE(node, nullptr) << object.first;
        const engine::Point now = popup->worldToNode(node->nodeToWorld(engine::Point()));
        EXPECT_NEAR(now.x, object.second.x, 0.01f) << object.first;
        EXPECT_NEAR(now.y, object.second.y, 0.01f) << object.first;
    }
}

TEST_F(ScreenPatternGl, AnimateInFollowsTheElasticEaseOverSixTenthsOfASecond) {
    FixturePopup::layoutPath() = writeLayout(true);
    engine::RefPtr<FixturePopup> popup(FixturePopup::create());
    // The entrance is set up inside init, so the popup is already at its starting scale of 0.6
    // before it joins a scene.
    EXPECT_FLOAT_EQ(popup->root->scale(), 0.6f);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(popup.get());
    engine::Director::shared().runScene(scene);
    // The elastic-out curve with period 0.5 at a time fraction t.
    auto expected = [](float t) {
        // The sine makes the scale overshoot and swing back. At frame 9, t is 8/36 = 0.222 and the
        // ease is about 1.20, so the scale is about 1.08; at frame 18 it has dropped to about
        // 0.99.
        const float ease = std::pow(2.0f, -10.0f * t) * std::sin((t - 0.125f) * 6.2831853f / 0.5f) + 1.0f;
        return 0.6f + 0.4f * ease;
    };
    struct Probe {
        int frame;
        float t;
    };
    int stepped = 0;
    for (const Probe& probe : {Probe{9, 0.25f}, Probe{18, 0.5f}, Probe{27, 0.75f}}) {
        // Probe frames count from the start, so just the difference is stepped: 9, then 9 more,
        // then 9 more.
        steps(probe.frame - stepped);
        stepped = probe.frame;
        // The action starts on the first frame, so frame n has run n - 1 steps of it.
        const float t = static_cast<float>(probe.frame - 1) / 36.0f;
        EXPECT_NEAR(popup->root->scale(), expected(t), 0.02f) << "frame " << probe.frame << " t " << probe.t;
    }
    steps(40);
    EXPECT_FLOAT_EQ(popup->root->scale(), 1.0f);
}

struct CloseCase {
    const char* what;
    bool backButton;
    bool overBattle;
    int closeCalls;
    bool backKey;
    int removedAfter;   // updates after closing began at which the popup is gone; -1 stays
    int battleReports;
};

class ScreenPatternCloseGl : public ScreenPatternGl, public ::testing::WithParamInterface<CloseCase> {};

// Runs one close case from start to end. A closing popup must still be attached after removedAfter
// - 1 updates and gone after one more, which pins the exact update: with 6, it is there after 5
// and gone after 6.
TEST_P(ScreenPatternCloseGl, OneCloseOneRemovalOneReport) {
    const CloseCase& c = GetParam();
    FixturePopup* popup = openPopup(c.backButton, c.overBattle);
    engine::Node* scene = popup->parent();
    for (int i = 0; i < c.closeCalls; ++i) popup->doClose();
    if (c.backKey) popup->keyBackClicked();
    // A case with -1 expects no closing at all, so 20 updates, far beyond the countdown of 6, must
    // leave the popup in its scene.
    if (c.removedAfter < 0) {
        steps(20);
        EXPECT_EQ(popup->parent(), scene);
        EXPECT_FALSE(popup->closing.isClosing());
    } else {
        steps(c.removedAfter - 1);
        EXPECT_EQ(popup->parent(), scene) << "still shown one update before";
        steps(1);
        EXPECT_EQ(popup->parent(), nullptr);
        EXPECT_EQ(popup->closing.closeState(), 2);
        // Ten more updates give a repeated report the chance to show up in the count below.
        steps(10);
    }
    EXPECT_EQ(closedReports_, c.battleReports);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenPatternCloseGl,
    ::testing::Values(CloseCase{"one doClose", true, true, 1, false, 6, 1},
                      CloseCase{"two doClose", true, true, 2, false, 6, 1},
                      CloseCase{"a page's own popup", true, false, 1, false, 6, 0},
                      CloseCase{"the back key with the close button", true, true, 0, true, 6, 1},
                      CloseCase{"the back key without it", false, true, 0, true, -1, 0}),
    [](const ::testing::TestParamInfo<CloseCase>& c) {
        // Test names may hold letters, digits and underscores, so the spaces and the apostrophe of
        // the description become underscores. The cast keeps isalnum defined for negative char
        // values.
        std::string name = c.param.what;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST_F(ScreenPatternGl, PressesDuringTheEntranceOrAPendingReplacementDoNothing) {
    FixturePopup::layoutPath() = writeLayout(true);
    engine::RefPtr<FixturePopup> popup(FixturePopup::create());
    engine::ImageButton* back = popup->getButtonByName("back_btn");
    ASSERT_NE(back, nullptr);
    back->activate();  // not started yet
    EXPECT_EQ(popup->closePresses, 0);
    runWith(popup.get());
    // The request goes through the popup and no update follows, so the replacement is still
    // pending when the button is pressed. The next test shows the same press being taken when
    // nothing blocks it.
    popup->replaceScene(engine::Scene::create());
    back->activate();  // a replacement is pending
    EXPECT_EQ(popup->closePresses, 0);
}

TEST_F(ScreenPatternGl, StartedPopupTakesThePress) {
    FixturePopup* popup = openPopup(true, true);
    popup->getButtonByName("back_btn")->activate();
    EXPECT_EQ(popup->closePresses, 1);
    EXPECT_TRUE(popup->closing.isClosing());
}

// The HUD overlay of a HUD page: its back button is pressed by the page's back key only while enabled.
class FakeHud : public AbstractScene {
public:
    static FakeHud* create() { return ScreenPattern::create<FakeHud>(); }
    bool init() override {
        if (!AbstractScene::init()) return false;
        setCurrentPageName("hud");
        return true;
    }
    void onMenuItemPressed(engine::Node* sender) override {
        if (sender && sender->name() == "back_btn") ++backPresses;
    }
    int backPresses = 0;
};

TEST_F(ScreenPatternGl, AHudPageBackKeyPressesTheHudBackButtonOnlyWhileEnabled) {
    // The page's own layout has no back button, so a counted press can have come from the HUD
    // alone.
    FixturePopup::layoutPath() = writeLayout(false);
    engine::RefPtr<FixturePopup> page(FixturePopup::create());
    engine::RefPtr<FakeHud> hud(FakeHud::create());
    hud->useZippedMenu(folder_.write("hud.zip", {{"layout.json",
                                                  layout({object("button", "back_btn", "600,1000,1,1,0,255",
                                                                 "\"up\":\"finger_glow.png\",\"down\":\"finger_glow_down.png\"")})}}));
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(page.get());
    scene->addChild(hud.get());
    engine::Director::shared().runScene(scene);
    // Lets both layers start; a press on a screen that has not started is ignored.
    steps(2);
    EXPECT_TRUE(page->triggerHudBack());
    EXPECT_EQ(hud->backPresses, 1);
    // With the button disabled, the call must answer false and also leave the count at 1, so the
    // page can tell that nobody took the key.
    hud->getButtonByName("back_btn")->setEnabled(false);
    EXPECT_FALSE(page->triggerHudBack());
    EXPECT_EQ(hud->backPresses, 1);
}

TEST_F(ScreenPatternGl, TheKeptPopupJoinsTheParentOnceAndShowsOnlyWhenAsked) {
    FixturePopup::layoutPath() = writeLayout(false);
    KeptPopupScene kept;
    kept.build(FixturePopup::create());
    ASSERT_NE(kept.holder(), nullptr);
    EXPECT_FALSE(kept.isShown());
    engine::Scene* scene = runWith(nullptr);
    kept.attachTo(scene);
    // The repeated call is deliberate: a holder that already has a parent must not be added a
    // second time.
    kept.attachTo(scene);
    EXPECT_EQ(kept.holder()->parent(), scene);
    EXPECT_EQ(scene->childCount(), 1u) << "added once";
    kept.show(true);
    EXPECT_TRUE(kept.isShown());
    kept.show(false);
    EXPECT_FALSE(kept.isShown());
    // A build without a popup leaves nothing to attach, so attachTo has to cope with that and the
    // scene keeps its single child.
    KeptPopupScene none;
    none.build(nullptr);
    none.attachTo(scene);
    EXPECT_EQ(scene->childCount(), 1u);
}

TEST_F(ScreenPatternGl, CreateHandsBackNullWhenInitFails) {
    struct Failing : AbstractScene {
        bool init() override { return false; }
    };
    // A failed init gives null rather than a half-built screen, so callers of create() have to
    // check the result.
    EXPECT_EQ(ScreenPattern::create<Failing>(), nullptr);
    // Without a layer the caller still gets a scene, just an empty one.
    engine::Scene* empty = ScreenPattern::plainScene(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->children().empty());
}

}  // namespace
