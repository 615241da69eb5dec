// The cut-scenes built from the packaged clips and drawn: the area banner with its weakness icon,
// the boss announcement and a hero's next-location line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "actors/transitions/VyrAreaAnnouncement.h"
#include "actors/transitions/VyrBossAnnouncementTransition.h"
#include "actors/transitions/VyrNextLocationTransition.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/text/TTFLabel.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/ImageButton.h"
#include "foundation/ApplicationUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "scenes/kit/TextLabel.h"
#include "tests/actors/ActorTestSupport.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/foundation/LanguageTestSupport.h"

#if defined(SOLVANE_PACKAGE_ZIP) && defined(SOLVANE_PACKAGE_DIR)

namespace {

// Draws the packaged clips in a 720 x 1280 window. A screen is hung under holder_, frames() steps
// the director, and each finished frame is copied to frame_, where at(), save() and offTheFace()
// read it. What these see is therefore the last frame drawn, not the present state of the nodes.
class TransitionScreensGl : public actortest::ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        ASSERT_NE(gltest::view(), nullptr);
        engine::Director& director = engine::Director::shared();
        // The director is one shared object, so whatever an earlier test left in it is dropped
        // before it is set up again.
        director.reset();
        director.setContentScaleFactor(1.0f);
        director.setGLView(gltest::view());
        // A fixed step makes the clips independent of real time: frames(45) is 0.75 seconds on a
        // slow machine too.
        director.setFixedDelta(1.0f / 60.0f);
        director.restoreGLDefaults();
        director.startAnimation();
        // The handler captures this fixture, so TearDown has to take it off the view before the
        // fixture is gone. It copies a fixed area of 720 x 1280 whatever the size of the window.
        gltest::view()->setFrameEndHandler([this] { frame_ = gltest::view()->readPixels(0, 0, 720, 1280); });
        // The bundle path is shared by the whole process; it is kept here and put back in
        // TearDown.
        savedBundle_ = FileUtil::getBundlePath();
        FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
        FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
        // The purge follows the change of both paths, so that no entry found under the old ones is
        // used for the packaged clips.
        FileUtil::purgeCachedEntries();
        holder_ = engine::Scene::create();
        director.runScene(holder_.get());
        PlanetEngine::TOUCH_BLOCK_IS_SELECTED = false;
    }
    // Undoes what SetUp and the tests changed in shared objects: language and font, the view's
    // size and aspect, the director, the textures and the bundle path. The base fixture goes last,
    // as it came first.
    void TearDown() override {
        ApplicationUtil::resetForTesting();
        GameConfig::resetFontOverrideForTesting();
        LanguageManager::destroyForTesting();
        engine::Director& director = engine::Director::shared();
        gltest::view()->setFrameEndHandler(nullptr);
        gltest::view()->setWidestAspect(0.0f);
        gltest::view()->setFrameSize(720, 1280);
        director.reset();
        director.setFixedDelta(0.0f);
        director.setGLView(nullptr);
        // The scene is let go before the texture cache is emptied, so that its nodes do not hold
        // on to their textures.
        holder_.reset();
        engine::TextureCache::shared().removeAll();
        FileUtil::setBundlePath(savedBundle_);
        FileUtil::purgeCachedEntries();
        ActorFixture::TearDown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::shared().stepFrame();
    }
    // Takes window pixels with row 0 at the top, four bytes each. A point outside the window, or
    // any point before the first frame, answers -1 in each channel, which none of the colour tests
    // here accepts.
    gltest::Rgba at(int x, int y) const {
        if (x < 0 || y < 0 || x >= 720 || y >= 1280 || frame_.empty()) return {-1, -1, -1, -1};
        const unsigned char* p = &frame_[static_cast<std::size_t>((y * 720 + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    // Writes the last drawn frame as a PNG, so frames() has to run before it for the picture to
    // show the current state.
    void save(const std::string& name) {
        const std::string folder = std::string(SOLVANE_BINARY_DIR) + "/screenshots/";
        FileUtil::createDirectoryAtPath(folder);
        std::unique_ptr<engine::Image> image = engine::Image::createWithPixels(frame_.data(), 720, 1280, true);
        const std::vector<unsigned char> png = image->encodePNG();
        std::ofstream(folder + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // How many points of the node's rectangle's rim, in window pixels, are not the bubble's face.
    int offTheFace(const engine::Node* node) const {
        const engine::Size size = node->contentSize();
        // The two corners are taken to world coordinates, which in this 720 x 1280 window are also
        // pixels. With only two corners the rectangle is taken as upright.
        const engine::Point low = node->nodeToWorld(engine::Point());
        const engine::Point high = node->nodeToWorld(engine::Point(size.width, size.height));
        // The face is nearly white with a touch of blue. A rim point outside the window reads as
        // -1 and so counts as off the face too.
        auto face = [](const gltest::Rgba& c) { return c.r > 200 && c.g > 195 && c.b > 215; };
        int off = 0;
        for (int x = static_cast<int>(low.x); x <= static_cast<int>(high.x); x += 3) {
            // Samples every third pixel along the bottom and top edges; the loop below does the
            // same for the sides. World y counts from the bottom and rows from the top, so y 0 is
            // row 1279.
            for (int y : {static_cast<int>(low.y), static_cast<int>(high.y)}) off += face(at(x, 1279 - y)) ? 0 : 1;
        }
        for (int y = static_cast<int>(low.y); y <= static_cast<int>(high.y); y += 3) {
            for (int x : {static_cast<int>(low.x), static_cast<int>(high.x)}) off += face(at(x, 1279 - y)) ? 0 : 1;
        }
        return off;
    }

    std::string savedBundle_;
    engine::RefPtr<engine::Scene> holder_;
    std::vector<unsigned char> frame_;
};

TEST_F(TransitionScreensGl, TheAreaBannerNamesTheAreaOrTheFinaleAndCentresTheWeaknessIcon) {
    user()->setCurrentLocation(LocationNS::ROCKING_BOAT);  // Iru's place: its enemies fear water
    const std::int64_t finale = VyrBalancingManager::getMurkhulStage();
    // Three stages before the finale is still an ordinary area, whose banner shows the stage
    // number itself.
    VyrGameManager::sharedManager()->setStage(BigNumber::create()->setValue(static_cast<double>(finale - 3)));
    // This banner does not update itself, so the test decides how far it has played by calling
    // update().
    engine::RefPtr<VyrAreaAnnouncement> area(VyrAreaAnnouncement::createUnscheduled());
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->autoUpdate);
    EXPECT_EQ(area->getStringForText("level_number_txt"), "AREA " + std::to_string(finale - 3));
    EXPECT_EQ(area->getStringForText("enemy_weaknesses_txt"), "Elemental Bonuses:");
    ASSERT_EQ(area->icons.size(), 1u);
    const engine::Point m1 = area->getChildByName("weakness_marker_1")->position();
    const engine::Point m2 = area->getChildByName("weakness_marker_2")->position();
    EXPECT_EQ(area->icons[0]->position(), engine::Point((m1.x + m2.x) / 2.0f, m1.y)) << "half way between the markers";
    EXPECT_EQ(area->icons[0]->texture(), area->getSpriteByName("icon_water")->texture());
    holder_->addChild(area.get());
    for (int i = 0; i < 30; ++i) area->update(1.0f / 60.0f);
    {
        // On screen the icon stands between the two markers, where the banner leaves room for it.
        engine::Node* marker1 = area->getChildByName("weakness_marker_1");
        // The icon's centre is mapped from its own space, while a marker's position is given in
        // its parent's space and has to be mapped by the parent. Only in world coordinates can the
        // two be compared.
        const engine::Point icon = area->icons[0]->nodeToWorld(engine::Point(area->icons[0]->contentSize().width / 2,
                                                                             area->icons[0]->contentSize().height / 2));
        const engine::Point first = marker1->parent()->nodeToWorld(m1);
        const engine::Point second = marker1->parent()->nodeToWorld(m2);
        EXPECT_NEAR(icon.x, (first.x + second.x) / 2.0f, 1.0f);
        EXPECT_NEAR(icon.y, first.y, 1.0f);
    }
    for (int i = 0; i < 100; ++i) area->update(1.0f / 60.0f);  // into the fade-out
    // After 130 updates the banner is fading. The icon has to fade together with the area's name;
    // comparing it with 255 shows that the fade has really begun.
    EXPECT_EQ(area->icons[0]->opacity(), area->getTextByName("area_name_txt")->opacity());
    EXPECT_LT(area->icons[0]->opacity(), 255);

    VyrGameManager::sharedManager()->setStage(BigNumber::create()->setValue(static_cast<double>(finale - 1)));
    engine::RefPtr<VyrAreaAnnouncement> last(VyrAreaAnnouncement::create());
    EXPECT_EQ(last->getStringForText("level_number_txt"), "FINALE");
    EXPECT_EQ(last->getStringForText("area_name_txt"), "The Grassland") << "no battle background: location 1";
    area->removeFromParentAndCleanup(true);
}

TEST_F(TransitionScreensGl, TheAreaNumberSitsInsideTheBannersGoldFrame) {
    user()->setCurrentLocation(LocationNS::VERTICAL_DIRT);
    VyrGameManager::sharedManager()->setStage(BigNumber::create()->setValue(2.0));
    engine::RefPtr<VyrAreaAnnouncement> area(VyrAreaAnnouncement::create());
    ASSERT_TRUE(area);
    holder_->addChild(area.get());
    frames(40);
    save("area_announcement");
    engine::Node* banner = area->getChildByName("banner");
    ASSERT_NE(banner, nullptr);
    const engine::Point low = banner->nodeToWorld(engine::Point());
    const engine::Point high = banner->nodeToWorld(engine::Point(banner->contentSize().width, banner->contentSize().height));
    // The picture's plate: its gold frame runs 40 of the banner's 240 points below its top.
    const int frameTop = static_cast<int>(high.y - (high.y - low.y) * 40.0f / 240.0f);
    int above = 0, inside = 0;
    for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); ++y) {
        for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); x += 2) {
            const gltest::Rgba c = at(x, 1279 - y);
            // The number's gold, with some tolerance: red above 235, green 217 to 243, blue 98 to
            // 142 in whole values. Other pixels are passed over.
            const bool title = c.r > 235 && std::abs(c.g - 230) < 14 && std::abs(c.b - 120) < 24;
            if (!title) continue;
            (y >= frameTop ? above : inside) += 1;
        }
    }
    // This check gives the next one its meaning: with no number drawn, nothing would reach over
    // the frame either. Fewer than ten matches above are accepted as stray pixels of a similar
    // colour.
    EXPECT_GT(inside, 100) << "the area number shows";
    EXPECT_LT(above, 10) << "the area number reaches over the frame";
    area->removeFromParentAndCleanup(true);
}

TEST_F(TransitionScreensGl, TheCutScenesShowTheirSpeechBubblesOnScreen) {
    user()->setCurrentLocation(LocationNS::HORIZONTAL_GRASS);
    engine::RefPtr<VyrBossAnnouncementTransition> boss(VyrBossAnnouncementTransition::create());
    ASSERT_TRUE(boss);
    ASSERT_NE(boss->getSkipButton(), nullptr) << "the skip button came from its own clip";
    EXPECT_EQ(boss->getSkipButton()->position(), engine::Point(360, 130)) << "720 x 1280 is a narrow screen";
    holder_->addChild(boss.get());
    frames(45);  // halted on the villain's line
    save("transition_boss");
    EXPECT_EQ(boss->currentFrame(), boss->getFrameByLabel("stop_boss"));
    // The villain's bubble is white; the scene behind it is dark.
    const gltest::Rgba bubble = at(360, 1280 - static_cast<int>(boss->positionY() + 720 * boss->scale()));
    EXPECT_GT(bubble.r + bubble.g + bubble.b, 600) << bubble;
    boss->removeFromParentAndCleanup(true);

    // All five heroes get a level, so any of them may be the speaker; the checks below do not
    // depend on which one it is.
    for (int hero = 1; hero <= 5; ++hero) {
        VyrCharacterManager::sharedManager()->setLevelForGladion(static_cast<GladionNS::Gladion>(hero), 1);
    }
    engine::RefPtr<VyrNextLocationTransition> next(VyrNextLocationTransition::create());
    ASSERT_TRUE(next);
    holder_->addChild(next.get());
    frames(60);  // halted on "swap_end"
    save("transition_next_location");
    EXPECT_EQ(next->currentFrame(), next->getFrameByLabel("swap_end"));
    EXPECT_FALSE(next->getStringForText("speechBubble_txt").empty());
    auto heroPictures = [] {
        int count = 0;
        for (const std::string& key : engine::TextureCache::shared().keys()) {
            // rfind() with start 0 can match only at the beginning of the key, so this counts the
            // keys with that prefix.
            count += key.rfind("VyrTransition_Generic_", 0) == 0 ? 1 : 0;
        }
        return count;
    };
    // Pictures must be in the cache now, or the zero expected at the end would prove nothing.
    EXPECT_GT(heroPictures(), 0);
    next->removeFromParentAndCleanup(true);
    next.reset();
    // The parent, the local reference and the autorelease pool can each keep the transition alive.
    // All three have to let go before its pictures can be expected to leave the cache.
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(heroPictures(), 0) << "the hero's pictures leave the cache with the transition";
}

// The boss's cut-scene in a phone, a landscape, a 4:3 and a tall window, in the grassland's
// template and in a lair's villain clip: when each side has spoken, both bubbles lie wholly inside
// the window, some points clear of its edges.
TEST_F(TransitionScreensGl, TheBossCutScenesBubblesKeepClearOfTheWindowsEdges) {
    struct Window {
        int width, height;
    };
    engine::GLView* view = gltest::view();
    // Limits how wide the stage may become in a landscape or 4:3 window. TearDown sets the limit
    // back to 0, as the view is shared with other tests.
    view->setWidestAspect(720.0f / 1280.0f);
    for (const Window window : {Window{720, 1280}, Window{1280, 720}, Window{800, 600}, Window{1080, 2220}}) {
        view->setFrameSize(static_cast<float>(window.width), static_cast<float>(window.height));
        // Read after the window has its new size, because the edges and the margin are measured on
        // this stage. The margin is 1.5 percent of its width, 10.8 points for a width of 720.
        const engine::Size shown = engine::Director::shared().winSize();
        const float margin = shown.width * 0.015f;
        for (const int location : {LocationNS::HORIZONTAL_GRASS, LocationNS::HORIZONTAL_LAIR}) {
            // The location is set before create(), since it decides which of the two clips the
            // cut-scene is built from.
            user()->setCurrentLocation(location);
            engine::RefPtr<VyrBossAnnouncementTransition> boss(VyrBossAnnouncementTransition::create());
            ASSERT_TRUE(boss);
            holder_->addChild(boss.get());
            for (const char* stop : {"stop_boss", "stop_gladion"}) {
                boss->gotoAndStop(stop);
                frames(12);  // the bubbles' pop has settled
                // The villain speaks at "stop_boss" in bubble1, the hero's side at "stop_gladion"
                // in bubble2.
                const char* bubbleName = std::string(stop) == "stop_boss" ? "bubble1" : "bubble2";
                engine::Node* bubble = boss->getChildByName(bubbleName);
                ASSERT_NE(bubble, nullptr) << bubbleName;
                // The frame copy is 720 x 1280, so a picture is saved only from the window of that
                // size.
                if (window.width == 720 && location == LocationNS::HORIZONTAL_GRASS) save(std::string("transition_boss_") + stop);
                const engine::Point low = bubble->nodeToWorld(engine::Point());
                const engine::Point high =
                    bubble->nodeToWorld(engine::Point(bubble->contentSize().width, bubble->contentSize().height));
                EXPECT_TRUE(low.x >= margin && high.x <= shown.width - margin && low.y >= margin &&
                            high.y <= shown.height - margin)
                    << window.width << "x" << window.height << ", location " << location << ", " << bubbleName
                    << " spans x " << low.x << " to " << high.x << ", y " << low.y << " to " << high.y << " of "
                    << shown.width << "x" << shown.height;
            }
            boss->removeFromParentAndCleanup(true);
        }
    }
}

// Every line of the table, by each hero, in each language the package ships: the text keeps to
// its bubble's face and wraps between words.
TEST_F(TransitionScreensGl, EveryHerosLineStaysInsideTheirBubbleInEveryLanguage) {
    for (const char* language : {"en", "fr", "ja"}) {
        speakAsDevice(language);
        // Without this check a language that failed to take effect would let the loop test another
        // one's lines again and pass.
        ASSERT_EQ(LanguageManager::sharedManager()->getLanguageCode(), language);
        for (int hero = 1; hero <= 5; ++hero) {
            for (int other = 1; other <= 5; ++other) {
                // Only the hero under test has a level, so the transition has no one else to
                // choose as speaker; the assertion on next->speaker confirms it.
                VyrCharacterManager::sharedManager()->setLevelForGladion(static_cast<GladionNS::Gladion>(other),
                                                                         other == hero ? 1 : 0);
            }
            // Three languages, five heroes and thirteen locations make 195 transitions.
            for (int location = 1; location <= 13; ++location) {
                user()->setCurrentLocation(location);
                engine::RefPtr<VyrNextLocationTransition> next(VyrNextLocationTransition::create());
                ASSERT_TRUE(next);
                ASSERT_EQ(next->speaker, hero);
                holder_->addChild(next.get());
                // Plain updates move the clip on without drawing, so the long loop draws only the
                // few frames whose pixels it needs.
                for (int i = 0; i < 50; ++i) next->update(1.0f / 60.0f);  // halted on "swap_end", the bubble full size
                auto* line = dynamic_cast<TextLabel*>(next->getChildByName("speechBubble_txt"));
                ASSERT_NE(line, nullptr);
                const std::string where = next->clipName + " at location " + std::to_string(location) + " in " + language +
                                          ": \"" + line->string() + "\"";
                if (location == LocationNS::VERTICAL_DESERT && std::string(language) == "en") {
                    frames(1);  // the desert's lines are among the longest
                    // Cuts the hero's part out of the clip name: the prefix
                    // "VyrTransition_Generic_" has 22 characters, and 26 leaves out the four of an
                    // ending such as ".zip" as well.
                    save("transition_desert_" + next->clipName.substr(22, next->clipName.size() - 26));
                }
                // The letters themselves are not the colour of the face, so the line is hidden for
                // one drawn frame. frame_ keeps that picture after the line is visible again, and
                // offTheFace() sees the bare bubble along the line's rectangle.
                line->setVisible(false);
                frames(1);
                line->setVisible(true);
                EXPECT_EQ(offTheFace(line), 0) << where;
                engine::Node* bubble = next->getChildByName("bubble");
                ASSERT_NE(bubble, nullptr);
                const engine::Point low = bubble->nodeToWorld(engine::Point());
                const engine::Point high =
                    bubble->nodeToWorld(engine::Point(bubble->contentSize().width, bubble->contentSize().height));
                EXPECT_TRUE(low.x >= 0.0f && high.x <= 720.0f && low.y >= 0.0f && high.y <= 1280.0f)
                    << where << ": the bubble reaches out of the window, " << low.x << " to " << high.x;
                const float s = engine::Director::shared().contentScaleFactor();
                // Wraps the line again with the font size it was really drawn at. Size and width
                // are both multiplied by the content scale, so the rows break where they do on
                // screen.
                const std::vector<std::string> rows = engine::TextRasterizer::wrap(
                    line->string(), line->fontName(), line->renderedFontSize() * s, line->dimensions().width * s);
                // Japanese runs without spaces: its rows join as they are.
                const std::string glue = std::string(language) == "ja" ? "" : " ";
                std::string rejoined;
                // A word cut in two gains a space when the rows are joined: "grass" and "land"
                // become "grass land", which differs from the line. In Japanese the comparison
                // shows only that no character was lost.
                for (const std::string& row : rows) rejoined += (rejoined.empty() ? "" : glue) + row;
                EXPECT_EQ(rejoined, line->string()) << where << ": a word broken across rows";
                if (HasFailure()) save("transition_next_location_fault");
                next->removeFromParentAndCleanup(true);
                // Stops at the first line that fails, so that its picture is not overwritten by a
                // later one. The transition has been taken off the scene by then.
                if (HasFailure()) return;
            }
        }
    }
}

}  // namespace

#endif
