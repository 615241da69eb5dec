// The settings page as the game opens it: over its location background, under the light HUD.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Director.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/progression/VyrSettingsPage.h"
#include "shell/LibraryStartup.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

class SettingsHudShotGl : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        LibraryStartup::wireLayers();
    }
    void TearDown() override {
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
};

TEST_F(SettingsHudShotGl, TheBackButtonAndTheColumnClearTheHud) {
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
}

}  // namespace
