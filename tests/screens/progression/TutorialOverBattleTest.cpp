// A tutorial laid over the real battle, as the battle opens one: the whole battle page with its
// host scene, HUD and location, drawn headless from the built package, with the overlay handed to
// the battle's popup display. The pixels show whether the hole's dimming reaches the screen.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "actors/locations/AbstractAnimatedScene.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrEngineScene.h"
#include "battle/VyrHud.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "screens/progression/VyrTutorial.h"
#include "shell/LibraryStartup.h"
#include "tests/battle/BattleScreenFixture.h"
#include "tests/screens/progression/SpotlightChecks.h"

namespace {

class TutorialOverBattleGl : public BattleScreenFixture {
protected:
    void SetUp() override {
        BattleScreenFixture::SetUp();
        LibraryStartup::wireLayers();
        VyrTutorial::setEventSinkForTesting([](const std::string&, const std::map<std::string, std::string>&) {});
    }
    void TearDown() override {
        tutorial_.reset();
        VyrTutorial::setEventSinkForTesting(nullptr);
        BattleScreenFixture::TearDown();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::shared().stepFrame();
    }
    engine::Point hudPoint(const std::string& name) const {
        VyrHud* hud = PlanetEngine::INSTANCE ? PlanetEngine::INSTANCE->getHud() : nullptr;
        engine::Node* node = hud ? hud->getChildByName(name) : nullptr;
        return node && node->parent() ? node->parent()->nodeToWorld(node->position()) : engine::Point(-1, -1);
    }

    engine::RefPtr<VyrTutorial> tutorial_;
};

// The portrait tutorial lights the first hero's portrait and dims the rest of the screen: the
// HUD's bars and buttons outside the hole, the neighbouring portrait too, lose about two fifths
// of their light; the portrait keeps nearly all of it.
TEST_F(TutorialOverBattleGl, TheHoleDimsTheBattleAndTheHudAroundTheFocusedPortrait) {
    user()->setPrivacyPopupTriggered();  // a returning player who answered the privacy popup
    ASSERT_TRUE(startBattle(240));
    // The battle's own look under popups (blurred and greyed) is not the reference: the overlay
    // keeps the battle sharp, so the frame before it is drawn sharp too.
    ASSERT_NE(VyrEngineScene::INSTANCE, nullptr);
    VyrEngineScene::INSTANCE->setSkipBlurCount(1);
    frames(1);
    const engine::Point portrait = hudPoint("gladion1_btn");
    // Static parts of the HUD away from the portrait: the settings button, the island tab, a ring,
    // and the next portrait, which stands a button's width beside the hole.
    const std::vector<engine::Point> far = {hudPoint("settings_btn"), hudPoint("island_btn"), hudPoint("ring5_btn"),
                                            hudPoint("gladion2_btn")};
    ASSERT_GT(portrait.x, 0.0f);
    const int portraitBefore = brightness(portrait);
    std::vector<int> before;
    for (const engine::Point& p : far) before.push_back(brightness(p));

    VyrTutorial::TYPE = 150;
    tutorial_ = VyrTutorial::create();
    ASSERT_NE(tutorial_.get(), nullptr);
    PlanetEngine::INSTANCE->pleaseDisplayPopup(tutorial_.get());
    frames(60);
    screenshot("tutorial_over_battle.png");
    ASSERT_EQ(tutorial_->parent(), PlanetEngine::INSTANCE->getOverlayNode()) << "the battle's overlay holds it";
    ASSERT_TRUE(tutorial_->getHoleSprite()->isVisible());
    const engine::Point focus = tutorial_->getFocusRoot()->parent()->nodeToWorld(tutorial_->getFocusRoot()->position());
    EXPECT_NEAR(focus.x, portrait.x, 2.0f) << "the hole sits on the portrait";
    EXPECT_NEAR(focus.y, portrait.y, 2.0f);
    for (std::size_t i = 0; i < far.size(); ++i) {
        SCOPED_TRACE(i);
        const int after = brightness(far[i]);
        EXPECT_LT(after, before[i] * 75 / 100) << "dimmed: " << before[i] << " -> " << after;
        EXPECT_GT(after, before[i] * 40 / 100) << "dimmed, not blacked out: " << before[i] << " -> " << after;
    }
    EXPECT_GT(brightness(portrait), portraitBefore * 85 / 100) << "the hole keeps the portrait lit";
}

// Over the battle the automatic-attack step lights the enemy: every picture of it, its head
// included, stays in sight beside the speaker and the bubble.
TEST_F(TutorialOverBattleGl, TheAutomaticAttackStepLightsTheWholeEnemyClearOfItsSpeech) {
    user()->setPrivacyPopupTriggered();
    ASSERT_TRUE(startBattle(240));
    VyrTutorial::TYPE = 102;
    tutorial_ = VyrTutorial::create();
    ASSERT_NE(tutorial_.get(), nullptr);
    PlanetEngine::INSTANCE->pleaseDisplayPopup(tutorial_.get());
    frames(60);
    ASSERT_TRUE(tutorial_->getHoleSprite()->isVisible());
    AbstractAnimatedScene* location = PlanetEngine::INSTANCE->getBackgroundLayer();
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(tutorial_->getFocusTarget(), location->getEnemyContainer()) << "the hole lights the enemy's pictures";
    EXPECT_EQ(spotlight::fault(tutorial_.get()), "");
}

}  // namespace
