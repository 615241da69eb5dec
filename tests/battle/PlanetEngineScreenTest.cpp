#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "actors/enemies/EnemyKinds.h"
#include "actors/heroes/CharacterKinds.h"
#include "actors/locations/LocationKinds.h"
#include "actors/powers/PowerAttackKinds.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrEnemyProgress.h"
#include "battle/VyrHud.h"
#include "battle/VyrLevelProgress.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "foundation/BigNumber.h"
#include "foundation/DebugManager.h"
#include "scenes/kit/ParticleSystem.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/battle/BattleScreenFixture.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// The whole battle drawn on the offscreen driver from the built package, as a returning player
// with one hero sees it; the frame is kept as a screenshot under the build folder.
class PlanetEngineScreenGl : public BattleScreenFixture {};

TEST_F(PlanetEngineScreenGl, AReturningPlayersBattleShowsTheFieldTheEnemyAndTheHud) {
    ASSERT_TRUE(startBattle(240));
    PlanetEngine* page = PlanetEngine::INSTANCE;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getFForward(), nullptr) << "the intro has played out";
    EXPECT_NE(page->getEnemy(), nullptr);
    EXPECT_NE(page->getHud(), nullptr);
    ASSERT_FALSE(frame_.empty());
    screenshot("battle_returning_player.png");
    EXPECT_GT(colourCount(), 12u) << "a drawn field, not a blank or blacked-out frame";
}

// The HUD's own shake moves its parent around the origin; the holders that centre it in the
// window must not be that parent, or the first shake drops their offset and the HUD jumps away.
TEST_F(PlanetEngineScreenGl, TheHudShakesAroundItsLayoutPlaceAndSettlesBackOnIt) {
    ASSERT_TRUE(startBattle(120));
    auto* hud = dynamic_cast<VyrHud*>(PlanetEngine::INSTANCE->getHud());
    ASSERT_NE(hud, nullptr);
    const engine::Point rest = hud->position();
    const engine::Point before = hud->nodeToWorld(engine::Point(0, 0));
    EXPECT_NEAR(before.x, rest.x, 0.01f);
    EXPECT_NEAR(before.y, rest.y, 0.01f);
    hud->doShake(1.0f);
    float furthest = 0.0f;
    for (int i = 0; i < 180; ++i) {
        engine::Director::shared().stepFrame();
        const engine::Point now = hud->nodeToWorld(engine::Point(0, 0));
        furthest = std::max(furthest, std::max(std::abs(now.x - rest.x), std::abs(now.y - rest.y)));
    }
    EXPECT_GT(furthest, 0.1f) << "the shake ran";
    EXPECT_LT(furthest, 4.0f) << "a shake of strength 1 moves the HUD by a few points at most";
    const engine::Point after = hud->nodeToWorld(engine::Point(0, 0));
    EXPECT_NEAR(after.x, rest.x, 0.01f);
    EXPECT_NEAR(after.y, rest.y, 0.01f);
}

// An upgrade bought through a portrait bursts the packaged "particle_buy" effect over the button,
// drawn with its own spark picture; the burst is short and removes itself.
TEST_F(PlanetEngineScreenGl, AnUpgradeBurstsTheBuyEffectOverItsButtonAndTheBurstEnds) {
    ASSERT_TRUE(startBattle(120));
    PlanetEngine* page = PlanetEngine::INSTANCE;
    VyrHud* hud = page->getHud();
    ASSERT_NE(hud, nullptr);
    user()->addToTotalCredits(BigNumber::create("1000000"), "test");
    engine::Node* button = hud->getChildByName("gladion1_btn");
    ASSERT_NE(button, nullptr);
    const auto burst = [hud]() -> ParticleSystem* {
        for (const auto& child : hud->children()) {
            if (auto* particles = dynamic_cast<ParticleSystem*>(child.get())) return particles;
        }
        return nullptr;
    };
    ASSERT_EQ(burst(), nullptr);
    page->onGladionUpgradeButtonPressed(GladionNS::TAVO, button, true);
    engine::RefPtr<ParticleSystem> particles(burst());
    ASSERT_NE(particles.get(), nullptr) << "the effect is in the package";
    ASSERT_NE(particles->texture(), nullptr);
    EXPECT_EQ(particles->texture()->pixelWidth(), 32) << "its own spark, not a stand-in";
    const engine::Point at = particles->parent()->nodeToWorld(particles->position());
    const engine::Point centre = button->parent()->nodeToWorld(button->position());
    EXPECT_NEAR(at.x, centre.x, 1.0f);
    EXPECT_NEAR(at.y, centre.y, 1.0f);
    engine::Director::shared().stepFrame();
    engine::Director::shared().stepFrame();
    EXPECT_GT(particles->particleCount(), 5u) << "the burst is out at once";
    for (int i = 0; i < 120 && particles->parent(); ++i) engine::Director::shared().stepFrame();
    EXPECT_EQ(particles->parent(), nullptr) << "the finished burst has left the HUD";
}

}  // namespace
