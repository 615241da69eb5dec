#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/enemies/EnemyKinds.h"
#include "actors/heroes/CharacterKinds.h"
#include "actors/locations/AbstractAnimatedScene.h"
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
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "foundation/BigNumber.h"
#include "foundation/DebugManager.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "scenes/kit/ParticleSystem.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/VyrUserManager.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/foundation/LanguageTestSupport.h"
#include "tests/battle/BattleScreenFixture.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// The whole battle drawn on the offscreen driver from the built package, as a returning player
// with one hero sees it; the frame is kept as a screenshot under the build folder.
class PlanetEngineScreenGl : public BattleScreenFixture {};

TEST_F(PlanetEngineScreenGl, AReturningPlayersBattleShowsTheFieldTheEnemyAndTheHud) {
    ASSERT_TRUE(startBattle(150));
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


TEST_F(PlanetEngineScreenGl, TheQuestCompleteCardShowsItsTitleAboveItsPressArea) {
    ASSERT_TRUE(startBattle(120));
    PlanetEngine* page = PlanetEngine::INSTANCE;
    page->setState(PlanetEngineStateNS::QUEST_NOTIFICATION);
    for (int i = 0; i < 45; ++i) engine::Director::shared().stepFrame();
    engine::Node* press = AbstractScene::findChildByName("questNotification_btn", scene_.get());
    ASSERT_NE(press, nullptr);
    QuillanMenuScene* card = nullptr;
    for (engine::Node* up = press; up && !card; up = up->parent()) card = dynamic_cast<QuillanMenuScene*>(up);
    ASSERT_NE(card, nullptr);
    engine::TTFLabel* title = card->getTextByName("questTitle");
    ASSERT_NE(title, nullptr);
    screenshot("battle_quest_complete_card.png");
    // The title's own gold (255, 230, 120), which neither the panel nor its frame uses.
    const engine::Point low = title->nodeToWorld(engine::Point());
    const engine::Point high = title->nodeToWorld(engine::Point(title->contentSize().width, title->contentSize().height));
    int gold = 0;
    for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); ++y) {
        for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); ++x) {
            const int row = height_ - 1 - y;
            if (x < 0 || row < 0 || x >= width_ || row >= height_) continue;
            const unsigned char* px = &frame_[static_cast<std::size_t>((row * width_ + x) * 4)];
            gold += px[0] > 235 && std::abs(px[1] - 230) < 20 && std::abs(px[2] - 120) < 30 ? 1 : 0;
        }
    }
    EXPECT_GT(gold, 200) << "the title's letters are drawn, not covered by the press area";
}

TEST_F(PlanetEngineScreenGl, TheBossWarningShowsNoUntranslatedMarker) {
    ASSERT_TRUE(startBattle(60));
    PlanetEngine::INSTANCE->showBossNotifier();
    for (int i = 0; i < 15; ++i) engine::Director::shared().stepFrame();
    bool warning = false;
    for (engine::TTFLabel* text : gltest::shownTexts(scene_.get())) {
        EXPECT_NE(text->string().rfind('!', 0), 0u) << "\"" << text->string() << "\" shows its marker";
        warning = warning || text->string().find("BOSS") != std::string::npos;
    }
    EXPECT_TRUE(warning) << "the warning is up";
}

// The boss warning's band stands in front of the battle: nothing of the field or the boss behind it
// shows through round its words.
TEST_F(PlanetEngineScreenGl, TheBossWarningsBandHidesTheFieldBehindIt) {
    ASSERT_TRUE(startBattle(60));
    PlanetEngine::INSTANCE->showBossNotifier();
    for (int i = 0; i < 15; ++i) engine::Director::shared().stepFrame();
    screenshot("battle_boss_warning.png");
    engine::Node* band = nullptr;
    engine::Node* words = nullptr;
    std::vector<engine::Node*> open{scene_.get()};
    while (!open.empty()) {
        engine::Node* node = open.back();
        open.pop_back();
        if (node->name() == "warning_bg") band = node;
        if (node->name() == "warning_txt") words = node;
        for (const auto& child : node->children()) open.push_back(child.get());
    }
    ASSERT_NE(band, nullptr);
    ASSERT_NE(words, nullptr);
    const engine::Point low = band->nodeToWorld(engine::Point());
    const engine::Point high = band->nodeToWorld(engine::Point(band->contentSize().width, band->contentSize().height));
    const engine::Point wordsLow = words->nodeToWorld(engine::Point());
    const engine::Point wordsHigh = words->nodeToWorld(engine::Point(words->contentSize().width, words->contentSize().height));
    // The band's red body, between its striped edges and clear of its words.
    const float height = high.y - low.y;
    std::set<int> colours;
    for (int y = static_cast<int>(low.y + height * 0.15f); y < static_cast<int>(high.y - height * 0.3f); y += 2) {
        for (int x = std::max(0, static_cast<int>(low.x)); x < std::min(width_, static_cast<int>(high.x)); x += 3) {
            if (x > wordsLow.x - 4 && x < wordsHigh.x + 4 && y > wordsLow.y - 4 && y < wordsHigh.y + 4) continue;
            const unsigned char* px = &frame_[static_cast<std::size_t>(((height_ - 1 - y) * width_ + x) * 4)];
            colours.insert((px[0] >> 3) << 10 | (px[1] >> 3) << 5 | (px[2] >> 3));
        }
    }
    ASSERT_FALSE(colours.empty());
    EXPECT_LE(colours.size(), 4u) << "the field shows through the band in " << colours.size() << " colours";
}

TEST_F(PlanetEngineScreenGl, TheStarterPackTitleAndTimerSitOnDarkPlatesOverTheSky) {
    ASSERT_TRUE(startBattle(120));
    VyrHud* hud = PlanetEngine::INSTANCE->getHud();
    ASSERT_NE(hud, nullptr);
    hud->toggleStarterPackUI(true);
    engine::Director::shared().stepFrame();
    screenshot("battle_starter_pack.png");
    struct Case {
        const char* text;
        const char* plate;
    };
    for (const Case& c : {Case{"starterPack_title_txt", "starterPack_title_bg"}, Case{"starterPack_timer_txt", "starterPack_timer_bg"}}) {
        SCOPED_TRACE(c.text);
        engine::Node* text = hud->getChildByName(c.text);
        engine::Node* plate = hud->getChildByName(c.plate);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(plate, nullptr);
        ASSERT_TRUE(plate->isVisible());
        const engine::Point middle =
            text->nodeToWorld(engine::Point(text->contentSize().width * 0.5f, text->contentSize().height * 0.5f));
        const engine::Point low = plate->nodeToWorld(engine::Point());
        const engine::Point high = plate->nodeToWorld(engine::Point(plate->contentSize().width, plate->contentSize().height));
        EXPECT_TRUE(middle.x > low.x && middle.x < high.x && middle.y > low.y && middle.y < high.y) << "the text is on its plate";
        // The plate's ends, beside the letters: dark, not the bright sky.
        EXPECT_LT(brightness(engine::Point(low.x + 3.0f, (low.y + high.y) / 2.0f)), 250);
        EXPECT_LT(brightness(engine::Point(high.x - 3.0f, (low.y + high.y) / 2.0f)), 250);
    }
}

// A five-digit diamond count reads whole beside its icon: its digits end before the next picture
// along the top bar.
TEST_F(PlanetEngineScreenGl, AFiveDigitDiamondCountEndsBeforeTheNextPictureOnTheBar) {
    VyrUserManager::sharedManager()->addToTotalDiamonds(10500 - VyrUserManager::sharedManager()->getTotalDiamonds(), "test");
    ASSERT_TRUE(startBattle(120));
    VyrHud* hud = PlanetEngine::INSTANCE->getHud();
    ASSERT_NE(hud, nullptr);
    screenshot("battle_five_digit_diamonds.png");
    engine::Node* text = hud->getChildByName("diamonds_txt");
    ASSERT_NE(text, nullptr);
    const engine::Point low = text->nodeToWorld(engine::Point());
    const engine::Point high = text->nodeToWorld(engine::Point(text->contentSize().width, text->contentSize().height));
    for (const char* name : {"diamond_icon", "pp_icon", "rank_bg"}) {
        SCOPED_TRACE(name);
        engine::Node* picture = hud->getChildByName(name);
        if (!picture || !picture->isVisible()) continue;
        const engine::Point pLow = picture->nodeToWorld(engine::Point());
        const engine::Point pHigh =
            picture->nodeToWorld(engine::Point(picture->contentSize().width, picture->contentSize().height));
        const bool meets = low.x < pHigh.x && pLow.x < high.x && low.y < pHigh.y && pLow.y < high.y;
        EXPECT_FALSE(meets) << "the digits " << low.x << ".." << high.x << " run over " << pLow.x << ".." << pHigh.x;
    }
}

// Between its flashes a boss button rests on the frame before "end_flash"; there its gold flash
// frame shows nothing past the button, which would cover the stage count and bar beside it.
TEST_F(PlanetEngineScreenGl, ABossButtonAtRestShowsNoFlashFramePastItsButton) {
    for (const char* layout : {"beatTheBossBtn.zip", "beatTheMegaBossBtn.zip"}) {
        SCOPED_TRACE(layout);
        engine::RefPtr<QuillanMenuScene> clip(QuillanMenuScene::create());
        ASSERT_NE(clip.get(), nullptr);
        clip->useZippedMenu(layout);
        clip->gotoAndStop(clip->getFrameByLabel("end_flash") - 1);
        engine::Sprite* flash = clip->getSpriteByName("instance1");
        engine::Node* button = clip->getButtonByName("boss_btn");
        ASSERT_NE(flash, nullptr);
        ASSERT_NE(button, nullptr);
        if (!flash->isVisible() || flash->opacity() == 0) continue;
        const engine::Point low = flash->nodeToWorld(engine::Point());
        const engine::Point high = flash->nodeToWorld(engine::Point(flash->contentSize().width, flash->contentSize().height));
        const engine::Point bLow = button->nodeToWorld(engine::Point());
        const engine::Point bHigh = button->nodeToWorld(engine::Point(button->contentSize().width, button->contentSize().height));
        EXPECT_TRUE(low.x >= bLow.x - 1.0f && low.y >= bLow.y - 1.0f && high.x <= bHigh.x + 1.0f && high.y <= bHigh.y + 1.0f)
            << "the flash frame " << low.x << "," << low.y << ".." << high.x << "," << high.y << " passes the button "
            << bLow.x << "," << bLow.y << ".." << bHigh.x << "," << bHigh.y << " at opacity " << int(flash->opacity());
    }
}

TEST_F(PlanetEngineScreenGl, TheMegaBossCallToActionStaysOnItsPill) {
    engine::RefPtr<engine::Scene> scene(engine::Scene::create());
    QuillanMenuScene* button = QuillanMenuScene::create();
    ASSERT_NE(button, nullptr);
    button->useZippedMenu("beatTheMegaBossBtn.zip");
    button->animify("");
    button->setStringForText(LanguageManager::sharedManager()->getText("beatBossButton.boss_mega_txt", "FIGHT MEGA BOSS"),
                             "boss_txt");
    scene->addChild(button);
    engine::Director::shared().runScene(scene.get());
    for (int i = 0; i < 16; ++i) engine::Director::shared().stepFrame();
    screenshot("mega_boss_button.png");
    engine::TTFLabel* text = button->getTextByName("boss_txt");
    ASSERT_NE(text, nullptr);
    const engine::Point low = text->nodeToWorld(engine::Point());
    const engine::Point high = text->nodeToWorld(engine::Point(text->contentSize().width, text->contentSize().height));
    int onPill = 0, beyond = 0;
    for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); ++y) {
        const int row = height_ - 1 - y;
        if (row < 0 || row >= height_) continue;
        auto at = [&](int x) { return &frame_[static_cast<std::size_t>((row * width_ + x) * 4)]; };
        // The pill's violet ends where its round end does on this row.
        int pillEnd = -1;
        for (int x = 0; x < width_; ++x) {
            const unsigned char* px = at(x);
            if (px[2] > 150 && px[2] > px[0] + 30 && px[1] < px[2]) pillEnd = x;
        }
        for (int x = std::max(0, static_cast<int>(low.x)); x < std::min(width_, static_cast<int>(high.x) + 40); ++x) {
            const unsigned char* px = at(x);
            if (px[0] < 225 || px[1] < 225 || px[2] < 225) continue;
            (x > pillEnd ? beyond : onPill) += 1;
        }
    }
    EXPECT_GT(onPill, 100) << "the call to action shows";
    EXPECT_EQ(beyond, 0) << "its letters run past the pill";
}

// The final villain's and the mega boss's calls to action break between words, never inside one:
// no lone "!" on a line of its own, in every language.
TEST_F(PlanetEngineScreenGl, TheBossButtonsCallsToActionBreakOnlyBetweenWords) {
    struct Case {
        const char* key;
        const char* fallback;
    };
    const Case cases[] = {{"beatMurkhulButton.boss_normal_txt", "FIGHT MURKHUL!"},
                          {"beatMurkhulButton.boss_short_txt", "MURKHUL!"},
                          {"beatBossButton.boss_mega_txt", ""}};
    for (const char* language : {"en", "fr", "ja"}) {
        speakAsDevice(language);
        for (const Case& c : cases) {
            const std::string text = LanguageManager::sharedManager()->getText(c.key, c.fallback);
            SCOPED_TRACE(std::string(language) + " " + c.key + ": " + text);
            engine::RefPtr<QuillanMenuScene> button(QuillanMenuScene::create());
            ASSERT_NE(button.get(), nullptr);
            button->useZippedMenu("beatTheMegaBossBtn.zip");
            button->setStringForText(text, "boss_txt");
            auto* label = dynamic_cast<TextLabel*>(button->getTextByName("boss_txt"));
            ASSERT_NE(label, nullptr);
            label->_updateTexture();
            const float size = label->renderedFontSize() > 0.0f ? label->renderedFontSize() : label->fontSize();
            engine::RefPtr<engine::TTFLabel> line(engine::TTFLabel::create("X", label->fontName(), size));
            engine::RefPtr<engine::TTFLabel> whole(engine::TTFLabel::create(
                text, label->fontName(), size, engine::Size(label->dimensions().width, 0.0f), label->horizontalAlignment()));
            ASSERT_NE(line.get(), nullptr);
            ASSERT_NE(whole.get(), nullptr);
            const double lines = std::round(whole->contentSize().height / line->contentSize().height);
            // Japanese runs its words together; elsewhere each line holds one word or more.
            if (std::string(language) == "ja" && text.find(' ') == std::string::npos) continue;
            const auto words = 1 + std::count(text.begin(), text.end(), ' ');
            EXPECT_LE(lines, static_cast<double>(words)) << "a word breaks inside";
        }
    }
    speakAsDevice("en");
}

// On the tracks that run up and down the screen the heroes flank the enemy: none stands in front of
// its body, where the player taps.
class VerticalTrackScreenGl : public BattleScreenFixture, public ::testing::WithParamInterface<int> {};

TEST_P(VerticalTrackScreenGl, NoHeroCoversTheEnemy) {
    const int location = GetParam();
    PlanetEngine::DEBUG_FORCE_LOCATION = location;
    setHeroLevel(2, 1);
    ASSERT_TRUE(startBattle(150));
    PlanetEngine* page = PlanetEngine::INSTANCE;
    AbstractAnimatedScene* background = page->getBackgroundLayer();
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(background->getLocationType(), location);
    ASSERT_NE(page->getEnemy(), nullptr);
    screenshot("battle_vertical_" + std::to_string(location) + ".png");
    engine::Sprite* body = page->getEnemy()->getHitArea();
    ASSERT_NE(body, nullptr);
    const engine::Point low = body->nodeToWorld(engine::Point());
    const engine::Point high = body->nodeToWorld(engine::Point(body->contentSize().width, body->contentSize().height));
    int heroes = 0;
    for (const auto& runner : background->getGladionContainer()->children()) {
        if (!runner->isVisible()) continue;
        ++heroes;
        // A hero's middle, some 90 points above its feet.
        const engine::Point middle = runner->parent()->nodeToWorld(runner->position()) + engine::Point(0.0f, 90.0f);
        EXPECT_FALSE(middle.x > low.x && middle.x < high.x && middle.y > low.y && middle.y < high.y)
            << "a hero stands in front of the enemy at " << middle.x << "," << middle.y;
    }
    EXPECT_GE(heroes, 2);
}

INSTANTIATE_TEST_SUITE_P(MuddyAndDesertTracks, VerticalTrackScreenGl,
                         ::testing::Values(LocationNS::VERTICAL_DIRT, LocationNS::VERTICAL_DESERT,
                                           LocationNS::VERTICAL_DOWN_DESERT));

// On the tracks the five heroes stand apart from the enemy as they do in the grassland: no hero draws
// a pixel inside the box the enemy draws in (a head over its lower edge hides the body the player
// taps).
class HeroesApartScreenGl : public BattleScreenFixture, public ::testing::WithParamInterface<int> {
protected:
    static void freeze(engine::Node* node) {
        node->pauseAll();
        for (const auto& child : node->children()) freeze(child.get());
    }
    // The pixels the node draws: the frame with it against the frame without it.
    std::vector<bool> drawnBy(engine::Node* node) {
        engine::Director::shared().stepFrame();
        const std::vector<unsigned char> with = frame_;
        node->setVisible(false);
        engine::Director::shared().stepFrame();
        node->setVisible(true);
        std::vector<bool> mask(with.size() / 4, false);
        for (std::size_t i = 0; i + 3 < with.size(); i += 4) {
            mask[i / 4] = std::abs(with[i] - frame_[i]) + std::abs(with[i + 1] - frame_[i + 1]) +
                              std::abs(with[i + 2] - frame_[i + 2]) > 40;
        }
        return mask;
    }
};

TEST_P(HeroesApartScreenGl, NoHeroDrawsInsideTheEnemysBox) {
    const int location = GetParam();
    PlanetEngine::DEBUG_FORCE_LOCATION = location;
    for (int hero = 2; hero <= 5; ++hero) setHeroLevel(hero, 1);
    ASSERT_TRUE(startBattle(150));
    PlanetEngine* page = PlanetEngine::INSTANCE;
    AbstractAnimatedScene* background = page->getBackgroundLayer();
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(background->getLocationType(), location);
    AbstractEnemy* enemy = page->getEnemy();
    ASSERT_NE(enemy, nullptr);
    freeze(engine::Director::shared().runningScene());
    // The area's banner and the HUD stand over the field; only the field is looked at.
    for (engine::Node* over : {page->getHudNode(), page->getForegroundNode(), page->getOverlayNode()}) {
        if (over) over->setVisible(false);
    }
    engine::Director::shared().stepFrame();
    screenshot("battle_heroes_apart_" + std::to_string(location) + ".png");
    const std::vector<bool> enemyPixels = drawnBy(enemy);
    ASSERT_GT(std::count(enemyPixels.begin(), enemyPixels.end(), true), 2000) << "the enemy is drawn";
    int left = width_, right = -1, top = height_, bottom = -1;
    for (std::size_t i = 0; i < enemyPixels.size(); ++i) {
        if (!enemyPixels[i]) continue;
        const int x = static_cast<int>(i) % width_, y = static_cast<int>(i) / width_;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    int heroes = 0;
    for (const auto& runner : background->getGladionContainer()->children()) {
        // The container also holds each hero's effects node, which holds nothing here. A hero
        // standing close behind another may show only a little of itself.
        if (!runner->isVisible() || runner->children().empty()) continue;
        ++heroes;
        const std::vector<bool> heroPixels = drawnBy(runner.get());
        long inside = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) inside += heroPixels[static_cast<std::size_t>(y * width_ + x)] ? 1 : 0;
        }
        // A few pixels of a soft outline may blend into the box's corner.
        EXPECT_LE(inside, 24) << "a hero draws " << inside << " pixels inside the enemy's box, x " << left << " to " << right << ", y " << top
                             << " to " << bottom << " from the top";
    }
    // Down a shaft its near walls hide the outer heroes in part.
    const bool falling = location == LocationNS::FALLING_HOLE || location == LocationNS::FALLING_SEWER;
    EXPECT_GE(heroes, falling ? 3 : 5);
}

INSTANTIATE_TEST_SUITE_P(Tracks, HeroesApartScreenGl,
                         ::testing::Values(LocationNS::VERTICAL_DIRT, LocationNS::VERTICAL_DESERT, LocationNS::VERTICAL_DOWN_DESERT,
                                           LocationNS::VERTICAL_LAIR));

INSTANTIATE_TEST_SUITE_P(EveryOtherLocation, HeroesApartScreenGl,
                         ::testing::Values(LocationNS::HORIZONTAL_GRASS, LocationNS::FALLING_HOLE, LocationNS::ROCKING_BOAT,
                                           LocationNS::HORIZONTAL_JUNGLE, LocationNS::HORIZONTAL_CITY, LocationNS::FALLING_SEWER,
                                           LocationNS::HORIZONTAL_ARCTIC, LocationNS::HORIZONTAL_LAIR, LocationNS::ROCKING_LAIR));

// A returning player two hours away: the welcome-back popup (a plain menu here, holding its click
// block) opens over the intro clip on the battle's first frame.
class PlanetEngineWelcomeBackGl : public BattleScreenFixture {
protected:
    void SetUp() override {
        BattleScreenFixture::SetUp();
        PlanetEngine::Peers peers;
        peers.createIdleEarningsPopup = [](bool) { return static_cast<engine::Node*>(QuillanMenuScene::create()); };
        PlanetEngine::setPeers(peers);
    }
    void TearDown() override {
        PlanetEngine::setPeers({});
        BattleScreenFixture::TearDown();
    }
};

// The clip races round from its "loop" label back to frame 1 for as long as the popup waits, so it
// never plays out to uncover the battle under the popup. Ticked by the page and by its own
// scheduled update at once, it ran two frames a tick, stepped over the label and stood on its last
// frame.
TEST_F(PlanetEngineWelcomeBackGl, WhileThePopupWaitsTheIntroLoopsAndTheBattleStaysHidden) {
    setHeroLevel(1, 3);
    NumberUtil::setFixedTime(kNow - 7200);
    user()->updateLastSaveTimestamp();
    NumberUtil::setFixedTime(kNow);
    scene_ = PlanetEngine::scene();
    ASSERT_NE(PlanetEngine::INSTANCE, nullptr);
    engine::Director::shared().runScene(scene_.get());
    PlanetEngine* page = PlanetEngine::INSTANCE;
    for (int frame = 0; frame < 3 && !page->isWaiting(); ++frame) engine::Director::shared().stepFrame();
    ASSERT_TRUE(page->isWaiting()) << "the popup opened on the battle's first frame";
    int wraps = 0;
    int previous = 0;
    for (int frame = 1; frame <= 400; ++frame) {
        engine::Director::shared().stepFrame();
        ASSERT_TRUE(page->isWaiting()) << "frame " << frame;
        AnimatedMenuScene* clip = page->getFForward();
        ASSERT_NE(clip, nullptr) << "frame " << frame;
        const int shown = clip->currentFrame();
        wraps += shown < previous ? 1 : 0;
        ASSERT_LE(shown, clip->getFrameByLabel("loop")) << "frame " << frame;
        previous = shown;
    }
    EXPECT_GE(wraps, 2) << "the clip kept looping";
}

}  // namespace
