/*
 * Drives the battle page without a window and checks its rules: tap damage, payment for kills, the
 * boss timer, prizes, the super attack, crates, hero targets and area changes. The fixture resets
 * the battle's statics and the director, builds the page with its four layers and can put an enemy
 * straight onto the field. Many tests then set combat state by hand and call single steps of the
 * page. Others run whole frames, updating the page first and then ticking the scheduler where
 * clips play on the engine's clock. The last tests play through a loop that taps until a condition
 * holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/enemies/EnemyKinds.h"
#include "actors/heroes/CharacterKinds.h"
#include "actors/locations/LocationKinds.h"
#include "battle/CrateParticle.h"
#include "battle/PlanetEngine.h"
#include "battle/TargetObject.h"
#include "battle/VyrComboMenu.h"
#include "battle/VyrMegaBossTaunt.h"
#include "battle/VyrHud.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessView.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "foundation/DebugManager.h"
#include "foundation/KFrequencyMachine.h"
#include "platform/VyrCloudSaveManager.h"
#include "scenes/pages/PageRegistry.h"
#include "state/VyrAbilityManager.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// The battle page with its combat state open to the tests.
class CombatPage : public PlanetEngine {
public:
    using PlanetEngine::areaAnnouncement_;
    using PlanetEngine::areaAnnouncementShown_;
    using PlanetEngine::bossFailed_;
    using PlanetEngine::bossButtonRecorded_;
    using PlanetEngine::bossRequested_;
    using PlanetEngine::crates_;
    using PlanetEngine::dealTapDamage;
    using PlanetEngine::framesUntilBossWins_;
    using PlanetEngine::gladionTargets_;
    using PlanetEngine::rewardGiven_;
    using PlanetEngine::shakeStrength_;
    using PlanetEngine::solvaneAttacksLeft_;
    using PlanetEngine::solvaneClip_;
    using PlanetEngine::solvaneCountdown_;
    using PlanetEngine::solvaneTargets_;
    using PlanetEngine::solvaneLastAttack_;
    using PlanetEngine::solvaneTargetsLeft_;
    using PlanetEngine::touchBuffer_;
};

constexpr int kJunk = 101;      // Can
constexpr int kMiniBoss = 104;  // Car
constexpr int kBoss = 304;      // Grabbard

// Holds the page, its scene and its layers for one test. SetUp and TearDown both reset the
// statics, because those outlive the page and would carry one test's battle into the next.
class PlanetEngineCombatTest : public PlayerStateFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        PlanetEngine::resetStaticsForTesting();
        VyrHud::resetStaticsForTesting();
        VyrCloudSaveManager::MASTER_CLOUD_ID.clear();
        debugWas_ = DebugManager::DEBUG_ENABLED;
        DebugManager::DEBUG_ENABLED = false;
        auto& director = engine::Director::shared();
        director.reset();
        director.setGLView(engine::HeadlessView::create(720, 1140));
        // A fixed step of a sixtieth of a second keeps the director's time independent of the
        // machine's speed; TearDown sets it back to 0.
        director.setFixedDelta(1.0f / 60.0f);
        EnemyKinds::registerAll();
        CharacterKinds::registerAll();
        LocationKinds::registerAll();
        PlanetEngine::Peers peers;
        // Instead of opening a real prize popup, the battle gets an empty menu and the reward is
        // kept in prizes_, where tests read it. The function captures the fixture, so TearDown
        // must unset the peers before the fixture goes.
        peers.createBattlePrizePopup = [this](const CrateReward& reward) {
            prizes_.push_back(reward);
            return static_cast<engine::Node*>(QuillanMenuScene::create());
        };
        PlanetEngine::setPeers(peers);
        setHeroLevel(1, 10);
    }
    void TearDown() override {
        page_.reset();
        PlanetEngine::setPeers({});
        PlanetEngine::resetStaticsForTesting();
        auto& director = engine::Director::shared();
        director.reset();
        director.setFixedDelta(0.0f);
        director.setGLView(nullptr);
        DebugManager::DEBUG_ENABLED = debugWas_;
        // Tests switch these flags on and may leave early on a failed ASSERT, so they are switched
        // off here whatever happened.
        DebugManager::DEBUG_NO_DPS = false;
        DebugManager::DEBUG_NO_TUTORIAL = false;
        engine::AutoreleasePool::shared().drain();
        PlayerStateFixture::TearDown();
    }

    // Builds a page ready for play. The four layers are handed over before init(). The page comes
    // from new, so adopt() takes over that first reference instead of adding another. The returned
    // raw pointer is good as long as page_ holds the page, so a test need not keep it.
    CombatPage* makePage() {
        for (auto& layer : layers_) layer = engine::Node::create();
        auto* page = new CombatPage();
        page->setBackgroundNode(layers_[0].get());
        page->setHudNode(layers_[1].get());
        page->setForegroundNode(layers_[2].get());
        page->setOverlayNode(layers_[3].get());
        EXPECT_TRUE(page->init());
        page_ = engine::RefPtr<CombatPage>::adopt(page);
        host_ = engine::Scene::create();
        // Children are added from back to front: the background lies under the page; the HUD,
        // foreground and overlay lie above it.
        host_->addChild(layers_[0].get());
        host_->addChild(page);
        for (int i = 1; i < 4; ++i) host_->addChild(layers_[i].get());
        // The page's opening block lifts on its first frame; the tests start past it.
        while (page->getClickblockCount() > 0) page->decreaseClickblock();
        return page;
    }

    // An idle enemy of the kind on the page's field.
    AbstractEnemy* putEnemy(int kind) {
        // Skips the arrival: the enemy is handed to the page and then made idle, so it can be hit
        // at once. A second call puts a new enemy in the place of the last, as the damage table
        // does for each row. Callers must check for null, which comes back when the manager makes
        // no enemy of that kind.
        AbstractEnemy* enemy = VyrEnemyManager::sharedManager()->createByType(kind);
        EXPECT_NE(enemy, nullptr) << kind;
        if (!enemy) return nullptr;
        page_->setEnemy(enemy);
        enemy->setState(EnemyStateNS::IDLE);
        return enemy;
    }
    double currentDamage() { return stats()->getValueForStat(StatTypeNS::CURRENT_DAMAGE)->getApproximateValue(); }
    double credits() { return user()->getTotalCredits()->getApproximateValue(); }

    engine::RefPtr<CombatPage> page_;
    engine::RefPtr<engine::Scene> host_;
    engine::RefPtr<engine::Node> layers_[4];
    std::vector<CrateReward> prizes_;
    bool debugWas_ = false;
};

// The damage is checked as a share of the full tap damage, so the table needs no absolute numbers:
// junk takes all of it, a mini-boss two thirds and a boss one third, whatever the hero level or
// tap power.
TEST_F(PlanetEngineCombatTest, TapDamageFollowsTheHeroesThePowerAndTheEnemyRank) {
    const struct {
        int heroLevel;
        bool tapPower;
        int kind;
        double share;
    } cases[] = {
        {10, false, kJunk, 1.0},          {10, false, kMiniBoss, 2.0 / 3.0}, {10, false, kBoss, 1.0 / 3.0},
        {40, false, kJunk, 1.0},          {40, false, kBoss, 1.0 / 3.0},     {40, true, kJunk, 1.0},
        {40, true, kMiniBoss, 2.0 / 3.0}, {40, true, kBoss, 1.0 / 3.0},
    };
    makePage();
    for (const auto& c : cases) {
        setHeroLevel(1, c.heroLevel);
        VyrAbilityManager::sharedManager()->setAbilityActive(104, c.tapPower);
        AbstractEnemy* enemy = putEnemy(c.kind);
        ASSERT_NE(enemy, nullptr);
        // Read after the level and the power are set, so the full value already contains both and
        // the ratio shows just the effect of the enemy's rank.
        const double full = VyrBalancingManager::sharedManager()->getActiveTapDamage()->getApproximateValue();
        page_->dealTapDamage(engine::Point(360.0f, 600.0f));
        EXPECT_NEAR(currentDamage() / full, c.share, 1e-5) << c.heroLevel << " " << c.tapPower << " " << c.kind;
    }
    // The ability manager is shared and the last row leaves the power on, so it is switched off
    // again.
    VyrAbilityManager::sharedManager()->setAbilityActive(104, false);
}

TEST_F(PlanetEngineCombatTest, TenTapsInOneFrameEachStrikeAndLaterOnesWaitForNothing) {
    setStage(60);
    // The enemy must outlive ten taps, or its lost health would no longer show their full number;
    // hence the lowest hero level against a late stage.
    setHeroLevel(1, 1);
    makePage();
    AbstractEnemy* enemy = putEnemy(kJunk);
    ASSERT_NE(enemy, nullptr);
    const double before = enemy->getRemainingHealth()->getApproximateValue();
    const double tap = VyrBalancingManager::sharedManager()->getActiveTapDamage()->getApproximateValue();
    // The hit area's position is relative to its parent, so the parent converts it to the world
    // point a touch would have.
    const engine::Point point = enemy->getHitArea() && enemy->getHitArea()->parent()
                                    ? enemy->getHitArea()->parent()->nodeToWorld(enemy->getHitArea()->position())
                                    : engine::Point(360.0f, 600.0f);
    // Without these two conditions a tap would be refused or miss, and the count below would say
    // nothing about the limit per frame.
    ASSERT_TRUE(page_->getCanTriggerAbility(true));
    ASSERT_TRUE(enemy->hitTest(point));
    // Of the twelve points ten strike and two are dropped. They are not kept for the next frame:
    // the second doUseTouches() finds an empty buffer, and the damage stays at ten taps.
    page_->touchBuffer_.assign(12, point);
    page_->doUseTouches();
    const double dealt = before - enemy->getRemainingHealth()->getApproximateValue();
    EXPECT_NEAR(dealt / tap, 10.0, 1e-3) << "ten points reach one frame";
    EXPECT_TRUE(page_->touchBuffer_.empty());
    page_->doUseTouches();
    EXPECT_NEAR((before - enemy->getRemainingHealth()->getApproximateValue()) / tap, 10.0, 1e-3);
}

TEST_F(PlanetEngineCombatTest, AKillIsPaidOnceHoweverManyHitsLandOnItsLastFrame) {
    makePage();
    AbstractEnemy* enemy = putEnemy(kJunk);
    ASSERT_NE(enemy, nullptr);
    const double reward = enemy->getReward()->getApproximateValue();
    const double start = credits();
    // The first call pays and sets the reward mark; while that mark is set, further calls pay
    // nothing. Three calls therefore raise the credits by one reward, not three.
    page_->doRewardNow();
    page_->doRewardNow();
    page_->doRewardNow();
    EXPECT_NEAR(credits() - start, reward, 1e-6);
    EXPECT_TRUE(page_->getRewardGiven());
}

TEST_F(PlanetEngineCombatTest, TheBossButtonAndForfeitLeaveTheNextKillItsReward) {
    setStage(5);
    makePage();
    putEnemy(kJunk);
    // The mark is set by hand, as if the junk enemy had already been paid. Left standing, it would
    // cost the boss its reward, so pressing the button has to clear it.
    page_->setRewardGiven(true);
    page_->doBossBtnPressed();
    EXPECT_TRUE(page_->bossRequested_);
    EXPECT_EQ(page_->getEnemy(), nullptr) << "the junk enemy leaves unpaid";
    EXPECT_FALSE(page_->getRewardGiven()) << "the junk enemy's mark does not carry over to the boss";
    EXPECT_NE(page_->getTransitionClip(), nullptr) << "the boss announcement plays";

    page_->doBossBtnPressed();
    EXPECT_TRUE(page_->bossRequested_) << "a second press during the announcement changes nothing";

    putEnemy(kBoss);
    // A forfeit needs time left on the boss timer: the next test shows that it is ignored with one
    // frame to go. 600 is well clear of that.
    page_->framesUntilBossWins_ = 600;
    page_->doForfeit();
    EXPECT_EQ(page_->getEnemy(), nullptr) << "the boss leaves at once";
    EXPECT_FALSE(page_->getRewardGiven());
    EXPECT_FALSE(page_->bossRequested_);
}

TEST_F(PlanetEngineCombatTest, ABossNotBeatenIn1800FramesDiesUnpaid) {
    setStage(5);
    makePage();
    AbstractEnemy* boss = putEnemy(kBoss);
    ASSERT_NE(boss, nullptr);
    page_->framesUntilBossWins_ = page_->getFramesToBeatBoss();
    EXPECT_EQ(page_->getFramesToBeatBoss(), 1800);
    // The loop makes 1799 calls, one short of the limit, so the boss still stands with one frame
    // left. The single call further down is number 1800 and ends the fight.
    for (int frame = 1; frame < 1800; ++frame) page_->updateBossBar();
    EXPECT_NE(boss->getState(), EnemyStateNS::DEAD);
    EXPECT_FALSE(page_->bossFailed_);
    page_->doForfeit();
    EXPECT_NE(page_->getEnemy(), nullptr) << "a forfeit with one frame left is ignored";
    page_->updateBossBar();
    EXPECT_EQ(boss->getState(), EnemyStateNS::DEAD);
    EXPECT_TRUE(page_->bossFailed_);
    // The mark that stops a second payment is used here to stop the first: it is set although
    // nothing was paid, so the boss's death brings no prize.
    EXPECT_TRUE(page_->getRewardGiven()) << "no prize will be paid";
    EXPECT_FALSE(page_->bossRequested_);
}

TEST_F(PlanetEngineCombatTest, TheBossPrizeTableGivesItsOddsOverAFixedSeed) {
    BigNumber* credits = BigNumber::create();
    credits->setValue(1000.0);
    const auto table = PlanetEngine::buildBossPrizeTable(10, false, credits);
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[0].first, "planetoids:2.0K") << "twice the boss credits";
    EXPECT_EQ(table[1].first, "diamonds:10");
    EXPECT_EQ(table[2].first, "prestige:5") << "round(0.15 x 10^1.03 x 3)";
    EXPECT_EQ(table[3].first, "shards:1");
    EXPECT_EQ(table[4].first, "crate:steel");
    EXPECT_EQ(table[5].first, "crate:boss");
    // The value before rounding is 0.15 x 10^1.03, about 1.61. Times 3 it is 4.82, which rounds to
    // 5; times 5 it is 8.04, which rounds to 8.
    EXPECT_EQ(PlanetEngine::buildBossPrizeTable(10, true, credits)[2].first, "prestige:8") << "x 5 on the mega stage";

    KFrequencyMachine machine;
    int total = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Each weight goes in under its row number, so an index drawn from the machine is also the
        // row in the table. The weights add up to 100, so each can be read as a percentage.
        machine.setFrequencyValue(static_cast<int>(i), table[i].second);
        total += table[i].second;
    }
    EXPECT_EQ(total, 100);
    std::srand(1234);
    std::map<int, int> counts;
    constexpr int draws = 200000;
    for (int i = 0; i < draws; ++i) ++counts[machine.getRandomIndex()];
    for (std::size_t i = 0; i < table.size(); ++i) {
        // With 200000 draws the standard deviation of a share is at most about 0.0011, so 0.005
        // leaves more than four deviations of room and still catches a wrong weight of one
        // percent.
        EXPECT_NEAR(static_cast<double>(counts[static_cast<int>(i)]) / draws, table[i].second / 100.0, 0.005) << i;
    }
}

TEST_F(PlanetEngineCombatTest, TheFirstBossOfAFreshGamePaysFiveDiamonds) {
    setStage(5);
    makePage();
    putEnemy(kBoss);
    const std::int64_t diamonds = user()->getTotalDiamonds();
    // The reward does two things at once: it hands the prize to the popup maker and adds the
    // diamonds to the player. The balance is already up by 5 while the popup is still open.
    page_->doReward();
    ASSERT_EQ(prizes_.size(), 1u);
    EXPECT_EQ(prizes_[0].diamonds, 5);
    EXPECT_EQ(user()->getTotalDiamonds(), diamonds + 5);
}

TEST_F(PlanetEngineCombatTest, SuperAttackBlowsTakeTheirShareOfTheBossHealth) {
    BigNumber* health = BigNumber::create();
    health->setValue(4800.0);
    const struct {
        int targetsLeft;
        float bonus;
        double damage;
    } cases[] = {{4, 1.0f, 400.0}, {2, 1.0f, 400.0}, {1, 1.0f, 200.0}, {0, 1.0f, 200.0}, {4, 0.0f, 200.0}, {0, 0.0f, 100.0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(PlanetEngine::solvaneDamageFor(health, c.targetsLeft, c.bonus)->getApproximateValue(), c.damage, c.damage * 1e-6)
            << c.targetsLeft << " " << c.bonus;
    }
}

TEST_F(PlanetEngineCombatTest, FiveSuperAttackTargetsBringHeavyBlowsThenALastCombo) {
    setStage(10);
    makePage();
    AbstractEnemy* boss = putEnemy(kBoss);
    ASSERT_NE(boss, nullptr);
    page_->triggerSolvane();
    EXPECT_EQ(page_->solvaneTargetsLeft_, 5);
    // Starting at -1, which no attack may equal, the first blow is checked like the rest.
    int blows = 0, last = -1;
    // Each target: the tap sets the attacks, then the attacks follow one by one.
    for (int target = 1; target <= 5; ++target) {
        // Set by hand in place of a tap: one attack for each of the first four targets and three
        // for the last, so 4 x 1 + 3 = 7 blows.
        page_->solvaneAttacksLeft_ = page_->solvaneTargetsLeft_ > 1 ? 1 : 3;
        while (page_->solvaneAttacksLeft_ >= 1) {
            // Each call takes one off the attacks left, which ends the inner loop. The calls also
            // bring the number of targets left down from 5, and the line that sets the attacks
            // depends on that.
            page_->pickRandomSolvaneAttack(false);
            EXPECT_NE(page_->solvaneLastAttack_, last) << "no attack twice in a row";
            last = page_->solvaneLastAttack_;
            ++blows;
        }
    }
    EXPECT_EQ(blows, 7) << "four heavy blows, then attack, attack, heavy";
    EXPECT_LE(page_->solvaneTargetsLeft_, 0);
}

TEST_F(PlanetEngineCombatTest, EveryHeroHasFiveTargetPlacesOnTheGrid) {
    makePage();
    for (int hero = 1; hero <= 5; ++hero) {
        const auto points = page_->generateTargetPositions(static_cast<GladionNS::Gladion>(hero));
        ASSERT_EQ(points.size(), 5u) << hero;
        for (const auto& p : points) {
            // Twice x must be a whole number, so x lies on a grid of half steps between -1 and 1.
            // For a negative x, fmod gives -0.0, which still equals 0.0.
            EXPECT_EQ(std::fmod(p.x * 2.0f, 1.0f), 0.0f);
            EXPECT_LE(std::fabs(p.x), 1.0f);
            EXPECT_LE(std::fabs(p.y), 1.0f);
        }
    }
}

TEST_F(PlanetEngineCombatTest, AShakeDiesOutInAFixedNumberOfUpdates) {
    makePage();
    const struct {
        float strength;
        int updates;
    } cases[] = {{3.0f, 17}, {1.0f, 10}, {5.0f, 20}};
    for (const auto& c : cases) {
        page_->doScreenShake(c.strength);
        int frames = 0;
        while (page_->shakeStrength_ > 0.0f && frames < 200) {
            page_->updateScreenShake();
            ++frames;
        }
        // The table holds half the number of calls: strength 3 ends after 17 x 2 = 34 and strength
        // 5 after 40. The length does not grow in step with the strength, as strength 1 already
        // lasts 20 calls.
        EXPECT_EQ(frames, c.updates * 2) << c.strength;
    }
    page_->doScreenShake(3.0f);
    // A zero strength replaces the running shake instead of being ignored as the weaker one. It
    // has two calls to take effect.
    page_->doScreenShake(0.0f);
    page_->updateScreenShake();
    page_->updateScreenShake();
    EXPECT_EQ(page_->shakeStrength_, 0.0f) << "a zero shake stops a running one";
}

TEST_F(PlanetEngineCombatTest, SmallFormulasOfTheBattle) {
    EXPECT_NEAR(PlanetEngine::upgradePitchForLevel(12), 0.88f, 1e-5f);
    EXPECT_NEAR(PlanetEngine::upgradePitchForLevel(98), 1.98f, 1e-5f);
    EXPECT_FLOAT_EQ(PlanetEngine::upgradePitchForLevel(99), 2.0f);
    EXPECT_EQ(PlanetEngine::whiteoutOpacityAt(0), 255);
    // The opacity follows the fourth power of the share of 240 frames still to go. At frame 60
    // that is 0.75^4 = 0.316, times 255 gives 80.7, and the cast cuts it to 80.
    EXPECT_EQ(PlanetEngine::whiteoutOpacityAt(60), static_cast<std::uint8_t>(255.0f * std::pow(0.75f, 4.0f)));
    EXPECT_EQ(PlanetEngine::whiteoutOpacityAt(240), 0);
    // Variants of a boss share one icon: a trailing digit, "Face" or "Side" is dropped from the
    // name before the file name is built, while a plain name passes unchanged.
    EXPECT_EQ(PlanetEngine::bossIconFor("Fallox2"), "icon_boss_Fallox.png");
    EXPECT_EQ(PlanetEngine::bossIconFor("FalloxFace"), "icon_boss_Fallox.png");
    EXPECT_EQ(PlanetEngine::bossIconFor("FutureFlierSide"), "icon_boss_FutureFlier.png");
    EXPECT_EQ(PlanetEngine::bossIconFor("Grabbard"), "icon_boss_Grabbard.png");
}


// The attackers depend on the beat and on which heroes are shown. Alone, TAVO attacks on beats 0,
// 2 and 6; once BRANT is there too, BRANT takes beat 0 and TAVO moves to beats 1 and 5.
TEST_F(PlanetEngineCombatTest, TheBeatTableNamesWhoAttacks) {
    using G = GladionNS::Gladion;
    const std::vector<G> one{GladionNS::TAVO};
    const std::vector<G> two{GladionNS::TAVO, GladionNS::BRANT};
    const std::vector<G> five{GladionNS::TAVO, GladionNS::BRANT, GladionNS::NESSA, GladionNS::IRU, GladionNS::PEMO};
    const struct {
        const std::vector<G>* shown;
        int beat;
        std::vector<G> attackers;
    } cases[] = {
        {&one, 0, {GladionNS::TAVO}},  {&one, 1, {}}, {&one, 2, {GladionNS::TAVO}}, {&one, 3, {}},
        {&one, 6, {GladionNS::TAVO}},  {&one, 7, {}},
        {&two, 0, {GladionNS::BRANT}}, {&two, 1, {GladionNS::TAVO}}, {&two, 3, {}}, {&two, 5, {GladionNS::TAVO}},
        {&five, 0, {GladionNS::BRANT, GladionNS::IRU}},
        {&five, 1, {GladionNS::TAVO, GladionNS::NESSA, GladionNS::IRU}},
        {&five, 2, {GladionNS::BRANT, GladionNS::PEMO}},
        {&five, 7, {GladionNS::NESSA}},
    };
    for (const auto& c : cases) {
        // Whole lists are compared, so the order of the attackers counts as well as who they are.
        // An empty list means that nobody attacks on that beat.
        EXPECT_EQ(PlanetEngine::getBeatAttackers(c.beat, *c.shown), c.attackers) << c.shown->size() << " beat " << c.beat;
    }
}

TEST_F(PlanetEngineCombatTest, ATapOnAFloatingCrateNeverReachesTheEnemy) {
    makePage();
    AbstractEnemy* enemy = putEnemy(kJunk);
    ASSERT_NE(enemy, nullptr);
    CrateParticle* crate = CrateParticle::createWithType(CrateTypeNS::WOODEN);
    ASSERT_NE(crate, nullptr);
    page_->addChild(crate);
    crate->setPosition(300.0f, 500.0f);
    // The crate has to be in both places: as a child it has a parent and a position on the page,
    // and in crates_ the page finds it when it handles a tap.
    page_->crates_.emplace_back(crate);
    const double before = enemy->getRemainingHealth()->getApproximateValue();
    // The tap lies 30 to the right of and 40 above the crate, so 50 away, half the reach of 100.
    page_->touchBuffer_.assign(1, page_->nodeToWorld(engine::Point(330.0f, 540.0f)));
    page_->doUseTouches();
    EXPECT_TRUE(crate->isHit()) << "within 100 of the crate";
    // Compared without a tolerance, because the tap must not touch the health at all.
    EXPECT_EQ(enemy->getRemainingHealth()->getApproximateValue(), before);
    page_->touchBuffer_.assign(1, page_->nodeToWorld(engine::Point(330.0f, 540.0f)));
    page_->doUseTouches();
    EXPECT_EQ(crate->getState(), CrateParticle::STATE_COLLECTED) << "a second tap breaks nothing more";
}

TEST_F(PlanetEngineCombatTest, HeroTargetsHoldTapsBackAndAMissCostsACombo) {
    makePage();
    putEnemy(kJunk);
    ASSERT_NE(page_->getComboMenu(), nullptr);
    // Two combos to start with, so that both changes show: the hit makes it 3 and the miss takes
    // it back to 2.
    page_->getComboMenu()->addCombo();
    page_->getComboMenu()->addCombo();
    TargetObject* tapped = page_->addGladionTargetObject(GladionNS::TAVO, engine::Point(200.0f, 500.0f));
    TargetObject* missed = page_->addGladionTargetObject(GladionNS::BRANT, engine::Point(500.0f, 500.0f));
    ASSERT_NE(tapped, nullptr);
    ASSERT_NE(missed, nullptr);
    EXPECT_FALSE(page_->getCanTriggerAbility(true)) << "taps and powers wait while hero targets are up";
    page_->updateTargetObjects();  // the appear delays run out
    page_->touchBuffer_.assign(1, tapped->parent()->nodeToWorld(tapped->position()));
    page_->doUseTouches();
    EXPECT_TRUE(tapped->isHit());
    EXPECT_EQ(page_->getComboMenu()->getComboCount(), 3) << "a hit adds a combo";
    // Updates go on until both targets have left the list: the tapped one finishes, and the other
    // runs out of time and counts as missed. The limit of 120 ends the loop if one stays.
    for (int i = 0; i < 120 && !page_->gladionTargets_.empty(); ++i) page_->updateTargetObjects();
    EXPECT_TRUE(page_->gladionTargets_.empty()) << "finished targets are cleaned up";
    EXPECT_EQ(page_->getComboMenu()->getComboCount(), 2) << "the missed one took a combo back";
    EXPECT_TRUE(page_->getCanTriggerAbility(true));
}

// The super attack on the mega boss with the packaged clips: five targets; tapped while their
// rings are open, the blows take half the boss's health in all, and a quarter when none is tapped.
TEST_F(PlanetEngineCombatTest, TheSuperAttackTakesHalfTheMegaBossWhenEveryTargetIsTappedAndAQuarterWhenNone) {
    FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
    // The heroes' own damage is held back, so the health lost below comes from the super attack
    // alone.
    DebugManager::DEBUG_NO_DPS = true;
    DebugManager::DEBUG_NO_TUTORIAL = true;
    setStage(10);
    makePage();
    // The host scene runs, so the clips on the engine's clock (the special clips) play.
    host_->onEnter();
    // The area's announcement (and the near-boss taunt after it) is long over when the boss enters.
    page_->hideAreaAnnouncement();
    page_->areaAnnouncementShown_ = true;
    ASSERT_TRUE(page_->getIsMega());
    // Both rounds use the same page with a new boss each, so the second also shows that a finished
    // super attack can be started again.
    for (const bool tapping : {true, false}) {
        AbstractEnemy* boss = putEnemy(VyrEnemyManager::sharedManager()->getBoss());
        ASSERT_NE(boss, nullptr);
        const double full = boss->getMaxHealth()->getApproximateValue();
        page_->triggerSolvane();
        int tapped = 0;
        for (int frame = 0; frame < 3000 && page_->solvaneClip_; ++frame) {
            for (auto& target : page_->solvaneTargets_) {
                // A target is tapped once it is visible, its delay has run out and its ring has
                // closed to below 2, and not after it was hit or missed. At most one tap is queued
                // per frame. The count must come to exactly 5, so a target that took a second tap
                // would fail the test.
                if (tapping && target && target->isVisible() && !target->isHit() && !target->isMissed() &&
                    target->getAppearDelay() == 0 && target->getRingScale() < 2.0f && target->parent()) {
                    page_->touchBuffer_.assign(1, target->parent()->nodeToWorld(target->position()));
                    ++tapped;
                    break;
                }
            }
            // The page moves first and the engine's clock second. Both are needed: the page runs
            // the battle, and the special clips play on the scheduler.
            page_->update(1.0f / 60.0f);
            engine::Director::shared().scheduler().tick(1.0f / 60.0f);
        }
        EXPECT_EQ(tapped, tapping ? 5 : 0);
        EXPECT_EQ(page_->solvaneClip_.get(), nullptr) << "the super attack ran to its end";
        const double taken = full - boss->getRemainingHealth()->getApproximateValue();
        EXPECT_NEAR(taken / full, tapping ? 0.5 : 0.25, 1e-4) << tapping;
        while (page_->getClickblockCount() > 0) page_->decreaseClickblock();
        page_->update(1.0f / 60.0f);
    }
}

// Beating the mega boss moves to the final-villain stage under the villain's announcement, with no
// location transition; back on the battle, that area must begin as any other: its stage list built,
// the prestige button shown and the prestige offered.
TEST_F(PlanetEngineCombatTest, BackFromTheVillainAnnouncementTheFinalVillainAreaBeginsWithItsPrestigeButton) {
    setStage(10);
    makePage();
    page_->update(1.0f / 60.0f);
    ASSERT_TRUE(page_->getIsMega());
    page_->bossButtonRecorded_ = true;
    page_->onEndArea();
    ASSERT_EQ(VyrGameManager::sharedManager()->getStage(), VyrBalancingManager::getMurkhulStage());
    EXPECT_EQ(page_->getTransitionClip(), nullptr) << "the announcement replaces the location transition";
    // The new stage is set, but its enemies are not listed yet; that waits until the area begins
    // after the return.
    EXPECT_EQ(VyrEnemyManager::sharedManager()->getChoreographedEnemyCount(), 0);

    // Returning to the page takes two steps: onEnter() notes the return, and the next update
    // begins the area.
    page_->onEnter();
    page_->update(1.0f / 60.0f);
    EXPECT_EQ(page_->getState(), PlanetEngineStateNS::NORMAL);
    EXPECT_GT(VyrEnemyManager::sharedManager()->getChoreographedEnemyCount(), 0) << "the area's stage list is built";
    ASSERT_NE(page_->getPrestigeButton(), nullptr);
    EXPECT_TRUE(page_->getPrestigeButton()->isVisible());

    // A later return (from any other pushed page) begins no second area.
    const int left = VyrEnemyManager::sharedManager()->getChoreographedEnemyCount();
    page_->onEnter();
    page_->update(1.0f / 60.0f);
    EXPECT_EQ(page_->getState(), PlanetEngineStateNS::NORMAL);
    // Not an exact match, because the update may use up an enemy of the list. A second start of
    // the area would build the list anew.
    EXPECT_LE(VyrEnemyManager::sharedManager()->getChoreographedEnemyCount(), left);
}

// The battle steps the area's announcement itself, one frame a battle frame; the engine's clock
// must not step it a second time.
TEST_F(PlanetEngineCombatTest, TheAreaAnnouncementAdvancesOneFrameEachBattleFrame) {
    FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
    DebugManager::DEBUG_NO_TUTORIAL = true;
    setStage(2);
    makePage();
    host_->onEnter();
    // Any announcement already open is taken away first, so the one measured is shown by the next
    // call.
    page_->hideAreaAnnouncement();
    page_->showAreaAnnouncement();
    ASSERT_TRUE(page_->areaAnnouncement_);
    // The clip must be longer than the ten steps below, even if it were stepped twice a frame, or
    // its end would hide the mistake.
    ASSERT_GT(page_->areaAnnouncement_->totalFrames(), 20);
    const int start = page_->areaAnnouncement_->currentFrame();
    for (int frame = 0; frame < 10; ++frame) {
        page_->update(1.0f / 60.0f);
        // The scheduler is ticked as in a real frame. Were the clip also on the engine's clock, it
        // would advance 20 frames here instead of 10.
        engine::Director::shared().scheduler().tick(1.0f / 60.0f);
    }
    ASSERT_TRUE(page_->areaAnnouncement_);
    EXPECT_EQ(page_->areaAnnouncement_->currentFrame() - start, 10);
}

TEST_F(PlanetEngineCombatTest, TheMegaBossCallOutHoldsTheBattleThenTauntsWithSolvanesReply) {
    FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
    DebugManager::DEBUG_NO_TUTORIAL = true;
    setStage(10);
    makePage();
    host_->onEnter();
    page_->hideAreaAnnouncement();
    page_->areaAnnouncementShown_ = true;
    putEnemy(VyrEnemyManager::sharedManager()->getBoss());
    // This text is static and outlives a popup, so it is emptied first to prove that this taunt
    // fills it, and emptied again at the end for later tests.
    VyrMegaBossTaunt::SOLVANE_RESPONSE_TO_TAUNT.clear();
    page_->showBossNotifier();
    EXPECT_EQ(page_->getState(), PlanetEngineStateNS::WAITING);
    EXPECT_EQ(page_->getClickblockCount(), 1);
    EXPECT_FLOAT_EQ(PlanetEngine::TIMESCALE, 0.1f);
    EXPECT_EQ(page_->solvaneCountdown_, 15) << "the super attack follows the call-out";
    VyrMegaBossTaunt* taunt = nullptr;
    for (int frame = 0; frame < 200 && !taunt; ++frame) {
        page_->update(1.0f / 60.0f);
        engine::Director::shared().scheduler().tick(1.0f / 60.0f);
        for (const auto& popup : page_->getPopupStack()) {
            // The taunt is not handed out by any call, so the popup stack is searched for its type
            // after each frame. The outer loop stops as soon as it is found.
            if (auto* found = dynamic_cast<VyrMegaBossTaunt*>(popup.get())) taunt = found;
        }
    }
    ASSERT_NE(taunt, nullptr) << "ten frames before its end the call-out opens the facing-boss taunt";
    EXPECT_TRUE(taunt->isFacingBoss());
    EXPECT_FALSE(VyrMegaBossTaunt::SOLVANE_RESPONSE_TO_TAUNT.empty()) << "kept for the mega-boss tutorial";
    EXPECT_EQ(page_->getClickblockCount(), 1) << "the call-out gave its block back; the taunt holds one";
    VyrMegaBossTaunt::SOLVANE_RESPONSE_TO_TAUNT.clear();
}

// A battle run driven only through the frame loop and taps: the first enemy is tapped down,
// paid, and replaced; each frame taps the enemy's hit area once.
class PlanetEngineRunTest : public PlanetEngineCombatTest {
protected:
    void frame() { page_->update(1.0f / 60.0f); }
    // Taps the current enemy once this frame (when it stands on the field).
    void tapEnemy() {
        AbstractEnemy* enemy = page_->getEnemy();
        // Between two enemies there is nothing to hit, so the frame passes without a tap.
        if (!enemy || !enemy->parent()) return;
        // An enemy without a hit area takes a tap anywhere.
        engine::Sprite* area = enemy->getHitArea();
        const engine::Point at = area && area->parent() ? area->parent()->nodeToWorld(area->position())
                                                        : enemy->parent()->nodeToWorld(enemy->position());
        // With taps_ at 0 the battle runs untouched; 10 is as many as strike in one frame. The
        // point is worked out anew each frame, because the enemy may have moved.
        for (int i = 0; i < taps_; ++i) page_->touchBuffer_.push_back(at);
    }
    int taps_ = 1;
    // Frames until the predicate holds (tapping each frame); the number of frames, or -1.
    template <class Done>
    int runUntil(Done done, int limit) {
        // Each round taps, runs the frame and then asks the predicate, so the smallest result is
        // 1. A caller must compare the result with 0, since the -1 for running out of frames would
        // also count as true.
        for (int i = 1; i <= limit; ++i) {
            tapEnemy();
            frame();
            if (done()) return i;
        }
        return -1;
    }
};

TEST_F(PlanetEngineRunTest, AKillGoesFromTapToRewardToTheNextEnemy) {
    makePage();
    ASSERT_GE(runUntil([this] { return page_->getEnemy() != nullptr; }, 10), 1) << "the first enemy arrives";
    AbstractEnemy* first = page_->getEnemy();
    // Holding the first enemy keeps its address taken. Otherwise the next enemy could be created
    // at the same address, and the comparison of pointers below would not see the change.
    engine::RefPtr<AbstractEnemy> held(first);
    const double reward = first->getReward()->getApproximateValue();
    const double start = credits();
    const int kill = runUntil([this, first] { return page_->getEnemy() != first; }, 3000);
    ASSERT_GT(kill, 0) << "taps bring it down and the next enemy replaces it";
    EXPECT_NEAR(credits() - start, reward, reward * 1e-6) << "paid exactly once";
    EXPECT_NE(page_->getEnemy(), nullptr);
    EXPECT_FALSE(page_->getRewardGiven()) << "the next enemy starts unpaid";
}


TEST_F(PlanetEngineRunTest, TheStageFiveBossIsChallengedBeatenPaidAndTheNextAreaFollows) {
    setStage(5);
    makePage();
    ASSERT_GE(runUntil([this] { return page_->getEnemy() != nullptr; }, 10), 1);
    taps_ = 10;
    const int junk = runUntil([this] { return !page_->getEnemyProgressTargetVisibility(); }, 6000);
    ASSERT_GT(junk, 0) << "the stage's junk falls until only the boss waits and its button shows";
    EXPECT_LE(VyrEnemyManager::sharedManager()->getChoreographedEnemyCount(), 1);
    page_->doBossBtnPressed();
    ASSERT_TRUE(page_->bossRequested_);
    const int entered = runUntil([this] { return page_->getEnemy() && page_->getEnemy()->isBoss(); }, 2000);
    ASSERT_GT(entered, 0) << "the announcement ends and the boss enters";
    EXPECT_EQ(page_->getFramesUntilBossWins(), 1800);
    const std::int64_t diamonds = user()->getTotalDiamonds();
    // The limit of 1700 lies below the boss's 1800 frames, so a prize found here means the boss
    // was beaten and did not win on time.
    const int paid = runUntil([this] { return !prizes_.empty(); }, 1700);
    ASSERT_GT(paid, 0) << "the boss falls before its timer and its prize shows";
    EXPECT_EQ(user()->getTotalDiamonds(), diamonds + 5) << "the first boss of a fresh game";
    // The prize popup closes as the popups do: it leaves the overlay and tells the battle.
    while (!page_->getPopupStack().empty()) {
        // The reference keeps the popup alive after it leaves its parent, since onPopupClosed()
        // still needs it. That call also has to take it off the stack, or the loop would not end.
        engine::RefPtr<engine::Node> popup(page_->getPopupStack().back().get());
        popup->removeFromParentAndCleanup(true);
        page_->onPopupClosed(popup.get());
    }
    const int ended = runUntil([] { return VyrGameManager::sharedManager()->getStage() == 6; }, 600);
    EXPECT_GT(ended, 0) << "the area ends and the next one begins";
}


TEST_F(PlanetEngineRunTest, ABossLostOnItsTimerOrForfeitedSendsTheJunkBackWithItsButton) {
    setStage(5);
    makePage();
    ASSERT_GE(runUntil([this] { return page_->getEnemy() != nullptr; }, 10), 1);
    taps_ = 10;
    ASSERT_GT(runUntil([this] { return !page_->getEnemyProgressTargetVisibility(); }, 6000), 0);
    const double diamonds = static_cast<double>(user()->getTotalDiamonds());

    // The first round lets the timer run out and the second forfeits. Both start from the state in
    // which the boss button shows, so the second also proves that the first one restored it.
    for (int round = 0; round < 2; ++round) {
        const bool forfeit = round == 1;
        page_->doBossBtnPressed();
        // No more taps from here on, in both rounds, so neither the boss nor the returning junk
        // can fall to the player.
        taps_ = 0;
        ASSERT_GT(runUntil([this] { return page_->getEnemy() && page_->getEnemy()->isBoss(); }, 2000), 0) << round;
        if (forfeit) {
            frame();
            page_->doForfeit();
            EXPECT_EQ(page_->getEnemy(), nullptr) << "the boss leaves at once";
        } else {
            // Without taps (and with the heroes held back) the timer decides.
            DebugManager::DEBUG_NO_DPS = true;
            const int lost = runUntil([this] { return page_->isBossFailNotifierShown(); }, 2000);
            DebugManager::DEBUG_NO_DPS = false;
            EXPECT_GE(lost, 1799) << "the boss wins after its 1800 frames";
        }
        const int back = runUntil(
            [this] {
                // All four must hold in the same frame: an enemy is there, it is not the boss, no
                // transition is playing, and the progress display has given way to the button.
                return page_->getEnemy() && !page_->getEnemy()->isBoss() && !page_->getTransitionClip() &&
                       !page_->getEnemyProgressTargetVisibility();
            },
            2000);
        EXPECT_GT(back, 0) << round << ": junk returns and the boss button shows again";
        EXPECT_FALSE(page_->getRewardGiven()) << round << ": the junk enemy will be paid";
        EXPECT_EQ(VyrGameManager::sharedManager()->getStage(), 5);
    }
    EXPECT_TRUE(prizes_.empty()) << "no boss prize";
    // The balance is the one from before the first challenge, so neither lost boss may have paid a
    // diamond.
    EXPECT_EQ(static_cast<double>(user()->getTotalDiamonds()), diamonds);
}

}  // namespace
