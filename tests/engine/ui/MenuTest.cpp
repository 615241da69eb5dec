/*
 * Drives menus with injected touches and checks which item is selected, which callback runs and
 * what reaches a layer beneath. Touches are queued and delivered by the next frame, so the helpers
 * inject and then run one. A menu that claims a touch on its beginning keeps it until its end; the
 * layer below counts only what the menu let through. Callbacks append names to a log inherited
 * from the fixture, and the tests compare that log to see order and repeats.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/String.h"
#include "engine/core/Layer.h"
#include "engine/input/TouchSet.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "tests/engine/core/DirectorFixture.h"

namespace {

using engine::Menu;
using engine::MenuItem;
using engine::Point;
using engine::TouchPhase;

// A layer under the menu that records what reaches it.
class Underlay : public engine::Layer {
public:
    static Underlay* create() {
        auto* layer = new Underlay;
        layer->init();
        layer->autorelease();
        return layer;
    }
    // Adds the number of touches in the set, not the number of calls, so two fingers in one frame
    // count as two.
    void onTouchesBegan(engine::TouchSet* set) override { began += static_cast<int>(set->count()); }
    void onTouchesEnded(engine::TouchSet* set) override { ended += static_cast<int>(set->count()); }
    int began = 0;
    int ended = 0;
};

class MenuTouches : public enginetest::DirectorFixture {
protected:
    // The menu is added after the layer and so lies above it and is offered touches first. The
    // layer's touch must be switched on, or its counters would stay 0 whatever the menu does.
    void SetUp() override {
        DirectorFixture::SetUp();
        scene_ = runScene();
        under_ = Underlay::create();
        under_->setTouchEnabled(true);
        scene_->addChild(under_);
        menu_ = Menu::create();
        scene_->addChild(menu_);
    }

    // A 100 × 50 item centred at (x, y) in GL points that logs its activations.
    MenuItem* item(const std::string& name, float x, float y) {
        // The name is captured by value because the callback runs long after this call has
        // returned.
        MenuItem* made = MenuItem::create([this, name](MenuItem*) { log_.push_back(name); });
        made->setContentSize(engine::Size(100, 50));
        made->setPosition(x, y);
        made->setName(name);
        menu_->addChild(made);
        return made;
    }

    // A touch phase at a GL point, delivered by the next frame.
    void touch(int id, TouchPhase phase, float x, float y) {
        // Input counts y from the top and GL from the bottom of a screen 1280 high, so GL y 100 is
        // injected as 1180.
        director().inputQueue().injectTouch(id, phase, x, 1280 - y);
        frames(1);
    }
    // Press and release arrive in separate frames, so the item is really selected in between.
    void tap(float x, float y) {
        touch(0, TouchPhase::Began, x, y);
        touch(0, TouchPhase::Ended, x, y);
    }

    engine::Scene* scene_ = nullptr;
    Underlay* under_ = nullptr;
    Menu* menu_ = nullptr;
};

TEST_F(MenuTouches, AClaimedTouchIsSwallowedAndActivatesOnRelease) {
    MenuItem* play = item("play", 360, 640);
    touch(0, TouchPhase::Began, 360, 640);
    EXPECT_TRUE(play->isSelected());
    EXPECT_TRUE(log_.empty());
    frames(30);
    EXPECT_TRUE(play->isSelected());  // held across frames
    touch(0, TouchPhase::Ended, 360, 640);
    EXPECT_FALSE(play->isSelected());
    EXPECT_EQ(log_, (std::vector<std::string>{"play"}));
    EXPECT_EQ(under_->began, 0);
    EXPECT_EQ(under_->ended, 0);

    // The item covers 310 to 410 by 615 to 665, so this point is clear of it.
    tap(100, 100);  // no item there: the layer gets it
    EXPECT_EQ(under_->began, 1);
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(MenuTouches, TouchesWaitForTheNextFrame) {
    item("play", 360, 640);
    // Injected directly because touch() would run the frame at once. No flip is needed: 1280 - 640
    // is 640 again.
    director().inputQueue().injectTouch(0, TouchPhase::Began, 360, 640);
    EXPECT_EQ(menu_->selectedItem(), nullptr);
    frames(1);
    ASSERT_NE(menu_->selectedItem(), nullptr);
    EXPECT_EQ(menu_->selectedItem()->name(), "play");
}

TEST_F(MenuTouches, LastAddedItemsAreTestedFirst) {
    item("below", 360, 640);
    item("above", 380, 640);
    // "below" spans x 310 to 410 and "above" 330 to 430. 370 lies in both and goes to the later
    // item; 320 lies only in the first.
    tap(370, 640);
    tap(320, 640);
    EXPECT_EQ(log_, (std::vector<std::string>{"above", "below"}));
}

TEST_F(MenuTouches, PaddingWidensTheHitAreaInParentUnits) {
    MenuItem* small = item("small", 360, 640);
    small->setScale(2.0f);  // 200 × 100 on screen: x 260..460
    tap(470, 640);
    EXPECT_TRUE(log_.empty());
    // The padding is not multiplied by the item's scale: the area grows from 260..460 by 590..690
    // to 240..480 by 570..710. So 470 and (270, 705) now hit and 481 misses; scaled padding would
    // reach 500 and take it.
    small->setPadding(20);
    tap(470, 640);
    tap(270, 705);
    tap(481, 640);
    EXPECT_EQ(log_, (std::vector<std::string>{"small", "small"}));
}

TEST_F(MenuTouches, TransparentAndUndrawnItemsArePressableHiddenOnesAreNot) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can capture nothing and get the
        // nodes as arguments.
        void (*change)(MenuItem*, Menu*, engine::Node*);
        bool pressable;
    };
    const Case cases[] = {
        {"undrawn", [](MenuItem* i, Menu*, engine::Node*) { i->setDrawEnabled(false); }, true},
        {"hidden", [](MenuItem* i, Menu*, engine::Node*) { i->setVisible(false); }, false},
        {"disabled", [](MenuItem* i, Menu*, engine::Node*) { i->setEnabled(false); }, false},
        {"menu off", [](MenuItem*, Menu* m, engine::Node*) { m->setEnabled(false); }, false},
        {"hidden ancestor", [](MenuItem*, Menu*, engine::Node* holder) { holder->setVisible(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own holder, menu and button and removes them at the end, so a
        // change made by one case cannot affect the next.
        engine::Node* holder = engine::Node::create();
        scene_->addChild(holder);
        Menu* menu = Menu::create();
        holder->addChild(menu);
        MenuItem* button = MenuItem::create([this](MenuItem*) { log_.push_back("hit"); });
        button->setContentSize(engine::Size(100, 50));
        button->setPosition(200, 200);
        menu->addChild(button);
        // The button is in the running scene for a full frame before the change, so the tap tests
        // a change to a live item.
        frames(1);
        c.change(button, menu, holder);
        log_.clear();
        tap(200, 200);
        EXPECT_EQ(log_.size(), c.pressable ? 1u : 0u);
        holder->removeFromParentAndCleanup(true);
        frames(1);
    }
}

TEST_F(MenuTouches, TheSelectionFollowsAMovingTouch) {
    MenuItem* left = item("left", 200, 640);
    MenuItem* right = item("right", 500, 640);
    touch(0, TouchPhase::Began, 200, 640);
    EXPECT_TRUE(left->isSelected());
    // 360 lies in the gap between the items, which end at 250 and begin at 450. The selection is
    // cleared but the menu still tracks the touch, so moving on to the right item selects that
    // one.
    touch(0, TouchPhase::Moved, 360, 640);
    EXPECT_FALSE(left->isSelected());
    EXPECT_EQ(menu_->selectedItem(), nullptr);
    touch(0, TouchPhase::Moved, 500, 640);
    EXPECT_TRUE(right->isSelected());
    touch(0, TouchPhase::Ended, 500, 640);
    EXPECT_EQ(log_, (std::vector<std::string>{"right"}));
    EXPECT_EQ(under_->began, 0);  // the moved touch stayed the menu's
}

TEST_F(MenuTouches, SwitchingTouchOffMidTrackCancels) {
    MenuItem* play = item("play", 360, 640);
    touch(0, TouchPhase::Began, 360, 640);
    ASSERT_TRUE(play->isSelected());
    // Clears the selection at once, without waiting for the finger to lift. The claim on the touch
    // remains, so its end neither activates the item nor falls through to the layer.
    menu_->setTouchEnabled(false);
    EXPECT_FALSE(play->isSelected());
    touch(0, TouchPhase::Ended, 360, 640);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(under_->ended, 0);  // still swallowed
    menu_->setTouchEnabled(true);
    // A fresh tap works, so the cancelled touch has not left the menu busy.
    tap(360, 640);
    EXPECT_EQ(log_, (std::vector<std::string>{"play"}));
}

TEST_F(MenuTouches, OneTouchAtATime) {
    MenuItem* a = item("a", 200, 640);
    item("b", 500, 640);
    touch(0, TouchPhase::Began, 200, 640);
    touch(1, TouchPhase::Began, 500, 640);  // the menu is busy: the layer gets the second finger
    EXPECT_EQ(under_->began, 1);
    // The end of a finger the menu does not track must not release or activate the item held by
    // the first finger.
    touch(1, TouchPhase::Ended, 500, 640);
    touch(0, TouchPhase::Ended, 200, 640);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(log_, (std::vector<std::string>{"a"}));
}

TEST_F(MenuTouches, ImageButtonsShowTheImageOfTheirState) {
    auto image = [](float w, float h) {
        engine::Node* node = engine::Node::create();
        node->setContentSize(engine::Size(w, h));
        return node;
    };
    // The normal image is held here: it is read after the button has let go of it.
    engine::RefPtr<engine::Node> normalHeld(image(120, 60));
    engine::Node* normal = normalHeld.get();
    engine::Node* pressed = image(120, 60);
    engine::Node* off = image(120, 60);
    engine::ImageButton* button = engine::ImageButton::create(normal, pressed, off, [this](MenuItem*) {
        log_.push_back("button");
    });
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->contentSize(), engine::Size(120, 60));
    button->setPosition(360, 300);
    menu_->addChild(button);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    touch(0, TouchPhase::Began, 360, 300);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    touch(0, TouchPhase::Ended, 360, 300);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_EQ(log_, (std::vector<std::string>{"button"}));
    // Being disabled takes the third image, and the tap below adds nothing to the log.
    button->setEnabled(false);
    EXPECT_TRUE(off->isVisible());
    EXPECT_FALSE(normal->isVisible());
    tap(360, 300);
    EXPECT_EQ(log_.size(), 1u);
    engine::Node* swapped = image(80, 40);
    // The swap is made while the button is disabled. The old image must be detached from its
    // parent, not just hidden.
    button->setNormalImage(swapped);
    EXPECT_EQ(button->normalImage(), swapped);
    EXPECT_EQ(normal->parent(), nullptr);
    // The normal image is required: without it there is no button.
    EXPECT_EQ(engine::ImageButton::create(nullptr, pressed, off), nullptr);
}

TEST_F(MenuTouches, ActivateHonoursEnablingAndTheUserObject) {
    MenuItem* play = item("play", 360, 640);
    play->setUserObject(engine::String::create("play_btn"));
    MenuItem* seen = nullptr;
    // Replaces the logging callback given by item(), so only seen records the activation.
    play->setCallback([&seen](MenuItem* item) { seen = item; });
    play->activate();
    EXPECT_EQ(seen, play);
    // The user object is held as a base type; the cast is valid only because a String was stored
    // above.
    EXPECT_STREQ(static_cast<engine::String*>(seen->userObject())->c_str(), "play_btn");
    seen = nullptr;
    play->setEnabled(false);
    play->activate();
    EXPECT_EQ(seen, nullptr);
    const engine::Rect rect = play->rect();
    // The rectangle is in the parent's units, from the lower-left corner: 360 - 100 / 2 = 310 and
    // 640 - 50 / 2 = 615.
    EXPECT_EQ(rect, engine::Rect(310, 615, 100, 50));
}

TEST_F(MenuTouches, ArrangeVerticallyStacksItemsAroundTheOrigin) {
    MenuItem* a = item("a", 0, 0);
    MenuItem* b = item("b", 0, 0);
    menu_->arrangeVertically(10);
    // Two heights of 50 and a gap of 10 make 110, so the stack runs from 55 down to -55. The first
    // item's centre is 55 - 25 = 30, and the next lies 60 lower.
    EXPECT_EQ(a->position(), Point(0, 30));
    EXPECT_EQ(b->position(), Point(0, -30));
}

}  // namespace

