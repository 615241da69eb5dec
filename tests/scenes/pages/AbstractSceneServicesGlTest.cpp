/*
 * Runs AbstractScene against a real GL surface and the built package's layouts, from the adverts
 * and the connection warning to screen captures, flourishes and copies of labels and sprites. The
 * fixture puts a page into the scene, points the bundle path at the package and pins the clock,
 * which a test moves on by hand. Services the page would ask for, such as adverts or the battle's
 * time scale, are supplied as lambdas through the static peers, so they have to be emptied again
 * after a test. Timed behaviour is driven by counted calls or frames, and drawn results are read
 * back as pixels. The tests are compiled when SOLVANE_PACKAGE_DIR is defined.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/text/TTFLabel.h"
#include "foundation/FileUtil.h"
#include "foundation/GameFiles.h"
#include "foundation/HttpClient.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/VyrContentManager.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/kit/TextLabel.h"
#include "tests/engine/render/GlSceneFixture.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/foundation/LanguageTestSupport.h"

#ifdef SOLVANE_PACKAGE_DIR

namespace {

// A page over the built package's layouts, with no servers and the clock in the test's hands.
class AbstractSceneServicesGl : public gltest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        useNoServers();
        // Dropped here as well as in TearDown, so a test does not depend on what ran before it.
        VyrContentManager::destroyForTesting();
        LanguageManager::destroyForTesting();
        GameFiles::install();
        FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
        NumberUtil::setFixedTime(now_);
        // The page is made last, once the file services, the bundle path and the fixed time are in
        // place.
        page_ = AbstractScene::create();
        scene()->addChild(page_.get());
    }
    void TearDown() override {
        page_.reset();
        // The peers are static and their lambdas hold references to locals of a finished test
        // body, so they must be gone before another page can call them.
        AbstractScene::setPeers({});
        VyrContentManager::destroyForTesting();
        LanguageManager::destroyForTesting();
        NumberUtil::useRealTime();
        engine::TextureCache::shared().removeAll();
        engine::Files::setShared(nullptr);
        SceneFixture::TearDown();
    }
    // Advances now_ and the fixed time together; tick(10) takes 1700000000 to 1700000010.
    void tick(int seconds) { NumberUtil::setFixedTime(now_ += seconds); }

    FreshFolders folders_;
    engine::RefPtr<AbstractScene> page_;
    // gtest builds a new fixture object for each test, so the clock starts from this value every
    // time.
    std::int64_t now_ = 1700000000;
};

TEST_F(AbstractSceneServicesGl, AdvertUpdatesTestTheConnectionOnTheSecondCallAndEverySixtiethFrom120) {
    HttpClient* client = HttpClient::sharedManager();
    // Built ahead of the loop, so that a request queued by its creation could not be taken for one
    // made by call 1.
    VyrContentManager::sharedManager();
    std::vector<int> tested;
    for (int call = 1; call <= 240; ++call) {
        // Far enough apart that the manager's own pacing never holds a test back.
        tick(10);
        // The count is read afresh for each call, because earlier requests may still be pending;
        // growth across this one call marks a connection test.
        const int before = client->getPendingCount();
        page_->updateAdverts();
        if (client->getPendingCount() > before) tested.push_back(call);
    }
    // Call 60 is absent although it is a multiple of sixty: after the early test on call 2 the
    // rhythm begins at 120.
    EXPECT_EQ(tested, (std::vector<int>{2, 120, 180, 240}));
}

TEST_F(AbstractSceneServicesGl, WithoutAConnectionTheWarningSaysSoHoldsTwoSecondsAndPlaysOut) {
    int pokes = 0;
    AbstractScene::Peers peers;
    // An advert is on offer, so the refusal below comes from the missing connection and not from a
    // lack of adverts.
    peers.advertAvailable = [] { return true; };
    peers.pokeAdverts = [&] { ++pokes; };
    AbstractScene::setPeers(peers);

    EXPECT_FALSE(page_->attemptToShowAdvert());
    EXPECT_EQ(pokes, 1);
    QuillanMenuScene* warning = page_->getConnectionWarningPopup();
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->getStringForText("unable_to_connect_txt"), "UNABLE TO CONNECT!");
    EXPECT_EQ(warning->getStringForText("check_connection_txt"), "Please check your internet connection.");
    engine::Node* block = warning->getChildByName("clickblock");
    ASSERT_NE(block, nullptr);
    // The click block catches taps but is never drawn.
    EXPECT_FALSE(block->isDrawEnabled());

    const int stop = warning->getFrameByLabel("stop");
    ASSERT_GT(stop, 1);
    int held = 0;
    // The popup is stepped by updateAdverts, not by drawn frames. The limit of 400 calls ends the
    // loop even if the timeline never gets past its stop label.
    for (int call = 0; call < 400 && warning->currentFrame() <= stop; ++call) {
        page_->updateAdverts();
        held += warning->currentFrame() == stop ? 1 : 0;
        if (warning->currentFrame() <= stop) {
            EXPECT_TRUE(block->isVisible());
        }
    }
    // held counts the calls after which the popup stood on the stop frame. Both bounds matter:
    // leaving early breaks the first, lingering more than two calls too long breaks the second.
    EXPECT_GE(held, AbstractScene::CONNECTION_WARNING_HOLD);
    EXPECT_LE(held, AbstractScene::CONNECTION_WARNING_HOLD + 2);
    // Once the timeline is past the stop label the block has to let taps through again.
    EXPECT_FALSE(block->isVisible());
}

TEST_F(AbstractSceneServicesGl, AFailedVideoStartShowsTheNotConnectedWarning) {
    bool failed = true;
    AbstractScene::Peers peers;
    // Reports the failure once and clears it as it is read, so failed being false at the end
    // proves that updateAdverts asked.
    peers.takeVideoStartFailure = [&] {
        const bool was = failed;
        failed = false;
        return was;
    };
    AbstractScene::setPeers(peers);
    EXPECT_EQ(page_->getConnectionWarningPopup(), nullptr);
    page_->updateAdverts();
    ASSERT_NE(page_->getConnectionWarningPopup(), nullptr);
    EXPECT_EQ(page_->getConnectionWarningPopup()->getStringForText("unable_to_connect_txt"), "UNABLE TO CONNECT!");
    EXPECT_FALSE(failed);
}

TEST_F(AbstractSceneServicesGl, ALocationBackgroundIsAddedOnceAndStepsAtATenthOfTheBattlesPace) {
    std::vector<int> made;
    float timeScale = 1.0f;
    std::vector<float> scalesSeen;
    // Records the battle's time scale at the moment it is updated, which is the one place where a
    // temporary change of the scale can be seen.
    class Background : public engine::Node {
    public:
        std::vector<float>* seen = nullptr;
        float* scaleNow = nullptr;
        void update(float) override { seen->push_back(*scaleNow); }
    };
    AbstractScene::Peers peers;
    peers.createLocationBackground = [&](int location) -> engine::Node* {
        made.push_back(location);
        auto* node = new Background;
        node->seen = &scalesSeen;
        node->scaleNow = &timeScale;
        node->autorelease();
        engine::Node* parallax = engine::Node::create();
        // The user object carries the node's name; the child named here is expected to be hidden
        // once the background is added.
        parallax->setUserObject(engine::String::create("parallaxSprite2"));
        node->addChild(parallax);
        return node;
    };
    peers.battleTimeScale = [&] { return timeScale; };
    peers.setBattleTimeScale = [&](float value) { timeScale = value; };
    AbstractScene::setPeers(peers);

    // Location 0 reaches the factory as 1. The second call, with 7, builds nothing because the
    // page already has its background, so made stays {1}.
    AbstractScene::addLocationBackground(page_.get(), scene(), 0);
    AbstractScene::addLocationBackground(page_.get(), scene(), 7);
    EXPECT_EQ(made, std::vector<int>{1});
    ASSERT_NE(page_->getLocationBackground(), nullptr);
    EXPECT_FALSE(page_->getLocationBackground()->children().front()->isVisible());
    page_->updateLocationBackground();
    // The scale is 0.1 inside the background's update and back at 1.0 afterwards, so the slowdown
    // must not leak into the battle itself.
    EXPECT_EQ(scalesSeen, std::vector<float>{0.1f});
    EXPECT_FLOAT_EQ(timeScale, 1.0f);
}

TEST_F(AbstractSceneServicesGl, AScreenCaptureShowsTheSceneDimmedAtFullSize) {
    engine::ColorLayer* red = engine::ColorLayer::create(engine::Color4B(255, 0, 0, 255), 720, 640);
    scene()->addChild(red);
    frames(1);
    engine::RenderTexture* capture = page_->addScreenshot(nullptr, 1);
    ASSERT_NE(capture, nullptr);
    // Without a parent the capture goes onto the page, covering the window at the page's scale.
    EXPECT_EQ(capture->parent(), page_.get());
    // With the red layer gone, red in the next frame can come from nothing but the capture.
    red->removeFromParent();
    frames(1);
    // The lower half was red: the capture shows it tinted to about 155 of 255.
    gltest::Rgba lower = atGL(360, 100);
    EXPECT_GT(lower.r, 120);
    EXPECT_LT(lower.r, 190);
    EXPECT_LT(lower.g, 30);
    // A height of 1100 lies above the layer's 640, so this part of the capture has no red.
    gltest::Rgba upper = atGL(360, 1100);
    EXPECT_LT(upper.r, 30);
}

TEST_F(AbstractSceneServicesGl, ACollectedItemSpinsInHoldsThenDropsAwayAndGoes) {
    // Kept here, so the sprite can still be asked once the flourish has removed it.
    engine::RefPtr<engine::Sprite> kept = engine::Sprite::create("halvard_splash.png");
    engine::Sprite* item = kept.get();
    ASSERT_NE(item, nullptr);
    // A scale other than 1 shows that the flourish returns to the item's own size instead of
    // resetting it.
    item->setScale(2.0f);
    page_->addChild(item);
    AbstractScene::applyGotAnimation(item);
    EXPECT_FLOAT_EQ(item->rotation(), -170.0f);
    EXPECT_EQ(item->opacity(), 0);
    frames(20);  // a third of a second
    EXPECT_NEAR(item->rotation(), 0.0f, 0.5f);
    EXPECT_NEAR(item->scale(), 2.0f, 0.01f);
    EXPECT_EQ(item->opacity(), 255);
    const float held = item->positionY();
    // Eighty frames in, the item has to be below its resting place; thirty more and it must have
    // left its parent.
    frames(60);
    EXPECT_LT(item->positionY(), held);
    frames(30);
    EXPECT_EQ(item->parent(), nullptr);
}

TEST_F(AbstractSceneServicesGl, AWhiteQuadCoversTheAskedRectangleAroundItsPoint) {
    engine::ColorLayer* quad =
        AbstractScene::addWhiteQuad(scene(), engine::Point(200, 300), 100, 40, engine::Color4B(255, 255, 255, 255));
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->parent(), scene());
    // The quad is centred on its point: 100 by 40 around (200, 300) covers x from 150 to 250 and y
    // from 280 to 320. So (245, 315) is white, while (260, 300) and (200, 330) lie just outside.
    frames(1);
    EXPECT_GT(atGL(200, 300).g, 250);
    EXPECT_GT(atGL(245, 315).g, 250);
    EXPECT_LT(atGL(260, 300).g, 100);
    EXPECT_LT(atGL(200, 330).g, 100);
}

TEST_F(AbstractSceneServicesGl, LayoutTranslationNamesComeFromTheirDataFile) {
    const std::string bundle = folders_.base + "names/";
    ASSERT_EQ(std::system(("mkdir -p '" + bundle + "'").c_str()), 0);
    FileUtil::setBundlePath(bundle);
    // Names read earlier from another bundle would otherwise still answer.
    AbstractScene::resetTranslationNamesForTesting();
    EXPECT_EQ(AbstractScene::getTranslationNameByZipName("VyrShopPage.zip"), "");
    writeWholeFile(bundle + "translationNameByZipName.json", "{\"names\":{\"VyrShopPage.zip\":\"shop\"}}");
    // Only the file entries are purged, not the table of names, so the lookup that found no file
    // above must not have settled for an empty table.
    FileUtil::purgeCachedEntries();
    EXPECT_EQ(AbstractScene::getTranslationNameByZipName("VyrShopPage.zip"), "shop");
    EXPECT_EQ(AbstractScene::getTranslationNameByZipName("VyrHud.zip"), "");
    AbstractScene::resetTranslationNamesForTesting();
}

TEST(AbstractSceneUtilities, CopiesKeepWhatTheOriginalShows) {
    EXPECT_EQ(AbstractScene::duplicateSprite(nullptr), nullptr);
    EXPECT_EQ(AbstractScene::duplicateText(nullptr), nullptr);
    EXPECT_EQ(AbstractScene::createShadowWithText(nullptr), nullptr);

    AbstractScene::DID_LOG_IN_TO_FACEBOOK = true;
    AbstractScene::DID_LOG_IN_TO_FACEBOOK_FIRST_TIME = true;
    EXPECT_TRUE(AbstractScene::updateDidLogInToFacebook());
    EXPECT_FALSE(AbstractScene::updateDidLogInToFacebook());
    AbstractScene::DID_LOG_IN_TO_FACEBOOK = true;
    // The first-time flag was used up earlier, so this login answers false, yet the call still
    // clears the plain flag.
    EXPECT_FALSE(AbstractScene::updateDidLogInToFacebook());
    EXPECT_FALSE(AbstractScene::DID_LOG_IN_TO_FACEBOOK);
}

TEST_F(AbstractSceneServicesGl, TextAndSpriteCopiesMatchTheirOriginals) {
    engine::TTFLabel* label = engine::TTFLabel::create("Copy me", "DejaVuSans.ttf", 24, engine::Size(300, 80),
                                                       engine::TextAlignH::Right);
    ASSERT_NE(label, nullptr);
    label->setPosition(10, 20);
    label->setRotation(15);
    label->setColor(engine::Color3B(1, 2, 3));
    label->setUserObject(engine::String::create("title_txt"));
    engine::TTFLabel* copy = AbstractScene::duplicateText(label);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->string(), "Copy me");
    EXPECT_FLOAT_EQ(copy->fontSize(), 24);
    EXPECT_FLOAT_EQ(copy->dimensions().width, 300);
    // The copy keeps the width of 300 but not the height of 80, which becomes 0.
    EXPECT_FLOAT_EQ(copy->dimensions().height, 0);
    EXPECT_EQ(copy->horizontalAlignment(), engine::TextAlignH::Right);
    EXPECT_FLOAT_EQ(copy->rotation(), 15);
    EXPECT_EQ(copy->color().b, 3);
    // The middle part is the page's name, still unknown because nobody set one; the last part is
    // the name the copy took over from the label.
    EXPECT_EQ(page_->getTranslationIdForTextField(copy), "menus.unknown.title_txt");
    EXPECT_EQ(page_->getTranslationIdForTextField(engine::Node::create()), "menus.unknown.noname");
    EXPECT_EQ(page_->getTranslationIdForTextField(nullptr), "");

    engine::Sprite* sprite = engine::Sprite::create("halvard_splash.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setScaleX(2);
    sprite->setAnchorPoint(engine::Point(0, 1));
    engine::Sprite* twin = AbstractScene::duplicateSprite(sprite);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->texture(), sprite->texture());
    EXPECT_FLOAT_EQ(twin->scaleX(), 2);
    EXPECT_FLOAT_EQ(twin->anchorPoint().y, 1);

    TextLabel* title = TextLabel::create("Title", "DejaVuSans.ttf", 24, engine::Size(200, 0),
                                         engine::TextAlignH::Center, engine::TextAlignV::Top, false);
    ASSERT_NE(title, nullptr);
    // A neighbour on either side makes the position telling: a shadow put first or last among the
    // children would fail.
    page_->addChild(engine::Node::create());
    page_->addChild(title);
    page_->addChild(engine::Node::create());
    TextLabel* shadow = AbstractScene::createShadowWithText(title);
    ASSERT_NE(shadow, nullptr);
    const auto& children = page_->children();
    auto at = [&](engine::Node* node) {
        return std::find_if(children.begin(), children.end(), [node](const auto& c) { return c.get() == node; });
    };
    // Stops here if the shadow is missing, since stepping past end() below would be undefined.
    ASSERT_NE(at(shadow), children.end());
    // The shadow has to sit directly before its title in the child list.
    EXPECT_EQ(at(shadow) + 1, at(title));
}

}  // namespace

#endif
