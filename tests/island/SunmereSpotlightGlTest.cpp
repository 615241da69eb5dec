// The prestige tutorial on the page before the island: the choice it points at is drawn under
// its lit hole, clear of its speaker and bubble.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Director.h"
#include "engine/ui/ImageButton.h"
#include "island/VyrSunmerePage.h"
#include "screens/progression/VyrTutorial.h"
#include "tests/island/IslandTestSupport.h"
#include "tests/screens/progression/SpotlightChecks.h"

namespace {

class SunmereSpotlightGl : public IslandPageFixture {
protected:
    void SetUp() override {
        IslandPageFixture::SetUp();
        VyrTutorial::setEventSinkForTesting([](const std::string&, const std::map<std::string, std::string>&) {});
    }
    void TearDown() override {
        VyrTutorial::setEventSinkForTesting(nullptr);
        IslandPageFixture::TearDown();
    }
    static void playTo(VyrSunmerePage* page, const std::string& label) {
        for (int i = 0; i < 300 && page->currentFrameLabel() != label; ++i) steps(1);
    }
    // The page taken to its choice and LATER pressed, as a player new to it does.
    static VyrTutorial* openTutorial(VyrSunmerePage* page) {
        playTo(page, "intro_stop");
        page->onMenuItemPressed(page->getButtonByName("next_btn"));
        playTo(page, "new_gift_stop");
        if (page->currentFrameLabel() != "new_gift_stop") return nullptr;
        page->onMenuItemPressed(page->getButtonByName("next2_btn"));
        VyrTutorial* tutorial = nullptr;
        for (const auto& child : page->parent()->children()) {
            if (auto* found = dynamic_cast<VyrTutorial*>(child.get())) tutorial = found;
        }
        return tutorial;
    }
    // The page after a prestige, as the final fight opens it.
    static VyrSunmerePage* prestigePage() {
        VyrSunmerePage::IS_PRESTIGE = true;
        engine::Director::shared().runScene(VyrSunmerePage::scene());
        steps(3);
        return running<VyrSunmerePage>();
    }
};

TEST_F(SunmereSpotlightGl, LaterOpensThePrestigeTutorialOverTheChoiceItLightsDrawn) {
    VyrSunmerePage* page = prestigePage();
    ASSERT_NE(page, nullptr);
    VyrTutorial* tutorial = openTutorial(page);
    ASSERT_NE(tutorial, nullptr);
    engine::RefPtr<VyrTutorial> keep(tutorial);
    steps(2);
    tutorial->gotoNextState();
    steps(2);
    tutorial->gotoNextState();
    steps(30);
    EXPECT_EQ(tutorial->getStep(), 2);
    EXPECT_EQ(tutorial->getShownMessage(), "LETS GO THERE NOW!");
    ASSERT_NE(tutorial->getFocusTarget(), nullptr);
    EXPECT_EQ(tutorial->getFocusTarget()->name(), "healSunmere_btn");
    EXPECT_EQ(spotlight::fault(tutorial), "");
    // The other choices stay on the page under the dimming.
    for (const char* name : {"upgradeSkills_btn", "next2_btn"}) {
        EXPECT_TRUE(spotlight::shows(page->getButtonByName(name))) << name;
    }
}

// While it speaks of the Folium the run brought, the speech stands clear of the page's summary,
// its choices and LATER, so that the player reads them beside it.
TEST_F(SunmereSpotlightGl, ThePrestigeTutorialsSpeechLeavesTheSummaryAndTheChoicesInSight) {
    VyrSunmerePage* page = prestigePage();
    ASSERT_NE(page, nullptr);
    engine::RefPtr<VyrTutorial> tutorial(openTutorial(page));
    ASSERT_NE(tutorial.get(), nullptr);
    for (int step = 0; step < 3; ++step) {
        steps(30);
        ASSERT_EQ(tutorial->getStep(), step);
        const engine::Rect speech = tutorial->getSpeechBoxInWorld();
        ASSERT_GT(speech.size.width, 0.0f);
        for (const char* name : {"panel_bg", "boss_bonus_txt", "murkhul_bonus_txt", "next2_btn"}) {
            engine::Node* node = page->getChildByName(name);
            ASSERT_NE(node, nullptr) << name;
            EXPECT_FALSE(speech.intersectsRect(worldBox(node))) << "step " << step << ": the speech over " << name;
        }
        tutorial->gotoNextState();
    }
}

}  // namespace
