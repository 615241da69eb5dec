/*
 * Follows a deep link through its two steps. buildDeepLinkInfo splits the text into two pending
 * lists, the locations and their modifiers, and parseDeepLink lands the first entry as the current
 * location with its attributes and empties the lists. triggerIAM then acts on the landed
 * attributes. All of this is static state, so the fixture resets it around each test, and the
 * receivers record their calls in globals.
 */
#include <gtest/gtest.h>

#include "foundation/DeepLinkingUtil.h"

namespace {

std::vector<std::string> g_events;
int g_polls = 0;
int g_returns = 0;
void recordEvent(const std::string& name) { g_events.push_back(name); }
void recordPoll() { ++g_polls; }
void recordReturn() { ++g_returns; }

class DeepLinkingUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeepLinkingUtil::resetForTesting();
        g_events.clear();
        g_polls = 0;
        g_returns = 0;
        DeepLinkingUtil::Receivers receivers;
        receivers.sendEvent = recordEvent;
        receivers.pollInAppMessages = recordPoll;
        receivers.returnToBattle = recordReturn;
        DeepLinkingUtil::setReceivers(receivers);
    }
    void TearDown() override { DeepLinkingUtil::resetForTesting(); }
};

using Texts = std::vector<std::string>;

TEST_F(DeepLinkingUtilTest, ALinkWithAttributesLandsItsLocationAndAttributes) {
    DeepLinkingUtil::buildDeepLinkInfo("app://shop:sale");
    EXPECT_EQ(Texts{"shop"}, DeepLinkingUtil::DEEP_LINK_URL_PATH);
    // The modifier keeps its leading colon. Splitting ":sale" at the colons therefore gives an
    // empty first attribute and then "sale", as checked below.
    EXPECT_EQ(Texts{":sale"}, DeepLinkingUtil::DEEP_LINK_URL_MODIFIER);
    EXPECT_FALSE(DeepLinkingUtil::FINISHED);
    EXPECT_EQ(1, g_returns);
    // Set by hand so that the test can see parseDeepLink clear it.
    DeepLinkingUtil::STARTED = true;
    DeepLinkingUtil::parseDeepLink();
    EXPECT_EQ("shop", DeepLinkingUtil::DEEP_LINK_LOCATION);
    EXPECT_EQ((Texts{"", "sale"}), DeepLinkingUtil::DEEP_LINK_ATTRIBUTES);
    EXPECT_TRUE(DeepLinkingUtil::isAttributeSet("sale"));
    EXPECT_FALSE(DeepLinkingUtil::isAttributeSet("Sale"));
    EXPECT_TRUE(DeepLinkingUtil::FINISHED);
    EXPECT_FALSE(DeepLinkingUtil::STARTED);
    EXPECT_TRUE(DeepLinkingUtil::DEEP_LINK_URL_PATH.empty());
}

TEST_F(DeepLinkingUtilTest, AnUnknownLocationLandsOnTheBattleWithItsTextAsAttribute) {
    DeepLinkingUtil::buildDeepLinkInfo("app://unknownpage");
    EXPECT_EQ(Texts{"engine"}, DeepLinkingUtil::DEEP_LINK_URL_PATH);
    // The unknown text is stored without a colon, so it lands as the first attribute with no empty
    // one before it.
    EXPECT_EQ(Texts{"unknownpage"}, DeepLinkingUtil::DEEP_LINK_URL_MODIFIER);
    DeepLinkingUtil::parseDeepLink();
    EXPECT_EQ("engine", DeepLinkingUtil::DEEP_LINK_LOCATION);
    EXPECT_EQ(Texts{"unknownpage"}, DeepLinkingUtil::DEEP_LINK_ATTRIBUTES);
}

TEST_F(DeepLinkingUtilTest, LocationsMapToTheirPageIds) {
    struct Case { const char* location; const char* page; };
    for (Case c : {Case{"shop", "shop"}, Case{"island", "sunmere"}, Case{"crates", "crates"}, Case{"settings", "settings"},
                   Case{"shield", "shield"}, Case{"recycle", "tapPalletEngine"}, Case{"powers", "powerGallery"},
                   Case{"engine", ""}, Case{"sunmere", ""}}) {
        EXPECT_EQ(c.page, DeepLinkingUtil::pageFromLocationId(c.location)) << c.location;
        // The first character of an empty text is 0, so a location is expected to be valid exactly
        // when it has a page id. "sunmere" is the page id of "island" but not itself a location.
        EXPECT_EQ(*c.page != 0, DeepLinkingUtil::isValidLocation(c.location)) << c.location;
    }
}

TEST_F(DeepLinkingUtilTest, OnlyTheFirstPartOfALinkIsLanded) {
    DeepLinkingUtil::buildDeepLinkInfo("app://shop/crates");
    EXPECT_EQ((Texts{"shop", "crates"}), DeepLinkingUtil::DEEP_LINK_URL_PATH);
    DeepLinkingUtil::parseDeepLink();
    EXPECT_EQ("shop", DeepLinkingUtil::DEEP_LINK_LOCATION);
    EXPECT_TRUE(DeepLinkingUtil::DEEP_LINK_ATTRIBUTES.empty());
    DeepLinkingUtil::DEEP_LINK_LOCATION = "unchanged";
    // The first call also threw away "crates", so this one finds nothing pending and must leave
    // the location alone.
    DeepLinkingUtil::parseDeepLink();
    EXPECT_EQ("unchanged", DeepLinkingUtil::DEEP_LINK_LOCATION);
}

TEST_F(DeepLinkingUtilTest, ALinkWithoutPartsLeavesNothingPending) {
    DeepLinkingUtil::buildDeepLinkInfo("app://shop");
    // A link with no part after the scheme still clears what was pending: "shop" from the line
    // before must be gone.
    DeepLinkingUtil::buildDeepLinkInfo("app:");
    EXPECT_TRUE(DeepLinkingUtil::DEEP_LINK_URL_PATH.empty());
    DeepLinkingUtil::buildDeepLinkInfo("");
    EXPECT_TRUE(DeepLinkingUtil::DEEP_LINK_URL_PATH.empty());
}

TEST_F(DeepLinkingUtilTest, TriggerAttributesSendTheirEventAndAskForAMessage) {
    DeepLinkingUtil::buildDeepLinkInfo("app://engine:Trigger_IAM:SpringSale:trigger_iam");
    DeepLinkingUtil::parseDeepLink();
    // The leading colon gives the empty first attribute again, and the case of each attribute is
    // kept.
    EXPECT_EQ((Texts{"", "Trigger_IAM", "SpringSale", "trigger_iam"}), DeepLinkingUtil::DEEP_LINK_ATTRIBUTES);
    DeepLinkingUtil::triggerIAM();
    // Two attributes spell the trigger in different case, yet neither is sent as an event:
    // "SpringSale" is the one event, and a single message poll follows.
    EXPECT_EQ(Texts{"SpringSale"}, g_events);
    EXPECT_EQ(1, g_polls);
}

TEST_F(DeepLinkingUtilTest, ANewLinkReplacesAPendingOne) {
    DeepLinkingUtil::buildDeepLinkInfo("app://shop:sale");
    DeepLinkingUtil::buildDeepLinkInfo("app://island");
    DeepLinkingUtil::parseDeepLink();
    EXPECT_EQ("island", DeepLinkingUtil::DEEP_LINK_LOCATION);
    EXPECT_FALSE(DeepLinkingUtil::isAttributeSet("sale"));
}

}  // namespace
