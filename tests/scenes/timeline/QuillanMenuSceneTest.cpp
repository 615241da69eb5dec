/*
 * Checks the menu's timeline, item registry, layers, wrappers and placement without a GL context.
 * The tests write small layouts, load them and move the timeline either by gotos or by calling
 * onEnterFrame, which stands for one rendered frame. Created objects sit in the shared autorelease
 * pool, which the fixtures drain after each test; a RefPtr keeps alive what a test still uses. In
 * a layout's frame string the pieces between bars are keyframes: they begin with position and
 * scale, the sixth value is 0 where an object is to be unseen, and "n" adds a frame without a
 * change.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessView.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"
#include "tests/support/RawZip.h"

using layouttest::layout;
using layouttest::object;
using layouttest::still;

namespace {

// Counts completions and runs of a frame script.
class CountingMenu : public QuillanMenuScene {
public:
    static CountingMenu* create() {
        auto* menu = new CountingMenu;
        menu->init();
        menu->autorelease();
        return menu;
    }
    // Completions are counted without calling the base method.
    void onAnimationComplete() override { ++completions; }
    // A frame script with an argument, which leaves its mark in the order in which the scripts
    // ran.
    int mark(int value) {
        marks.push_back(value);
        return value;
    }
    // The base handler is what passes a press on to the delegate, so leaving out this call would
    // break the delegate test.
    void onMenuItemPressed(engine::Node* sender) override {
        QuillanMenuScene::onMenuItemPressed(sender);
        pressed.push_back(sender ? sender->name() : std::string());
    }
    int completions = 0;
    std::vector<int> marks;
    std::vector<std::string> pressed;
};

class QuillanMenuSceneTest : public ::testing::Test {
protected:
    // A test that loads two layouts gives them different names, since both files go into one
    // folder.
    engine::RefPtr<CountingMenu> load(const std::string& layoutText, const std::string& name = "test.zip") {
        engine::RefPtr<CountingMenu> menu(CountingMenu::create());
        menu->useZippedMenu(folder_.write(name, {{"layout.json", layoutText}}));
        return menu;
    }
    // The frames shown by n ticks.
    static std::vector<int> shown(QuillanMenuScene* menu, int ticks) {
        std::vector<int> frames;
        for (int i = 0; i < ticks; ++i) {
            // Ticks the menu by hand, so it needs neither a parent nor a scheduler. The starting
            // frame is not listed: from frame 1 the first entry is 2.
            menu->onEnterFrame();
            frames.push_back(menu->currentFrame());
        }
        return frames;
    }
    void TearDown() override { engine::AutoreleasePool::shared().drain(); }

    layouttest::ArchiveFolder folder_;
};

TEST_F(QuillanMenuSceneTest, ObjectsAndTheirItemsAreRegisteredByName) {
    auto menu = load(layout({object("sprite", "box_mc", still(3)), object("sprite", "other_mc", still(5))}));
    ASSERT_NE(menu->getChildByName("box_mc"), nullptr);
    EXPECT_EQ(menu->getChildByName("box_mc")->name(), "box_mc");
    ASSERT_NE(menu->getItemInfoByName("box_mc"), nullptr);
    EXPECT_EQ(menu->getItemInfoByName("box_mc")->getObject(), menu->getChildByName("box_mc"));
    EXPECT_NE(menu->getSpriteByName("box_mc"), nullptr);
    EXPECT_EQ(menu->getTextByName("box_mc"), nullptr);
    // The menu is as long as its longest item, here 5 of 3 and 5.
    EXPECT_EQ(menu->totalFrames(), 5);
    EXPECT_EQ(menu->currentFrame(), 1);
    EXPECT_EQ(menu->getCurrentZippedMenu().substr(menu->getCurrentZippedMenu().size() - 8), "test.zip");
}

// The label text is read as pairs of frame and name: (1, intro) and (40, loop). The trailing 80
// has no partner and is dropped, so it becomes neither a label nor a name, and a lone "5" gives no
// labels at all.
TEST_F(QuillanMenuSceneTest, FrameLabelsPairFromTheStart) {
    auto menu = load(layout({object("sprite", "box_mc", still(80))}, "1,intro,40,loop,80"));
    EXPECT_EQ(menu->getFrameByLabel("intro"), 1);
    EXPECT_EQ(menu->getFrameByLabel("loop"), 40);
    EXPECT_EQ(menu->getFrameByLabel("80"), -1);
    EXPECT_EQ(menu->getLabelByFrame(40), "loop");
    EXPECT_EQ(menu->getFrameLabels().size(), 2u);
    EXPECT_EQ(menu->currentFrameLabel(), "intro");
    auto lone = load(layout({object("sprite", "box_mc", still(5))}, "5"), "lone.zip");
    EXPECT_TRUE(lone->getFrameLabels().empty());
}

// The bars give five pieces, two of them empty; the first keyframe and the two "n" make 3 frames.
TEST_F(QuillanMenuSceneTest, EmptyPiecesAreSkipped) {
    auto menu = load(layout({object("sprite", "box_mc", "0,0,1,1,0,255|n||n|")}));
    EXPECT_EQ(menu->getItemInfoByName("box_mc")->getFramesCount(), 3);
}

// An object with an empty type leaves no trace, so its 9 frames do not count. An unknown type
// still gets an item with a null object, and its 7 frames set the length. Code that walks the
// items therefore has to expect a null getObject().
TEST_F(QuillanMenuSceneTest, AnEmptyTypeIsSkippedAndAnUnknownTypeCountsWithoutANode) {
    auto menu = load(layout({object("", "skipped_mc", still(9)), object("shape", "shape_mc", still(7))}));
    EXPECT_EQ(menu->getItemInfoByName("skipped_mc"), nullptr);
    ASSERT_NE(menu->getItemInfoByName("shape_mc"), nullptr);
    EXPECT_EQ(menu->getItemInfoByName("shape_mc")->getObject(), nullptr);
    EXPECT_EQ(menu->getChildByName("shape_mc"), nullptr);
    EXPECT_EQ(menu->totalFrames(), 7);
}

// The object named with the single letter gets no item, and neither does the one whose frame text
// is just "1", although its node can still be found by name. Without items the length stays 0.
TEST_F(QuillanMenuSceneTest, ObjectsWithoutANameOrFramesGetNoItem) {
    auto menu = load(layout({object("sprite", "x", still(4)), object("sprite", "short_mc", "1")}));
    EXPECT_EQ(menu->getItemInfoByName("x"), nullptr);
    EXPECT_EQ(menu->getItemInfoByName("short_mc"), nullptr);
    EXPECT_NE(menu->getChildByName("short_mc"), nullptr);
    EXPECT_EQ(menu->totalFrames(), 0);
}

// The timeline holds both items, but the name index keeps the later one. On frame 2 the second
// stands at x 6 and the first, reachable only through the timeline, at x 2.
TEST_F(QuillanMenuSceneTest, TwoObjectsOfOneNameBothPlayAndTheNameMeansTheSecond) {
    auto menu = load(layout({object("sprite", "twin_mc", "1,0,1,1,0,255|2,0"), object("sprite", "twin_mc", "5,0,1,1,0,255|6,0")}));
    EXPECT_EQ(menu->getTimeline().size(), 2u);
    engine::Node* second = menu->getChildByName("twin_mc");
    EXPECT_FLOAT_EQ(second->position().x, 5);
    menu->gotoAndStop(2);
    EXPECT_FLOAT_EQ(second->position().x, 6);
    EXPECT_FLOAT_EQ(menu->getTimeline()[0]->getObject()->position().x, 2);
}

TEST_F(QuillanMenuSceneTest, LayoutArchivesFollowTheArchiveRules) {
    // The two layouts differ in length, so the number of frames tells which entry was read.
    const std::string three = layout({object("sprite", "a_mc", still(3))});
    const std::string five = layout({object("sprite", "b_mc", still(5))});
    const std::string path = folder_.path() + "rules.zip";
    for (std::size_t length : RawZip::longNameLengths()) {
        SCOPED_TRACE(length);
        // The long entry's folder name is cut to a short layout name by a fixed name buffer.
        ASSERT_TRUE(RawZip::write(path, {{RawZip::nameOfLength(length, "/layout.json"), five}}));
        engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
        menu->useZippedMenu(path);
        EXPECT_EQ(menu->totalFrames(), 5);
    }
    // A name holding NUL is refused; of two equal names the first is read.
    ASSERT_TRUE(RawZip::write(path, {{std::string("layout.json\0x", 13), five}, {"layout.json", three}, {"layout.json", five}}));
    engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
    menu->useZippedMenu(path);
    EXPECT_EQ(menu->totalFrames(), 3);
    // A directory that claims fewer entries than it holds is damaged: nothing of it is read.
    RawZip::Options lies;
    lies.overrideCount = true;
    lies.claimedCount = 1;
    ASSERT_TRUE(RawZip::write(path, {{"layout.json", three}, {"other.json", "{}"}}, lies));
    engine::RefPtr<QuillanMenuScene> damaged(QuillanMenuScene::create());
    damaged->useZippedMenu(path);
    EXPECT_EQ(damaged->totalFrames(), 0);
}

TEST_F(QuillanMenuSceneTest, AMissingArchiveLeavesAnEmptyMenuWithPlaceholders) {
    engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
    menu->useZippedMenu(folder_.path() + "missing.zip");
    EXPECT_EQ(menu->totalFrames(), 0);
    EXPECT_EQ(menu->getChildByName("anything"), nullptr);
    engine::Node* placeholder = menu->getChildByNameNotNull("anything");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(menu->getChildByNameNotNull("else"), placeholder);
    menu->hideChildByName("anything");
    menu->showChildByName("anything");
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_NE(menu->getSpriteByNameNotNull("x"), nullptr);
    EXPECT_EQ(menu->getSpriteByNameNotNull("x"), menu->getSpriteByNameNotNull("y"));
}

// The goto itself shows frame 1, so four ticks reach frame 5. Completion comes on the tick that
// shows the last frame, not on one after it, and playing stops there.
TEST_F(QuillanMenuSceneTest, PlayingOnceShowsEveryFrameAndCompletesOnTheLast) {
    auto menu = load(layout({object("sprite", "box_mc", still(5))}));
    menu->gotoAndPlay(1);
    EXPECT_EQ(shown(menu.get(), 4), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(menu->completions, 1);
    EXPECT_FALSE(menu->isPlaying());
}

// Four ticks reach frame 5, the fifth wraps to 1 and four more reach the end again, 9 in all. The
// completion is reported once for the whole run, not once a pass.
TEST_F(QuillanMenuSceneTest, ALoopCountPlaysThatManyTimes) {
    auto menu = load(layout({object("sprite", "box_mc", still(5))}));
    menu->loopCount = 2;
    menu->gotoAndPlay(1);
    EXPECT_EQ(shown(menu.get(), 9), (std::vector<int>{2, 3, 4, 5, 1, 2, 3, 4, 5}));
    EXPECT_EQ(menu->completions, 1);
    EXPECT_FALSE(menu->isPlaying());
}

// Forty ticks go round the five frames eight times.
TEST_F(QuillanMenuSceneTest, ANegativeLoopCountNeverCompletes) {
    auto menu = load(layout({object("sprite", "box_mc", still(5))}));
    menu->loopCount = -1;
    menu->gotoAndPlay(1);
    shown(menu.get(), 40);
    EXPECT_EQ(menu->completions, 0);
    EXPECT_TRUE(menu->isPlaying());
}

// Ten ticks from frame 1 show 2, 3, 4, 5, 1, 2, 3, 4, 5, 1. The script on 3 runs on both visits;
// the one on 4 was added with true, so it runs once and is removed. That gives 3, 4, 3.
TEST_F(QuillanMenuSceneTest, FrameScriptsRunWhenTheFrameIsReached) {
    auto menu = load(layout({object("sprite", "box_mc", still(5))}));
    menu->loopCount = -1;
    menu->addFrameScript(3, menu.get(), &CountingMenu::mark, 3, false);
    menu->addFrameScript(4, menu.get(), &CountingMenu::mark, 4, true);
    menu->addFrameScript(9, menu.get(), &CountingMenu::mark, 9, false);  // refused: past the end
    EXPECT_FALSE(menu->hasFrameScript(9));
    menu->gotoAndPlay(1);
    shown(menu.get(), 10);
    EXPECT_EQ(menu->marks, (std::vector<int>{3, 4, 3}));
    EXPECT_FALSE(menu->hasFrameScript(4));
}

// Frame 3 is reached by two gotos and by stepping back from 4, and its script runs for none of
// them; scripts belong to ticks.
TEST_F(QuillanMenuSceneTest, GotoAndStepsRunNoScripts) {
    auto menu = load(layout({object("sprite", "box_mc", still(5))}));
    menu->addFrameScript(3, menu.get(), &CountingMenu::mark, 3, false);
    menu->gotoAndStop(3);
    menu->gotoAndStop(3);
    menu->nextFrame();
    menu->prevFrame();
    EXPECT_TRUE(menu->marks.empty());
    EXPECT_EQ(menu->currentFrame(), 3);
}

// The script takes the menu off its parent in the middle of its own tick. The RefPtr in the test
// keeps the menu alive through that, and the one-shot script still has to be gone afterwards.
TEST_F(QuillanMenuSceneTest, AScriptRemovesAClipFromItsParentOnce) {
    auto menu = load(layout({object("sprite", "box_mc", still(5))}));
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    parent->addChild(menu.get());
    // The cast gives the object the same class as the member function.
    menu->addFrameScript(3, KCommand(static_cast<QuillanMenuScene*>(menu.get()), &QuillanMenuScene::removeFromParentAndCleanup, 1), true);
    menu->gotoAndPlay(1);
    shown(menu.get(), 2);
    EXPECT_EQ(menu->parent(), nullptr);
    EXPECT_FALSE(menu->hasFrameScript(3));
}

// An unknown label changes nothing: the menu stays on frame 4 and does not begin to play. Numbers
// outside 1 to 10 are moved to the nearer end, 99 to 10 and -3 to 1.
TEST_F(QuillanMenuSceneTest, LabelGotosAndClamping) {
    auto menu = load(layout({object("sprite", "box_mc", still(10))}, "4,middle"));
    menu->gotoAndStop("middle");
    EXPECT_EQ(menu->currentFrame(), 4);
    menu->gotoAndPlay("nowhere");
    EXPECT_EQ(menu->currentFrame(), 4);
    EXPECT_FALSE(menu->isPlaying());
    menu->gotoAndStop(99);
    EXPECT_EQ(menu->currentFrame(), 10);
    menu->gotoAndStop(-3);
    EXPECT_EQ(menu->currentFrame(), 1);
}

// The short item has three keyframes in a menu of ten frames. From frame 4 on it keeps x 3 instead
// of vanishing or starting over. Its later keyframes give only a position.
TEST_F(QuillanMenuSceneTest, AShortItemHoldsItsLastKeyframe) {
    auto menu = load(layout({object("sprite", "long_mc", still(10)), object("sprite", "short_mc", "1,0,1,1,0,255|2,0|3,0")}));
    for (int frame = 4; frame <= 10; ++frame) {
        menu->gotoAndStop(frame);
        EXPECT_FLOAT_EQ(menu->getChildByName("short_mc")->position().x, 3) << frame;
    }
}

// Frame 2 would show the box, so its staying hidden proves that hiding outranks the timeline. On
// frame 3 the keyframe's own value is 0, yet showing makes the box visible at once and gives
// control back to the timeline.
TEST_F(QuillanMenuSceneTest, HiddenChildrenStayHiddenUntilShown) {
    auto menu = load(layout({object("sprite", "box_mc", "0,0,1,1,0,255|n|0,0,1,1,0,0|n")}));
    menu->hideChildByName("box_mc");
    menu->gotoAndStop(2);
    EXPECT_FALSE(menu->getChildByName("box_mc")->isVisible());
    menu->gotoAndStop(3);
    menu->showChildByName("box_mc");
    EXPECT_TRUE(menu->getChildByName("box_mc")->isVisible());
    EXPECT_TRUE(menu->getItemInfoByName("box_mc")->timelineControl);
}

TEST_F(QuillanMenuSceneTest, ToggleOnUnderTimelineControlOnlyShows) {
    auto menu = load(layout({object("sprite", "box_mc", "0,0,1,1,0,0|50,0,1,1,0,0")}));
    menu->gotoAndStop(2);
    engine::Node* box = menu->getChildByName("box_mc");
    // Moved by hand, off the keyframe's 50,0, to reveal whether the toggle applies the frame
    // again. It must not: the box becomes visible and stays at 7,7.
    box->setPosition(7, 7);
    menu->toggleChildByName("box_mc", true);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->position(), engine::Point(7, 7));
}

// Blocks are 60 frames long, counted from 0: frame 119 is in block 1 and frame 120 in block 2.
// Frame 240 falls in block 4, so there are 5 blocks.
TEST_F(QuillanMenuSceneTest, PrecacheAppliesOnlyTheBlocksItemsWhenStepping) {
    auto menu = load(layout({object("sprite", "early_mc", "0,0,1,1,0,255|n|n|0,0,1,1,0,0"),
                             object("sprite", "late_mc", "0,0,1,1,0,0|" + std::string(still(239, 0)))}));
    EXPECT_EQ(menu->totalFrames(), 240);
    EXPECT_EQ(menu->precache(), 5);
    ItemInfo* early = menu->getItemInfoByName("early_mc");
    menu->gotoAndStop(10);
    menu->gotoAndStop(130);  // a jump applies every item
    EXPECT_EQ(early->lastAppliedFrame, 130);
    menu->gotoAndStop(119);
    menu->nextFrame();  // 120, block 2, stepped into
    EXPECT_EQ(menu->currentFrame(), 120);
    // Still 119, from the goto: early_mc is not among the items of block 2, so the step passes it
    // over while late_mc is brought to 120. Code must not expect lastAppliedFrame to match the
    // current frame for each item.
    EXPECT_EQ(early->lastAppliedFrame, 119);
    EXPECT_EQ(menu->getItemInfoByName("late_mc")->lastAppliedFrame, 120);
}

// The tenth value of a keyframe is the depth. The layer's children are put in rising order, 1, 2,
// 3, which turns a, b, c into b, c, a.
TEST_F(QuillanMenuSceneTest, DepthSortingOrdersTheLayerByTimelineDepth) {
    auto menu = load(layout({object("sprite", "a_mc", "0,0,1,1,0,255,255,255,255,3"),
                             object("sprite", "b_mc", "0,0,1,1,0,255,255,255,255,1"),
                             object("sprite", "c_mc", "0,0,1,1,0,255,255,255,255,2")}));
    menu->fixDepth();
    auto& children = menu->getCurrentLayer()->children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->name(), "b_mc");
    EXPECT_EQ(children[1]->name(), "c_mc");
    EXPECT_EQ(children[2]->name(), "a_mc");
}

// Loading again adds to the menu instead of replacing it: new objects go into the new current
// layer, and the length becomes that of the longer layout.
TEST_F(QuillanMenuSceneTest, ASecondLayoutGoesIntoASecondLayer) {
    auto menu = load(layout({object("sprite", "a_mc", still(3))}));
    menu->useZippedMenu(folder_.write("second.zip", {{"layout.json", layout({object("sprite", "b_mc", still(8))})}}));
    EXPECT_NE(menu->getFirstLayer(), menu->getCurrentLayer());
    EXPECT_EQ(menu->getChildByName("b_mc")->parent(), menu->getCurrentLayer());
    EXPECT_EQ(menu->totalFrames(), 8);
}

// Closing drops the layers, items and labels and goes back to frame 1. Frame scripts are kept, so
// a menu that loads another layout afterwards still has them.
TEST_F(QuillanMenuSceneTest, CloseMenuReturnsToTheStateAfterInit) {
    auto menu = load(layout({object("sprite", "a_mc", still(3))}, "2,two"));
    menu->addFrameScript(2, menu.get(), &CountingMenu::mark, 2, false);
    menu->closeMenu();
    EXPECT_EQ(menu->getChildByName("a_mc"), nullptr);
    EXPECT_TRUE(menu->getTimeline().empty());
    EXPECT_EQ(menu->totalFrames(), 0);
    EXPECT_EQ(menu->currentFrame(), 1);
    EXPECT_TRUE(menu->getFrameLabels().empty());
    EXPECT_TRUE(menu->hasFrameScript(2));
    EXPECT_EQ(menu->childCount(), 0u);
}

// A press is seen by the menu and by its delegate. The delegate is then destroyed without being
// unset, and the next press must reach the menu alone.
TEST_F(QuillanMenuSceneTest, PressesGoToALiveDelegateAndAGoneOneIsForgotten) {
    engine::RefPtr<CountingMenu> menu(CountingMenu::create());
    engine::RefPtr<engine::Node> sender(engine::Node::create());
    sender->setName("ok_btn");
    {
        engine::RefPtr<CountingMenu> page(CountingMenu::create());
        menu->setDelegate(page.get());
        menu->onMenuItemPressed(sender.get());
        EXPECT_EQ(page->pressed, (std::vector<std::string>{"ok_btn"}));
        EXPECT_EQ(menu->pressed, (std::vector<std::string>{"ok_btn"}));
        // create() leaves a reference in the pool. Draining it here makes the RefPtr the last
        // owner, so the page is really destroyed at the closing brace; the menu and the sender
        // live on through their own RefPtrs.
        engine::AutoreleasePool::shared().drain();
    }
    menu->_onMenuItemPressed(sender.get());
    EXPECT_EQ(menu->pressed.size(), 2u);
}

// The search climbs from the node through its parents, past the plain node in between, to the
// nearest menu. It does not count the node itself, so the top menu has no parent name.
TEST_F(QuillanMenuSceneTest, MenusFindTheirParentMenuAndItsPageName) {
    engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
    menu->setCurrentPageName("shop");
    engine::Node* inner = engine::Node::create();
    engine::Node* leaf = engine::Node::create();
    menu->addChild(inner);
    inner->addChild(leaf);
    EXPECT_EQ(QuillanMenuScene::getParentMenu(leaf), menu.get());
    EXPECT_EQ(QuillanMenuScene::getParentName(leaf), "shop");
    EXPECT_EQ(QuillanMenuScene::getParentName(menu.get()), "");
}

// The layer is moved so that the chosen point lies on the menu's origin. Without a pivot that is
// the middle of the 400 by 300 stage, hence -200,-150; with pivot_mc at 100,200 it is -100,-200.
TEST_F(QuillanMenuSceneTest, AnimifyCentresTheStageOnTheOrigin) {
    auto menu = load(layout({object("sprite", "pivot_mc", "100,200,1,1,0,255")}, "", "{400,300}"));
    menu->animify("");
    EXPECT_EQ(menu->getCurrentLayer()->position(), engine::Point(-200, -150));
    EXPECT_FALSE(menu->universalPositioning);
    menu->animify("pivot_mc");
    EXPECT_EQ(menu->getCurrentLayer()->position(), engine::Point(-100, -200));
}

TEST_F(QuillanMenuSceneTest, WrappersTakeOverTheItemsObject) {
    auto menu = load(layout({object("sprite", "slot_mc", "30,40,2,2,0,255|n")}));
    engine::Node* old = menu->getChildByName("slot_mc");
    engine::Node* wrapper = menu->createWrapper("slot_mc", true);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(menu->getChildByName("slot_mc"), wrapper);
    EXPECT_EQ(menu->getItemInfoByName("slot_mc")->getObject(), wrapper);
    EXPECT_EQ(wrapper->position(), engine::Point(30, 40));
    EXPECT_FLOAT_EQ(wrapper->scaleX(), 2);
    EXPECT_EQ(wrapper->parent(), menu->getCurrentLayer());
    EXPECT_NE(old, wrapper);
    EXPECT_EQ(menu->createWrapper("nothing", true), nullptr);
}

// With no pivot named, the group stands at the node of least depth, row_b at 20,30. The nodes keep
// their place on the stage, so row_a moves from 10,10 to 10 - 20, 10 - 30. The group is a child of
// the menu itself, not of the layer.
TEST_F(QuillanMenuSceneTest, PrefixWrappersGroupTheNamedNodesAroundAPivot) {
    auto menu = load(layout({object("sprite", "row_a", "10,10,1,1,0,255,255,255,255,2"),
                             object("sprite", "row_b", "20,30,1,1,0,255,255,255,255,1"),
                             object("sprite", "other", "0,0,1,1,0,255")}));
    engine::Node* group = menu->createWrapperWithPrefix("row_", "");
    ASSERT_EQ(group->childCount(), 2u);
    EXPECT_EQ(group->position(), engine::Point(20, 30));  // the shallowest node
    EXPECT_EQ(group->children()[0]->name(), "row_b");
    EXPECT_EQ(menu->getChildByName("row_a")->position(), engine::Point(-10, -20));
    EXPECT_EQ(group->parent(), menu.get());
}

// A window size and the scale and position expected for it.
struct PlacementCase {
    float w, h, scale, x, y;
};

class QuillanMenuScenePlacement : public ::testing::TestWithParam<PlacementCase> {
protected:
    // The director is shared by the process, so the view must not be left for later tests.
    void TearDown() override {
        engine::Director::shared().setGLView(nullptr);
        engine::AutoreleasePool::shared().drain();
    }
};

TEST_P(QuillanMenuScenePlacement, TheSafeAreaFillsTheWindow) {
    const PlacementCase& c = GetParam();
    // The view has to be set before create(), because the placement checked here is already in
    // force when it returns.
    engine::Director::shared().setGLView(engine::HeadlessView::create(c.w, c.h));
    engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
    EXPECT_NEAR(menu->scale(), c.scale, 1e-4);
    EXPECT_FLOAT_EQ(menu->position().x, c.x);
    EXPECT_FLOAT_EQ(menu->position().y, c.y);
    EXPECT_EQ(menu->getLastWindowSize(), engine::Size(c.w, c.h));
}

// The scale is the smaller of w / 640 and h / 960, and the 720 by 1140 stage is then centred. For
// 1080 by 1920 that is 1080 / 640 = 1.6875, x = (1080 - 1215) / 2 = -67.5, rounded to -68, and y =
// (1920 - 1923.75) / 2, rounded to -2. For 1536 by 2048 the height decides: 2048 / 960 = 2.1333.
INSTANTIATE_TEST_SUITE_P(Windows, QuillanMenuScenePlacement,
                         ::testing::Values(PlacementCase{1080, 1920, 1.6875f, -68, -2},
                                           PlacementCase{1536, 2048, 2.1333333f, 0, -192},
                                           PlacementCase{640, 960, 1, -40, -90}));

}  // namespace

namespace {

class QuillanMenuSceneFollower : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::shared().drain(); }
    layouttest::ArchiveFolder folder_;
};

TEST_F(QuillanMenuSceneFollower, ScrubbingMapsTheDragAcrossTheSafeWidthToFrames) {
    engine::RefPtr<QuillanMenuScene> page(QuillanMenuScene::create());
    engine::RefPtr<QuillanMenuScene> clip(QuillanMenuScene::create());
    clip->useZippedMenu(folder_.write("scrub.zip", {{"layout.json", layout({object("sprite", "a_mc", still(100))})}}));
    page->setDevTouchFollower(clip.get(), 3, false);
    // x = 40 is the safe area's left edge: v = (0 - 0.5) * 1.05 + 0.5 = -0.025, clamped to 0.
    page->setDevTouchFollower(nullptr, 1, false);  // clears; bound again below
    struct Case {
        float x;
        int frame;
    };
    // x = 360 is the middle of the 640 wide safe area, v = 0.5, which gives frame 50 of 100. x =
    // 680 is its right edge, v = 1.025, clamped to 1 and so to frame 100.
    for (const Case& c : {Case{40, 1}, Case{360, 50}, Case{680, 100}}) {
        page->setDevTouchFollower(clip.get(), 3, false);
        // Playing is switched on again for each case, to show that scrubbing stops the clip.
        clip->play();
        page->setDevTouchPointForTesting(engine::Point(c.x, 0));
        page->updateDevTouchFollower();
        EXPECT_EQ(clip->currentFrame(), c.frame) << c.x;
        EXPECT_FALSE(clip->isPlaying());
    }
}

// The follower's number picks what the drag changes: 4 turns the sprite, 5 greys it and 0 moves it
// to the touch point. The same sprite is bound anew for each one. At height 1140 the rotation is
// 285 - 360 = -75.
TEST_F(QuillanMenuSceneFollower, RotationAndGreyFollowTheDragHeight) {
    engine::RefPtr<QuillanMenuScene> page(QuillanMenuScene::create());
    engine::RefPtr<engine::Sprite> sprite(engine::Sprite::create());
    page->setDevTouchFollower(sprite.get(), 4, false);
    page->setDevTouchPointForTesting(engine::Point(0, 1140));
    page->updateDevTouchFollower();
    EXPECT_FLOAT_EQ(sprite->rotation(), 285 - 360);
    page->setDevTouchFollower(sprite.get(), 5, false);
    page->setDevTouchPointForTesting(engine::Point(0, 770));
    page->updateDevTouchFollower();
    EXPECT_EQ(sprite->color(), engine::Color3B(100, 100, 100));
    page->setDevTouchFollower(sprite.get(), 0, false);
    page->setDevTouchPointForTesting(engine::Point(12, 34));
    page->updateDevTouchFollower();
    EXPECT_EQ(sprite->position(), engine::Point(12, 34));
}

}  // namespace
