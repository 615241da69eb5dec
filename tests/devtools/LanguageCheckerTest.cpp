// The language checker's walk over every source of texts, and its log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devtools/VyrLanguageCheckerPage.h"
#include "engine/core/Director.h"
#include "foundation/FileUtil.h"
#include "foundation/LanguageManager.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/VyrAddCrateFullPopup.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrSkipQuestPopup.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

class LanguageCheckerGl : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        VyrTutorial::setEventSinkForTesting([](const std::string&, const std::map<std::string, std::string>&) {});
        logging_ = LanguageManager::LOGCSV;
        LanguageManager::LOGCSV = true;
    }
    void TearDown() override {
        VyrTutorial::setEventSinkForTesting(nullptr);
        LanguageManager::LOGCSV = logging_;
        tearDownScreens();
        PlayerStateFixture::TearDown();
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
    VyrSkipQuestPopup::QUEST_SLOT = 0;
    VyrAddCrateFullPopup::CRATE_TYPE = CrateTypeNS::WOODEN;
    VyrBuyWithIAPPopup::DIAMONDS_NEEDED = 0;
    engine::Director::shared().runScene(VyrLanguageCheckerPage::scene());
    steps(2);
    auto* page = dynamic_cast<VyrLanguageCheckerPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    std::vector<int> states{page->getState()};
    for (int frame = 0; frame < 2000 && page->getState() != LanguageCheckerStateNS::Finish; ++frame) {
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
    const auto listed = std::count_if(keys.begin(), keys.end(), [&log](const std::string& key) {
        return log.find(key + ",") != std::string::npos || log.find(key + "\"") != std::string::npos;
    });
    EXPECT_GT(listed, 0) << "the log lists the requested keys no pack holds";
    EXPECT_EQ(log.find("currencyNames.planetoids"), std::string::npos) << "a key the pack holds stays out of the log";
    const std::size_t requested = keys.size();
    steps(5);
    EXPECT_EQ(page->getRequestedKeys().size(), requested) << "Finish idles";
}

}  // namespace
