// Pictures of the crate screens, drawn headless and checked by pixel probes. With
// SOLVANE_SCREENSHOT_DIR set, each frame is also written there as a PPM picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/ApplicationUtil.h"
#include "battle/VyrHud.h"
#include "engine/core/RGBA.h"
#include "engine/ui/ImageButton.h"
#include "foundation/BigNumber.h"
#include "foundation/GameConfig.h"
#include "state/KUserManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrAbilityManager.h"
#include "tests/foundation/LanguageTestSupport.h"
#include "tests/screens/shop/CrateScreensTestSupport.h"

namespace {

// Judges drawn frames of 720 by 1280 pixels, four bytes each, either by the colour at one point or
// by the set of pixels a node covers. Measuring a node compares two frames drawn one after the
// other, so the scene has to be frozen first.
class CrateScreenshotsGl : public CrateScreensFixture {
protected:
    // A node's position is in its parent's coordinates, hence the conversion through the parent.
    // The offset moves the probe aside, for instance off a button's label and onto its face.
    // Without a node or parent each channel is -1, so a check such as r > b + 60 compares -1 with
    // 59 and fails.
    gltest::Rgba underPosition(engine::Node* node, const engine::Point& offset = engine::Point()) const {
        if (!node || !node->parent()) return {-1, -1, -1, -1};
        const engine::Point p = node->parent()->nodeToWorld(node->position()) + offset;
        return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Pauses the node and its whole subtree, so that a step redraws the screen without moving it.
    // Nodes added afterwards are not covered and need another call.
    static void freeze(engine::Node* node) {
        if (!node) return;
        node->pauseAll();
        for (const auto& child : node->children()) freeze(child.get());
    }
    // The counterpart of freeze, needed before any steps that are meant to advance the screen. It
    // resumes each node of the subtree, including one that was already paused before the freeze.
    static void resume(engine::Node* node) {
        if (!node) return;
        node->resumeAll();
        for (const auto& child : node->children()) resume(child.get());
    }
    // The pixels a node draws on a frozen screen: the frame with it against the frame without it,
    // widened by 3 pixels, so that two pieces closer than 6 pixels count as overlapping.
    struct Footprint {
        // One flag per pixel, row by row: pixel (x, y) is at y * 720 + x.
        std::vector<bool> mask = std::vector<bool>(720 * 1280, false);
        // The bounds start inside out, so the first pixel set replaces all four through min and
        // max.
        int x0 = 720, y0 = 1280, x1 = -1, y1 = -1;  // the set pixels' bounds, empty when x1 < x0
    };
    // Draws the frame with the node, hides it, draws again and marks where the two differ. A null
    // or hidden node gives an empty print, and so does one whose pixels match what lies behind it.
    // On a moving screen, other nodes' changes would be counted as this node's.
    Footprint footprint(engine::Node* node) {
        Footprint print;
        std::vector<bool>& mask = print.mask;
        if (!node || !node->isVisible()) return print;
        steps(1);
        // This has to be a copy, because the next step draws over frame_.
        const std::vector<unsigned char> with = frame_;
        node->setVisible(false);
        steps(1);
        // Visibility is restored but nothing is redrawn, so frame_ still lacks the node. A caller
        // that wants the full picture must step once more.
        node->setVisible(true);
        for (int y = 0; y < 1280; ++y) {
            for (int x = 0; x < 720; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * 720 + x) * 4;
                // The red, green and blue differences are added up and alpha is ignored.
                // Differences of 12, 13 and 14 make 39 and are skipped as noise, while a sum of 40
                // counts as drawn.
                if (std::abs(with[i] - frame_[i]) + std::abs(with[i + 1] - frame_[i + 1]) + std::abs(with[i + 2] - frame_[i + 2]) < 40) continue;
                // Each changed pixel marks a 7 by 7 square, clipped at the frame's edges. Changed
                // pixels at x 100 and 106 on one row widen to 97-103 and 103-109 and meet at 103.
                // At 100 and 107 they stay apart.
                for (int dy = -3; dy <= 3; ++dy) {
                    for (int dx = -3; dx <= 3; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u >= 0 && v >= 0 && u < 720 && v < 1280) {
                            mask[static_cast<std::size_t>(v * 720 + u)] = true;
                            print.x0 = std::min(print.x0, u);
                            print.y0 = std::min(print.y0, v);
                            print.x1 = std::max(print.x1, u);
                            print.y1 = std::max(print.y1, v);
                        }
                    }
                }
            }
        }
        return print;
    }
    // The node may be null, in which case its footprint is empty and it takes no part in the
    // comparison. An empty group matches no other piece, not even another with an empty group.
    struct Piece {
        std::string name;
        engine::Node* node;
        std::string group;  // pieces of one group (a button and its texts) lie on each other
    };
    // Every text of the card reveal and of the popup round it against every other piece there:
    // no two share a pixel.
    void expectNoTextOverlaps(VyrCrateRewardPopup* popup, const std::string& picture) {
        VyrGachaRevealPage* reveal = popup->getRevealPage();
        ASSERT_NE(reveal, nullptr);
        // The scene is still frozen when this method returns, so the caller must resume it before
        // playing on.
        freeze(engine::Director::shared().runningScene());
        std::vector<Piece> pieces = {{"tap_txt", popup->getChildByName("tap_txt"), ""}};
        for (const char* name : {"power_gem_corner_txt", "fragment_count_txt", "level_txt", "level_up_txt",
                                 "power_activated_txt", "power_gameplay_description", "power_flavour_description",
                                 "power_level_txt", "fragments_lost_txt", "card_frame", "power_gem_border",
                                 "power_gem_border2"}) {
            // The three names that begin with power_gem, the corner text and the two borders, form
            // one group, since that text lies on the gem.
            pieces.push_back({name, reveal->getChildByName(name), std::string(name).rfind("power_gem", 0) == 0 ? "gem" : ""});
        }
        for (int n = 1; n <= 5; ++n) {
            pieces.push_back({"rarity_name_" + std::to_string(n) + "_txt", reveal->getChildByName("rarity_name_" + std::to_string(n) + "_txt"), ""});
            pieces.push_back({"stars_" + std::to_string(n), reveal->getChildByName("stars_" + std::to_string(n)), ""});
        }
        for (const char* button : {"activate", "skip", "activate_ok", "next"}) {
            for (const char* part : {"_btn", "_txt"}) {
                // The group is the button's full name, so activate_txt may lie on activate_btn,
                // while activate and activate_ok are still held apart from each other.
                pieces.push_back({std::string(button) + part, reveal->getChildByName(std::string(button) + part), button});
            }
        }
        // The price's icon and text are drawn on the activate button, so they join its group.
        pieces.push_back({"activate_currency_icon", reveal->getChildByName("activate_currency_icon"), "activate"});
        pieces.push_back({"activate_currency_txt", reveal->getChildByName("activate_currency_txt"), "activate"});
        std::vector<Footprint> masks;
        // All pieces are measured before any are compared, each against the same frozen screen.
        // The masks keep the order of the pieces, so one index serves both lists.
        for (const Piece& piece : pieces) masks.push_back(footprint(piece.node));
        // The last footprint may have left its node out of the frame, so the screen is drawn again
        // before the picture is saved.
        steps(1);
        savePicture(picture);
        int texts = 0;
        for (std::size_t a = 0; a < pieces.size(); ++a) {
            // Texts are recognised by name: "_txt" anywhere in it, or "description". Frames,
            // borders, stars and buttons are only compared against, never with one another.
            const bool isText = pieces[a].name.find("_txt") != std::string::npos || pieces[a].name.find("description") != std::string::npos;
            // Texts that are hidden or draw nothing are passed over and do not add to the count
            // checked at the end.
            if (!isText || masks[a].x1 < masks[a].x0) continue;
            ++texts;
            for (std::size_t b = 0; b < pieces.size(); ++b) {
                // Every text meets the whole list, so two overlapping texts are reported twice,
                // once from each side.
                if (a == b || (!pieces[a].group.empty() && pieces[a].group == pieces[b].group)) continue;
                // Only where the two bounds meet can the pieces share a pixel.
                const int x0 = std::max(masks[a].x0, masks[b].x0), x1 = std::min(masks[a].x1, masks[b].x1);
                // An empty print has x from 720 to -1 and y from 1280 to -1, so the common range
                // is empty too and the loops below do not run.
                const int y0 = std::max(masks[a].y0, masks[b].y0), y1 = std::min(masks[a].y1, masks[b].y1);
                long shared = 0;
                for (int y = y0; y <= y1; ++y) {
                    for (int x = x0; x <= x1; ++x) {
                        const std::size_t i = static_cast<std::size_t>(y * 720 + x);
                        shared += masks[a].mask[i] && masks[b].mask[i];
                    }
                }
                EXPECT_EQ(shared, 0) << pieces[a].name << " overlaps " << pieces[b].name;
            }
        }
        // With every text hidden, the loops above would find no overlap and pass. This minimum
        // makes sure that something was really compared.
        EXPECT_GE(texts, 4) << "the card's texts are drawn";
    }
};

TEST_F(CrateScreenshotsGl, TheCratesPageShowsEachSlotsState) {
    // Slot 1 has a crate that started 600 before kNow, slot 2 has one that was not started, and
    // slot 3 is left empty.
    holdCrates({CrateTypeNS::STEEL, CrateTypeNS::WOODEN}, {kNow - 600, -1});
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("crates"));
    steps(60);
    savePicture("crates_page");
    auto* page = dynamic_cast<VyrCratesPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    // The unlocking slot is gold, the empty one dark.
    const gltest::Rgba active = underPosition(page->getChildByName("bg_active_1"), engine::Point(70, 0));
    const gltest::Rgba empty = underPosition(page->getChildByName("bg_inactive_3"), engine::Point(70, 0));
    // Gold is told by red standing well above blue, which leaves room for shading in the art.
    EXPECT_GT(active.r, active.b + 60) << active;
    EXPECT_GT(brightness(active), brightness(empty) + 150) << active << " vs " << empty;
}

// With a crate collected the battle's CRATES tab is open; over the crates page it cannot be
// pressed, yet it is the page's own tab and is drawn open, and the page keeps inside the window.
// Each slot's state, "UNLOCKING..." the widest, is written as it stands in every language: in
// English, French and Japanese its letters keep inside the slot's face with room to spare.
TEST_F(CrateScreenshotsGl, EachSlotsStateFitsItsSlotInEveryLanguage) {
    for (const char* language : {"en", "fr", "ja"}) {
        speakAsDevice(language);
        // Unlocking, waiting and empty; then ready to open.
        for (const std::int64_t start : {kNow - 600, kNow - 1000000}) {
            // Only the first crate's start changes between the two rounds. The second round's
            // start lies far enough back for the crate to be ready to open.
            holdCrates({CrateTypeNS::STEEL, CrateTypeNS::WOODEN}, {start, -1});
            engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("crates"));
            steps(60);
            auto* page = dynamic_cast<VyrCratesPage*>(runningPage());
            ASSERT_NE(page, nullptr);
            // The footprints below need a still screen, and the saved picture then shows the same
            // moment that is measured.
            freeze(engine::Director::shared().runningScene());
            savePicture(std::string("crates_page_states_") + language + (start == kNow - 600 ? "" : "_ready"));
            for (int n = 1; n <= 3; ++n) {
                engine::Node* text = page->getChildByName("text" + std::to_string(n) + "_txt");
                // The inactive background gives the slot's box in every state, also for slot 1,
                // whose crate is unlocking or ready. Only its geometry is used, not its pixels.
                engine::Node* slot = page->getChildByName("bg_inactive_" + std::to_string(n));
                ASSERT_NE(text, nullptr);
                ASSERT_NE(slot, nullptr);
                const Footprint ink = footprint(text);
                // An empty footprint would have x0 = 720 and x1 = -1. Stopping here keeps a text
                // that was not drawn from being judged by those bounds.
                ASSERT_LE(ink.x0, ink.x1) << "slot " << n << "'s state is drawn in " << language;
                const engine::Rect face = worldBox(slot);
                // The letters stay on the plate at the head of the slot, a tenth of its width in
                // from each side (the footprint is widened by 3 pixels).
                const float inset = face.size.width * 0.1f - 3.0f;
                // For a face 200 wide from x 100 to 300, the inset is 20 - 3 = 17 and the limits
                // are 117 and 283. A letter starting at 120 has a footprint from 117, so it just
                // fits.
                const float left = face.minX() + inset, right = face.maxX() - inset;
                EXPECT_TRUE(ink.x0 >= left && ink.x1 <= right)
                    << language << ", slot " << n << " \"" << page->getStringForText("text" + std::to_string(n) + "_txt")
                    << "\": its letters span x " << ink.x0 + 3 << " to " << ink.x1 - 3 << ", the slot " << face.minX()
                    << " to " << face.maxX();
            }
            resume(engine::Director::shared().runningScene());
        }
    }
    speakAsDevice("en");
}

TEST_F(CrateScreenshotsGl, TheCratesPageDrawsItsOwnTabOpenAndFitsTheWindow) {
    BigNumber* collected = BigNumber::create();
    collected->setValue(1.0);
    // One collected crate is what opens the CRATES tab, and the count is stored as a BigNumber's
    // string under the objective's key.
    KUserManager::sharedManager()->setStringValueForKey(collected->toString(), VyrObjectivesManager::getKey(StatTypeNS::CRATES_COLLECTED));
    holdCrates({CrateTypeNS::WOODEN}, {-1});
    ScreenBattleLink::Hooks hooks;
    // The hook records the page id and the lightweight flag in the hud's statics. It has to be set
    // before the scene runs, so that the page comes up with a real hud whose tabs can be checked.
    hooks.enterHudPage = [](const std::string& id) {
        VyrHud::HUD_CURRENT_PAGE = id;
        VyrHud::LIGHTWEIGHT = true;
    };
    hooks.createHud = []() -> engine::Node* { return VyrHud::create(); };
    ScreenBattleLink::setHooks(hooks);
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("crates"));
    steps(60);
    savePicture("crates_page_hud");
    VyrHud* hud = running<VyrHud>();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->getButtonByName("crates_btn")->isEnabled()) << "the open page's tab is not pressed again";
    EXPECT_FALSE(hud->getChildByName("crates_lock")->isVisible()) << "no padlock on an open tab";
    EXPECT_EQ(dynamic_cast<engine::RGBA*>(hud->getChildByName("crates_txt"))->color().r, 255) << "the tab's name is not greyed";
    const engine::Rect tab = worldBox(hud->getButtonByName("crates_btn"));
    // The middle of the tab's box is tried, where a locked tab would answer with its tooltip.
    EXPECT_FALSE(hud->checkTooltipAtPosition(engine::Point(tab.midX(), tab.midY()))) << "no locked tab's tooltip";
    auto* page = dynamic_cast<VyrCratesPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    for (const char* name : {"panel_bg", "content_btn", "banner1_btn", "banner2_btn"}) {
        const engine::Rect box = worldBox(page->getChildByName(name));
        EXPECT_GE(box.minX(), 0.0f) << name;
        EXPECT_LE(box.maxX(), 720.0f) << name;
    }
    // The hook above wrote these two statics and resetScreenStatics does not cover them, so the
    // test puts them back itself.
    VyrHud::HUD_CURRENT_PAGE = "engine";
    VyrHud::LIGHTWEIGHT = false;
}

TEST_F(CrateScreenshotsGl, TheRewardPopupRevealsItsDiamonds) {
    VyrCrateRewardPopup::CRATE_TYPE = CrateTypeNS::STEEL;
    // SetUp has emptied the reward, so the diamonds are its only prize and the popup should still
    // be on step 0 after the reveal.
    VyrCrateRewardPopup::REWARD.diamonds = 12;
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("crateRewardPopup"));
    steps(20);
    savePicture("crate_reward_closed");
    auto* popup = dynamic_cast<VyrCrateRewardPopup*>(runningPage());
    ASSERT_NE(popup, nullptr);
    // The popup waits closed until it is tapped, and this full-popup button takes that tap. The
    // picture before it shows the closed state.
    press(popup, "crates_popup_clickblock");
    steps(100);
    savePicture("crate_reward_diamonds");
    EXPECT_EQ(popup->getPrizeStep(), 0);
    const gltest::Rgba icon = underPosition(popup->getChildByName("diamonds_icon"));
    EXPECT_GT(icon.b, 150) << "the diamond shows: " << icon;
}

TEST_F(CrateScreenshotsGl, ACardPrizeShowsItsRevealInsideThePopup) {
    VyrCrateRewardPopup::CRATE_TYPE = -1;
    VyrCrateRewardPopup::REWARD.abilities = {{201, 8}};
    // The stored count already includes the prize. With 8 held and 8 won, the whole stock is new.
    KUserManager::sharedManager()->setIntValueForKey(8, "ability_count_201");
    // The reveal starts by itself, so unlike the diamonds test this one presses nothing.
    VyrGachaRevealPage::SHOULD_REVEAL_IMMEDIATELY = true;
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("crateRewardPopup"));
    steps(90);
    savePicture("crate_reward_card");
    auto* popup = dynamic_cast<VyrCrateRewardPopup*>(runningPage());
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getRevealPage(), nullptr);
    EXPECT_TRUE(popup->getRevealPage()->isVisible());
    EXPECT_FALSE(popup->getChildByName("crates_popup_clickblock")->isVisible()) << "the reveal takes the taps";
    // The probe sits 80 to the right of the button's position, to read its gold face and not the
    // lettering.
    const gltest::Rgba next = underPosition(popup->getRevealPage()->getChildByName("next_btn"), engine::Point(80, 0));
    EXPECT_GT(next.r, next.b + 60) << "the reveal's next button shows: " << next;
}

TEST_F(CrateScreenshotsGl, ACompletedCardsTextsLieClearOfEachOtherAndOfTheTapHint) {
    // The game's fonts in English; in other languages every text takes the override font.
    for (const std::string language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        // Being static, this string can be read by the query lambda below, which captures nothing.
        // Each round assigns it again, because the initialiser of a static runs only once.
        static std::string code;
        code = language;
        ApplicationUtil::resetForTesting();
        ApplicationUtil::setQueries([] { return code; }, [] { return std::string("GB"); });
        // The font override depends on the language, so it is dropped once the new queries are in
        // place and can be worked out afresh.
        GameConfig::resetFontOverrideForTesting();
        // The first round activates the card, so its level goes back to 0 for the second language
        // to start from the same point.
        VyrAbilityManager::sharedManager()->setLevel(201, 0);
        // A prize that completes the card: the activation offer, then the activated power.
        VyrCrateRewardPopup::CRATE_TYPE = -1;
        VyrCrateRewardPopup::REWARD.abilities = {{201, 64}};
        KUserManager::sharedManager()->setIntValueForKey(64, "ability_count_201");
        VyrUserManager::sharedManager()->addToTotalDiamonds(50, "test");
        VyrGachaRevealPage::SHOULD_REVEAL_IMMEDIATELY = true;
        engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("crateRewardPopup"));
        steps(1);
        auto* popup = dynamic_cast<VyrCrateRewardPopup*>(runningPage());
        ASSERT_NE(popup, nullptr);
        // Steps until the reveal page stands on the given frame label, for at most 600 steps, and
        // copes with the page not existing yet. If the label is not reached, the second assertion
        // names the one it stopped on. The six extra steps let the frame settle. A failed
        // assertion leaves only the lambda, not the test.
        auto reach = [&](const std::string& label) {
            for (int i = 0; i < 600 && !(popup->getRevealPage() && popup->getRevealPage()->currentFrameLabel() == label); ++i) steps(1);
            ASSERT_NE(popup->getRevealPage(), nullptr);
            ASSERT_EQ(popup->getRevealPage()->currentFrameLabel(), label);
            steps(6);
        };
        reach("spark_loop");
        expectNoTextOverlaps(popup, "crate_reward_card_complete_" + language);
        // The overlap check left the scene frozen. Without this call the activation could not
        // play, and the next reach would use up its steps in vain.
        resume(engine::Director::shared().runningScene());
        press(popup->getRevealPage(), "activate_btn");
        reach("activated_power_loop");
        expectNoTextOverlaps(popup, "crate_reward_card_activated_" + language);
    }
    // The language queries and the font override are process-wide, so both are cleared for the
    // tests that follow.
    ApplicationUtil::resetForTesting();
    GameConfig::resetFontOverrideForTesting();
}

TEST_F(CrateScreenshotsGl, TheRevealPageShowsTheTurnedCard) {
    // 40 fragments held, 12 of them new: 28 tiles show at the turn and 12 fly in.
    KUserManager::sharedManager()->setIntValueForKey(40, "ability_count_101");
    VyrGachaRevealPage::REWARD = {101, 12};
    VyrGachaRevealPage::SHOULD_REVEAL_IMMEDIATELY = true;
    // The RefPtr holds the page for the whole test, so it can still be questioned after the steps.
    engine::RefPtr<VyrGachaRevealPage> page(VyrGachaRevealPage::create());
    ASSERT_NE(page.get(), nullptr);
    runWith(page.get());
    steps(120);
    savePicture("gacha_reveal");
    // By now the animation should have come to rest on the label where the next button is offered.
    EXPECT_EQ(page->currentFrameLabel(), "next_stop");
    EXPECT_TRUE(page->getTilesToReveal().empty()) << "every new tile has flown in";
    const gltest::Rgba next = underPosition(page->getChildByName("next_btn"), engine::Point(80, 0));
    EXPECT_GT(next.r, next.b + 60) << "the gold next button shows: " << next;
}

TEST_F(CrateScreenshotsGl, TheAddCratePopup) {
    // The fixture's reset does not cover this static, so the test sets it before creating the
    // popup.
    VyrAddCratePopup::CRATE_TYPE = CrateTypeNS::BOSS;
    engine::RefPtr<VyrAddCratePopup> popup(VyrAddCratePopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    steps(50);
    savePicture("add_crate_popup");
    const gltest::Rgba button = underPosition(popup->getChildByName("start_unlock_btn"));
    EXPECT_GT(button.g, button.b + 40) << "the green start button shows: " << button;
}

TEST_F(CrateScreenshotsGl, TheAddCrateFullPopup) {
    // All three slots are taken and none has a start time. The popup is then created directly,
    // without trying to add a fourth crate.
    holdCrates({1, 2, 3}, {-1, -1, -1});
    VyrAddCrateFullPopup::CRATE_TYPE = CrateTypeNS::STEEL;
    engine::RefPtr<VyrAddCrateFullPopup> popup(VyrAddCrateFullPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    steps(50);
    savePicture("add_crate_full_popup");
    const gltest::Rgba button = underPosition(popup->getChildByName("unlock_now_btn"));
    EXPECT_GT(button.r, button.b + 60) << "the gold open button shows: " << button;
}

TEST_F(CrateScreenshotsGl, TheDroneAndQuizPopups) {
    engine::RefPtr<VyrDroneCratePopup> drone(VyrDroneCratePopup::create());
    ASSERT_NE(drone.get(), nullptr);
    // The scene is kept because the quiz popup is added to it later, in place of the drone popup.
    engine::Scene* scene = runWith(drone.get());
    steps(40);
    savePicture("drone_popup");
    const gltest::Rgba decode = underPosition(drone->getChildByName("decode_btn"), engine::Point(100, 0));
    EXPECT_GT(decode.g, decode.b + 40) << "the green decode button shows: " << decode;
    // The drone popup leaves the scene so that it cannot show in the quiz picture or under its
    // probe. The RefPtr still holds the object until the test ends.
    drone->removeFromParentAndCleanup(true);
    engine::RefPtr<VyrCrateQuizPopup> quiz(VyrCrateQuizPopup::create());
    ASSERT_NE(quiz.get(), nullptr);
    scene->addChild(quiz.get());
    steps(40);
    savePicture("quiz_popup");
    // A non-empty id shows that the popup has picked a question, whichever one it is.
    EXPECT_FALSE(quiz->getQuestionId().empty());
    EXPECT_GT(brightness(underPosition(quiz->getChildByName("bubble_mc"), engine::Point(220, 0))), 600) << "the question bubble shows";
}

TEST_F(CrateScreenshotsGl, TheDropRateTables) {
    engine::RefPtr<VyrGachaDropRatePopup> popup(VyrGachaDropRatePopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    steps(40);
    savePicture("drop_rates");
    // The popup must have finished opening before its table is read. One cell of the wooden
    // crate's table then stands as a sample for the rest.
    EXPECT_EQ(popup->getCurrentState(), VyrGachaDropRatePopup::STATE_SHOWN);
    EXPECT_NE(popup->getStringForText("sc_wooden_2_1_txt"), "!0");
}

}  // namespace
