#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ClipNode.h"
#include "engine/render/ColorLayer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TouchCover.h"
#include "tests/engine/core/DirectorFixture.h"

namespace {

using engine::Color4B;
using engine::ColorLayer;
using engine::Node;
using engine::Point;
using engine::TouchPhase;

// Two stacked layers: a page holding a button at (360, 200), then a bar laid over the page's
// bottom, as the tab bar lies over a scrolled list.
class TouchCoverTest : public enginetest::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        scene_ = runScene();
        page_ = Node::create();
        page_->setTouchLayer(true);
        scene_->addChild(page_);
        engine::Menu* menu = engine::Menu::create();
        page_->addChild(menu);
        button_ = engine::MenuItem::create([this](engine::MenuItem*) { log_.push_back("buy"); });
        button_->setContentSize(engine::Size(200, 100));
        button_->setPosition(360, 200);
        menu->addChild(button_);
        bar_ = Node::create();
        bar_->setTouchLayer(true);
        scene_->addChild(bar_);
    }

    ColorLayer* panel(Node* into, const Color4B& colour) {
        ColorLayer* made = ColorLayer::create(colour, 720, 300);
        into->addChild(made);
        return made;
    }

    void tap(float x, float y) {
        director().inputQueue().injectTouch(0, TouchPhase::Began, x, 1280 - y);
        frames(1);
        director().inputQueue().injectTouch(0, TouchPhase::Ended, x, 1280 - y);
        frames(1);
    }

    engine::Scene* scene_ = nullptr;
    Node* page_ = nullptr;
    Node* bar_ = nullptr;
    engine::MenuItem* button_ = nullptr;
};

// What another layer draws over the button takes the touch there; what the button's own layer
// draws over it (a caption plate), a clear picture and anything not drawn do not.
TEST_F(TouchCoverTest, AButtonUnderAnotherLayersPictureGetsNoTouch) {
    struct Case {
        const char* what;
        bool ownLayer;
        Color4B colour;
        bool hidden;
        bool pressable;
    };
    const Case cases[] = {
        {"another layer's bar", false, {20, 20, 20, 255}, false, false},
        {"another layer's dimming", false, {0, 0, 0, 120}, false, false},
        {"a plate of its own layer", true, {20, 20, 20, 255}, false, true},
        {"another layer's clear picture", false, {20, 20, 20, 0}, false, true},
        {"another layer's hidden bar", false, {20, 20, 20, 255}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColorLayer* cover = panel(c.ownLayer ? page_ : bar_, c.colour);
        cover->setVisible(!c.hidden);
        frames(1);
        log_.clear();
        tap(360, 200);
        EXPECT_EQ(log_.size(), c.pressable ? 1u : 0u);
        EXPECT_EQ(engine::TouchCover::reaches(*button_, Point(360, 200)), c.pressable);
        cover->removeFromParentAndCleanup(true);
        frames(1);
    }
    // Beside the bar the button takes its touches.
    ColorLayer* cover = panel(bar_, Color4B(20, 20, 20, 255));
    cover->setPosition(0, 230);
    frames(1);
    log_.clear();
    tap(360, 220);
    tap(360, 240);
    EXPECT_EQ(log_, std::vector<std::string>{"buy"});
}

// A cover added since the last drawn frame is not on the screen yet; once drawn, it covers.
TEST_F(TouchCoverTest, OnlyWhatTheLastFrameDrewCovers) {
    director().setDrawEvery(1000);
    frames(1);
    panel(bar_, Color4B(20, 20, 20, 255));
    log_.clear();
    tap(360, 200);
    EXPECT_EQ(log_.size(), 1u);
    director().setDrawEvery(1);
    frames(1);
    log_.clear();
    tap(360, 200);
    EXPECT_TRUE(log_.empty());
}

// A list's clip leaves out what scrolled past its edge: the part of the button outside it takes
// nothing.
TEST_F(TouchCoverTest, AButtonClippedAwayGetsNoTouch) {
    engine::RefPtr<engine::Node> menu(button_->parent());
    menu->removeFromParent();
    engine::ClipNode* clip = engine::ClipNode::create();
    ColorLayer* window = ColorLayer::create(Color4B(255, 255, 255, 255), 720, 200);
    clip->setStencil(window);
    page_->addChild(clip);
    clip->addChild(menu.get());
    frames(1);
    log_.clear();
    tap(360, 180);
    tap(360, 230);
    EXPECT_EQ(log_, std::vector<std::string>{"buy"});
}

}  // namespace
