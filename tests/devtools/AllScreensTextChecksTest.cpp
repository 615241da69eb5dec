// The text checks of the all-screens walk on made-up screens: each kind is found where a player
// would see it and not on the same text placed well.
#include "tests/devtools/AllScreensTextChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/core/Director.h"
#include "engine/core/MatrixStack.h"
#include "engine/core/Scene.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/GLView.h"
#include "scenes/kit/TextLabel.h"
#include "tests/screens/ScreenTestSupport.h"

namespace {

struct Layer {
    engine::Color4B colour;
    float x, y, w, h;
    bool over;  // drawn after the text
    bool scenery = false;  // part of the page under the text's group, not one of its pictures
};

struct Case {
    const char* what;
    engine::Color3B textColour;
    std::vector<Layer> layers;
    std::vector<std::string> expected;  // the fault kinds found
};

class AllScreensTextChecksGl : public ScreenFixture, public ::testing::Test {
protected:
    void SetUp() override { setUpScreens(); }
    void TearDown() override { tearDownScreens(); }

    // The faults found on a screen of a sky, the case's layers and one text at (360, 640).
    std::vector<std::string> faultsOn(const Case& c) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::ColorLayer::create(engine::Color4B(90, 170, 230, 255), 720.0f, 1280.0f), 0);
        // Each layer sits in a group with the text, as a layout's panel and its caption do.
        engine::Node* group = engine::Node::create();
        scene->addChild(group, 1);
        TextLabel* text = TextLabel::create("ONE CRATE AT A TIME", "Futura Std Condensed", 40.0f);
        if (!text) return {"unbuilt"};
        text->setName("info_txt");
        text->setColor(c.textColour);
        text->setPosition(engine::Point(360.0f, 640.0f));
        group->addChild(text, 1);
        for (const Layer& layer : c.layers) {
            engine::ColorLayer* picture = engine::ColorLayer::create(layer.colour, layer.w, layer.h);
            picture->setName("panel");
            picture->setPosition(engine::Point(layer.x, layer.y));
            if (layer.scenery) {
                scene->addChild(picture, 0);
            } else {
                group->addChild(picture, layer.over ? 2 : 0);
            }
        }
        return findings(scene, text);
    }

    // The kinds the checks find on the scene, run, with its one text looked at.
    static std::vector<std::string> findings(engine::Scene* scene, TextLabel* text) {
        engine::Director::shared().runScene(scene);
        std::vector<std::string> found;
        AllScreensTextChecks checks(
            720, 1280, [scene] { return drawn(scene); },
            [&found](const std::string& check, const std::string&, const std::string&) { found.push_back(check); });
        checks.look(scene, {{text, "info_txt"}}, drawn(scene));
        return found;
    }

    static std::vector<unsigned char> drawn(engine::Scene* scene) {
        engine::GLView* view = gltest::view();
        view->beginFrame(engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
        engine::MatrixStack::projection().reset();
        engine::MatrixStack::projection().load(engine::Mat4::orthographic(0, 720, 0, 1280, -1024, 1024));
        engine::MatrixStack::modelView().reset();
        scene->visit(engine::Mat4::identity());
        view->endFrame();
        return view->readPixels(0, 0, 720, 1280);
    }
};

TEST_F(AllScreensTextChecksGl, EachKindIsFoundWhereThePlayerSeesIt) {
    ASSERT_NE(gltest::view(), nullptr);
    const engine::Color4B navy(30, 36, 80, 255), rim(240, 240, 255, 255), paleSky(200, 225, 245, 255);
    const engine::Color3B white(255, 255, 255);
    const Case cases[] = {
        {"on a panel well inside it", white, {{navy, 120, 540, 480, 200, false}}, {}},
        {"half off its panel", white, {{navy, 120, 640, 480, 200, false}}, {"off-picture"}},
        {"across the panel's border line", white, {{navy, 120, 540, 480, 200, false}, {rim, 120, 638, 480, 5, false}},
         // The line is a picture of its own, too thin to hold the text, so the text is off it as well.
         {"off-picture", "on-line"}},
        {"under an icon drawn over it", white, {{navy, 120, 540, 480, 200, false}, {rim, 190, 610, 60, 60, true}}, {"covered"}},
        // Drawn whole, though where it passes over a patch of its own colour taking it away
        // changes nothing there (a white bubble over a pale ring, a panel under a dim).
        {"on a panel over a patch of the page in the panel's colour", white,
         {{navy, 120, 540, 480, 200, false}, {navy, 100, 645, 520, 120, false, true}}, {}},
        {"white on a pale sky", white, {{paleSky, 60, 560, 600, 160, false}}, {"low-contrast"}},
        {"dark on the same pale sky", engine::Color3B(30, 36, 80), {{paleSky, 60, 560, 600, 160, false}}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> found = faultsOn(c);
        EXPECT_EQ(found, c.expected) << "a text " << c.what;
    }
}

// A text of several lines that needs more of them than its frame holds runs past it, even where
// its last lines are drawn in a colour that hides them on what lies below the frame.
TEST_F(AllScreensTextChecksGl, ATextNeedingMoreLinesThanItsFrameHoldsIsCut) {
    ASSERT_NE(gltest::view(), nullptr);
    for (const float frame : {60.0f, 400.0f}) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::ColorLayer::create(engine::Color4B(30, 36, 80, 255), 720.0f, 1280.0f), 0);
        TextLabel* text = TextLabel::create("TAP THE ICON OVER THE BOSS TO FIGHT IT, THEN TAP IT AGAIN TO CONTINUE.",
                                            "Futura Std Condensed", 30.0f, engine::Size(300.0f, 0.0f));
        ASSERT_NE(text, nullptr);
        text->shrinkMode = TextLabel::SHRINK_MULTI_LINE;
        text->shrinkHeight = frame;
        text->setPosition(engine::Point(360.0f, 640.0f));
        scene->addChild(text, 1);
        const std::vector<std::string> found = findings(scene, text);
        const bool cut = std::find(found.begin(), found.end(), "cut") != found.end();
        EXPECT_EQ(cut, frame < 100.0f) << "a frame " << frame << " points tall";
    }
}

}  // namespace
