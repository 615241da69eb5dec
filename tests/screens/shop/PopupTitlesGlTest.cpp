// The headlines of the popups over the battle, read from their packaged layouts: each sits inside
// its panel, clear of the panel's top border.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "tests/screens/ScreenTestSupport.h"

namespace {

class PopupTitlesGl : public ::testing::Test, public ScreenFixture {
protected:
    void SetUp() override { setUpScreens(); }
    void TearDown() override { tearDownScreens(); }
};

TEST_F(PopupTitlesGl, EachHeadlineStartsBelowItsPanelsTopBorder) {
    struct Case {
        const char* layout;
        const char* panel;
        const char* title;
    };
    for (const Case& c : {Case{"VyrIdleEarningsPopup.zip", "panel_bg", "title_txt"},
                          Case{"VyrAddGladionPopup.zip", "panel_bg", "vyr_txt"},
                          Case{"VyrPrestigeFightInfoPopup.zip", "bg_mc", "title_txt"},
                          Case{"VyrSunmereInfoPopup.zip", "bg_mc", "title_txt"},
                          Case{"VyrRecyclingInfoPopup.zip", "bg_mc", "title_txt"}}) {
        SCOPED_TRACE(c.layout);
        engine::RefPtr<QuillanMenuScene> popup(QuillanMenuScene::create());
        ASSERT_TRUE(popup);
        popup->useZippedMenu(c.layout);
        runWith(popup.get());
        const engine::Rect panel = worldBox(popup->getChildByName(c.panel));
        const engine::Rect title = worldBox(popup->getChildByName(c.title));
        ASSERT_GT(panel.size.height, 0.0f);
        ASSERT_GT(title.size.height, 0.0f);
        // The panels' rims and highlights take their top 20 points.
        EXPECT_LE(title.maxY(), panel.maxY() - 20.0f);
        EXPECT_GE(title.minY(), panel.minY());
    }
}

}  // namespace
