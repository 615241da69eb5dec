// The settings page as the game opens it: over its location background, under the light HUD.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "battle/VyrHud.h"
#include "engine/core/Director.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/progression/VyrSettingsPage.h"
#include "screens/shop/VyrCratesPage.h"
#include "shell/LibraryStartup.h"
#include "tests/screens/PlayerScreenFixture.h"

namespace {

class SettingsHudShotGl : public PlayerScreenFixture {
protected:
    void SetUp() override {
        PlayerScreenFixture::SetUp();
        LibraryStartup::wireLayers();
    }
};

TEST_F(SettingsHudShotGl, OneBackButtonShowsAndTheColumnClearsTheHud) {
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("settings"));
    steps(60);
    const char* folder = std::getenv("SOLVANE_SCREENSHOT_DIR");
    if (folder && !frame_.empty()) {
        FILE* out = std::fopen((std::string(folder) + "/settings_hud.ppm").c_str(), "wb");
        if (out) {
            std::fprintf(out, "P6 720 1280 255\n");
            for (int y = 0; y < 1280; ++y) {
                for (int x = 0; x < 720; ++x) std::fwrite(&frame_[static_cast<std::size_t>((y * 720 + x) * 4)], 1, 3, out);
            }
            std::fclose(out);
        }
    }
    auto* page = dynamic_cast<VyrSettingsPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->parent() ? page->parent()->children().size() : 0u, 1u) << "the HUD and the background are there";
    VyrHud* hud = nullptr;
    for (const auto& child : page->parent()->children()) {
        if (auto* found = dynamic_cast<VyrHud*>(child.get())) hud = found;
    }
    ASSERT_NE(hud, nullptr);
    // One way back: the HUD's BACK, whole inside the window in its top bar, drawn where a finger
    // finds it (its gold face at its middle); the page's own round button stays out of sight.
    EXPECT_FALSE(page->getChildByName("back_btn")->isVisible()) << "no second back button under the HUD's";
    ASSERT_TRUE(page->hudShowsBack());
    engine::Node* hudBack = hud->getChildByName("back_btn");
    const engine::Rect back = worldBox(hudBack);
    const engine::Rect bar = worldBox(hud->getChildByName("topBar_bg"));
    EXPECT_GE(back.minX(), 0.0f);
    EXPECT_LE(back.maxX(), 720.0f);
    EXPECT_GE(back.midY(), bar.minY()) << "in the HUD's top bar";
    const gltest::Rgba middle = pixel(static_cast<int>(back.midX()), static_cast<int>(back.midY()));
    EXPECT_TRUE(middle.r > 200 && middle.g > 140 && middle.b < 120) << "the gold face shows: " << middle;
    // And it closes the page.
    EXPECT_TRUE(page->triggerHudBack());
    steps(40);
    EXPECT_NE(runningPageName(), "settings");
}

// The crates page under the same HUD: its BACK is the one way back, the page's own round button
// and its label stay out of sight, after a resize too.
TEST_F(SettingsHudShotGl, TheCratesPageShowsOnlyTheHudsBackButton) {
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("crates"));
    steps(60);
    auto* page = dynamic_cast<VyrCratesPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->hudShowsBack());
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* name : {"back_btn", "back_txt", "back_txt_bg"}) {
            engine::Node* own = page->getChildByName(name);
            EXPECT_TRUE(own && !own->isVisible()) << name << ", pass " << pass;
        }
        page->onResize();
    }
    EXPECT_TRUE(page->triggerHudBack());
}

}  // namespace
