// The language checker's walk over every source of texts, its log, and the packaged packs against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devtools/VyrLanguageCheckerPage.h"
#include "engine/core/Director.h"
#include "foundation/ApplicationUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/VyrAddCrateFullPopup.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrSkipQuestPopup.h"
#include "shell/LibraryStartup.h"
#include "tests/devtools/WiredGameFixture.h"
#include "tests/foundation/LanguageTestSupport.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

class LanguageCheckerGl : public WiredGameFixture {
protected:
    void SetUp() override {
        // The registered screens built as the game builds them, so the walk reads their texts.
        setUpWiredGame();
        logging_ = LanguageManager::LOGCSV;
        LanguageManager::LOGCSV = true;
    }
    void TearDown() override {
        LanguageManager::LOGCSV = logging_;
        tearDownWiredGame();
    }
    // The walk's page, started with the inputs its screens read.
    VyrLanguageCheckerPage* startWalk() {
        VyrSkipQuestPopup::QUEST_SLOT = 0;
        VyrAddCrateFullPopup::CRATE_TYPE = CrateTypeNS::WOODEN;
        VyrBuyWithIAPPopup::DIAMONDS_NEEDED = 0;
        engine::Director::shared().runScene(VyrLanguageCheckerPage::scene());
        steps(2);
        return dynamic_cast<VyrLanguageCheckerPage*>(runningPage());
    }
    bool logging_ = false;
};

TEST_F(LanguageCheckerGl, ADescriptionCellLosesItsOuterQuotesAndDoubledQuotes) {
    // One quoted cell holding a comma was split in two; the comma does not come back.
    EXPECT_EQ(VyrLanguageCheckerPage::descriptionText({"description", "\"A \"\"big\"\" tree", " old\""}),
              "A \"big\" tree old");
    EXPECT_EQ(VyrLanguageCheckerPage::descriptionText({"description", "plain"}), "plain");
}

TEST_F(LanguageCheckerGl, TheWalkRunsEveryStateInItsOrderAndWritesTheLogOnce) {
    auto* page = startWalk();
    ASSERT_NE(page, nullptr);
    std::vector<int> states{page->getState()};
    for (int frame = 0; frame < 2000 && page->getState() != LanguageCheckerStateNS::Finish; ++frame) {
        // The packaged pack holds every text the walk asks for, so a text no pack holds is asked too.
        LanguageManager::sharedManager()->getText("languageCheckerTest.absent", "A text no pack holds");
        steps(1);
        if (states.back() != page->getState()) states.push_back(page->getState());
    }
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 15}));
    EXPECT_EQ(VyrSkipQuestPopup::QUEST_SLOT, 1) << "a registered screen gets its inputs before it is built";
    EXPECT_EQ(VyrAddCrateFullPopup::CRATE_TYPE, 3) << "the screens outside the registry are built too";
    EXPECT_EQ(VyrBuyWithIAPPopup::DIAMONDS_NEEDED, 5);
    for (const std::string& skipped : VyrLanguageCheckerPage::skippedPageIds()) {
        const auto& menus = page->getMenuNames();
        EXPECT_EQ(std::find(menus.begin(), menus.end(), skipped), menus.end()) << skipped;
    }
    EXPECT_EQ(page->getDialogueNames().size(), 3u) << "no announcement downloaded";
    const auto& keys = page->getRequestedKeys();
    for (const char* key : {"questDropDown.questTitle", "connectionWarningPopup.check_connection_2_txt",
                            "currencyNames.planetoids", "shieldPage.xp2", "dualPowerOfferNames.0007"}) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    }
    const auto trivia = std::count_if(keys.begin(), keys.end(), [](const std::string& k) { return k.rfind("triviaQuestions.", 0) == 0; });
    EXPECT_EQ(trivia % 5, 0) << "five texts a question";
    steps(1);
    const std::string log = readWholeFile(folders.writable + "_languageManagerNotOnServer.csv");
    // The log holds requested keys the pack lacks, and only those.
    EXPECT_NE(log.find("languageCheckerTest.absent,\"A text no pack holds\""), std::string::npos)
        << "the log lists the requested keys no pack holds";
    EXPECT_EQ(log.find("currencyNames.planetoids"), std::string::npos) << "a key the pack holds stays out of the log";
    const std::size_t requested = keys.size();
    steps(5);
    EXPECT_EQ(page->getRequestedKeys().size(), requested) << "Finish idles";
}

// Each packaged pack, as a device speaking its language reads it.
class LanguageCheckerPacksGl : public LanguageCheckerGl, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        LanguageCheckerGl::SetUp();
        useNoServers();
        speakAsDevice(GetParam());
    }
    void TearDown() override {
        LanguageManager::destroyForTesting();
        ApplicationUtil::resetForTesting();
        ApplicationUtil::setQueries(nullptr, nullptr);
        GameConfig::resetFontOverrideForTesting();
        LanguageCheckerGl::TearDown();
    }
};

// Every text the game asks for is in each pack, so a player in that language never meets an
// English line.
TEST_P(LanguageCheckerPacksGl, TheWalkFindsNoTextThePackLacks) {
    ASSERT_EQ(LanguageManager::sharedManager()->getPreferredLanguage(), GetParam());
    ASSERT_EQ(LanguageManager::sharedManager()->getLastDownloadedLanguageCode(), GetParam()) << "the packaged pack is read";
    auto* page = startWalk();
    ASSERT_NE(page, nullptr);
    for (int frame = 0; frame < 2000 && page->getState() != LanguageCheckerStateNS::Finish; ++frame) steps(1);
    ASSERT_EQ(page->getState(), LanguageCheckerStateNS::Finish);
    steps(1);
    ASSERT_GT(page->getRequestedKeys().size(), 500u) << "the walk asked for the game's texts";
    const std::string log = readWholeFile(folders.writable + "_languageManagerNotOnServer.csv");
    std::vector<std::string> missing;
    for (const std::string& line : StringUtil::splitToStrings(log, "\n")) {
        if (!line.empty() && line != "ID,TEXT") missing.push_back(line);
    }
    std::string listed;
    for (const std::string& line : missing) listed += "  " + line + "\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " texts missing from lang_" << GetParam() << ":\n" << listed;
}

// The world is Quorvale and Solvane is the heroine who lends the Gladions her power, in every
// language: the story's first panel and the tutorials name each the same way.
TEST_P(LanguageCheckerPacksGl, TheStoryAndTheTutorialsNameTheWorldAndTheHeroineAlike) {
    struct Names {
        const char* language;
        const char* world;
        const char* heroine;
    };
    const Names table[] = {{"en", "Quorvale", "Solvane"}, {"fr", "Quorvale", "Solvane"},
                           {"ja", "\u30AF\u30AA\u30EB\u30F4\u30A7\u30A4\u30EB", "\u30BD\u30EB\u30F4\u30A7\u30A4\u30F3"}};
    const Names* names = nullptr;
    for (const Names& row : table) {
        if (std::string(row.language) == GetParam()) names = &row;
    }
    ASSERT_NE(names, nullptr);
    LanguageManager* language = LanguageManager::sharedManager();
    ASSERT_TRUE(language->getExistsOnServer("menus.introductionPage.story1_txt"));
    const std::string story = language->getText("menus.introductionPage.story1_txt", "");
    EXPECT_NE(story.find(names->world), std::string::npos) << story;
    EXPECT_EQ(story.find(names->heroine), std::string::npos) << story;
    for (const char* key : {"tutorial.GladionIntro.messageTxt_0", "menus.VyrMurkhulAnnouncement.line2_txt"}) {
        const std::string text = language->getText(key, "");
        EXPECT_NE(text.find(names->world), std::string::npos) << key << ": " << text;
        EXPECT_EQ(text.find(names->heroine), std::string::npos) << key << ": " << text;
    }
    for (const char* key : {"tutorial.Recycling1.messageTxt_0", "menus.VyrPrePrestigeAnnouncement.line1_txt"}) {
        const std::string text = language->getText(key, "");
        EXPECT_NE(text.find(names->heroine), std::string::npos) << key << ": " << text;
        EXPECT_EQ(text.find(names->world), std::string::npos) << key << ": " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Packaged, LanguageCheckerPacksGl, ::testing::Values("en", "fr", "ja"),
                         [](const ::testing::TestParamInfo<const char*>& language) { return std::string(language.param); });

}  // namespace
