/*
 * Takes a text button through its life in a GL scene: it resizes with its string, is pressed
 * through a menu, is drawn, and changes colour and opacity.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Menu.h"
#include "engine/ui/TextButton.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::MenuItem;

class TextButtonGl : public gltest::SceneFixture {};

TEST_F(TextButtonGl, FollowsItsLabelAndPresses) {
    // The callback holds a reference to this vector, so it must outlive every press.
    std::vector<std::string> log;
    engine::TextButton* button = engine::TextButton::create("Go", "", 30, [&log](MenuItem*) { log.push_back("go"); });
    ASSERT_NE(button, nullptr);
    const float shortWidth = button->contentSize().width;
    EXPECT_GT(shortWidth, 0);
    button->setString("Go further");
    EXPECT_EQ(button->string(), "Go further");
    EXPECT_GT(button->contentSize().width, shortWidth * 2);
    button->setPosition(360, 900);
    engine::Menu* menu = engine::Menu::create({button});
    scene()->addChild(menu);
    frames();
    // The input queue counts y from the top, so GL y 900 is injected as 380.
    engine::Director::shared().inputQueue().injectTouch(0, engine::TouchPhase::Began, 360, 1280 - 900);
    frames();
    engine::Director::shared().inputQueue().injectTouch(0, engine::TouchPhase::Ended, 360, 1280 - 900);
    frames();
    EXPECT_EQ(log, (std::vector<std::string>{"go"}));
    // White text over black shows where the label is.
    bool inked = false;
    // Scans one row through the button's centre and stops at the first bright pixel, as stroke
    // positions depend on the font.
    for (int x = 300; x < 420 && !inked; ++x) inked = atGL(x, 900).r > 200;
    EXPECT_TRUE(inked);
    // A colour unlike the disabled grey is set first, so enabling again must bring back this one.
    button->setColor(engine::Color3B(10, 20, 30));
    button->setEnabled(false);
    EXPECT_EQ(button->label()->color(), engine::Color3B(126, 126, 126));
    button->setEnabled(true);
    EXPECT_EQ(button->label()->color(), engine::Color3B(10, 20, 30));
    menu->setOpacity(100);
    EXPECT_EQ(button->opacity(), 100);
}

}  // namespace
