#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "foundation/FileUtil.h"
#include "foundation/HttpClient.h"
#include "foundation/ServerConfig.h"
#include "foundation/VyrContentManager.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/shop/VyrDroneCratePopup.h"
#include "screens/shop/VyrWatchVideoPage.h"
#include "tests/foundation/ContentTestSupport.h"
#include "tests/foundation/NetTestSupport.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/scenes/pages/NamedPage.h"
#include "tests/state/PlayerStateTestSupport.h"
#include "tests/support/TestServer.h"

namespace {

using namespace layouttest;

const char* const kVillainClip = "VyrMurkhulAnnouncement.zip";
const char* const kServiceClip = "VyrPublicServiceAnnoucement3.zip";

// The announcements as the content service sends them: the game's package holds the villain
// fight's clip only; the service announcement exists only as a download. The server's clips carry
// a text "downloaded_txt" that the packaged one lacks.
class DownloadedAnnouncementsNet : public PlayerStateFixture, public ScreenFixture {
protected:
    using NextPage = NamedPage<11>;

    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        ASSERT_TRUE(TestServer::shared().ok()) << "the loopback test server did not start";
        VyrContentManager::destroyForTesting();
        HttpClient::sharedManager()->setCABundle(TestServer::shared().caBundle());
        ContentEvents::install();
        base_ = std::string("announcements/") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        NextPage::pageName() = "shop";
        PageRegistry::bindClass("VyrShopPage", &createAbstractScene<NextPage>);
        PageRegistry::bindClass("VyrDialoguePage", &createAbstractScene<VyrDialoguePage>);
        VyrWatchVideoPage::DID_FINISH = false;
        VyrWatchVideoPage::HAS_ENDED = false;
    }
    void TearDown() override {
        VyrDialoguePage::DIALOGUE.clear();
        VyrDialoguePage::NEXT_PAGE.clear();
        VyrContentManager::destroyForTesting();
        HttpClient::sharedManager()->setCABundle("");
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }

    // A fresh content service in a folder of its own, whose version list names both clips.
    void serveFolder(const std::string& folder) {
        VyrContentManager::destroyForTesting();
        for (const char* name : {kVillainClip, kServiceClip}) {
            std::remove((folders.cache + name).c_str());
            std::remove((folders.cache + name + ".string").c_str());
        }
        FileUtil::purgeCachedEntries();
        const std::string root = base_ + folder;
        const TestServer& server = TestServer::shared();
        ServerConfig::configure(server.url(root + "game/"), server.url(root + "cdn/"), server.url(root + "s3/"),
                                server.url(root + "trust/"));
        server.writeFixture(root + "game/config/v1.4.0/version.cfg", "v=2;");
        ASSERT_TRUE(TestServer::writePythonZip(
            archivePath(folder, "remote_config.json"),
            {{"remote_config.json", versionList(3, {{"remote_config.json", {1, 2}},
                                                     {"gatcha_rates.csv", {2, 0}},
                                                     {kVillainClip, {0, 1}},
                                                     {kServiceClip, {0, 1}}})}}));
    }
    std::string archivePath(const std::string& folder, const std::string& name) const {
        return base_ + folder + "cdn/assets/v1.4.0.1/" + name + (name == "remote_config.json" ? ".zip.r2" : ".zip.r1");
    }
    // A clip of the server's: 24 frames, skippable from frame 4, with the villain's placeholder.
    std::string serverClip(const std::string& labels = "4,skip_show", bool placeholders = true) {
        std::vector<std::string> objects = {object("text", "downloaded_txt", still(24), "\"content\":\"New\",\"fontSize\":20")};
        if (placeholders) {
            objects.push_back(object("sprite", "enemy_placeholder", still(24, 360)));
            objects.push_back(object("sprite", "skip_placeholder", still(24, 600)));
        }
        return readWholeFile(clips_.write("clip" + std::to_string(++clipCount_) + ".zip",
                                          {{"layout.json", layout(objects, labels)}}));
    }
    void serveClip(const std::string& folder, const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(TestServer::writePythonZip(archivePath(folder, name), {{name, bytes}}));
    }
    // The version list and what it names arrive; then the next announcement is asked for, as the
    // drone crate popup asks on every entry.
    void settle() {
        VyrContentManager* content = VyrContentManager::sharedManager();
        EXPECT_TRUE(runFramesUntil([] { return HttpClient::sharedManager()->getPendingCount() == 0; }));
        content->downloadPSAs();
        EXPECT_TRUE(runFramesUntil([] { return HttpClient::sharedManager()->getPendingCount() == 0; }));
    }
    VyrDialoguePage* play(const std::string& dialogue) {
        VyrDialoguePage::DIALOGUE = dialogue;
        VyrDialoguePage::NEXT_PAGE = "shop";
        engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("dialogue"));
        steps(2);
        return dynamic_cast<VyrDialoguePage*>(runningPage());
    }
    // Runs the clip out, skipping wherever it allows; answers whether it left for the next page.
    bool leaves() {
        for (int i = 0; i < 1200; ++i) {
            auto* page = dynamic_cast<VyrDialoguePage*>(runningPage());
            if (!page) return runningPageName() == "shop";
            if (page->getSkipEnabled() == 1) page->keyBackClicked();
            steps(1);
        }
        return runningPageName() == "shop";
    }

    ArchiveFolder clips_;
    int clipCount_ = 0;
    std::string base_;
};

TEST_F(DownloadedAnnouncementsNet, TheServersCopiesArePlayedInPlaceOfThePackagedOnes) {
    serveFolder("good/");
    serveClip("good/", kVillainClip, serverClip());
    serveClip("good/", kServiceClip, serverClip("4,skip_show,12,stop_1"));
    settle();
    for (const char* name : {kVillainClip, kServiceClip}) {
        EXPECT_FALSE(TestServer::shared().requestsWithPrefix("/" + archivePath("good/", name)).empty()) << name;
        EXPECT_EQ(VyrContentManager::sharedManager()->getPath(name), folders.cache + name);
    }

    VyrDialoguePage* villain = play("VyrMurkhulAnnouncement");
    ASSERT_NE(villain, nullptr);
    EXPECT_NE(villain->getChildByName("downloaded_txt"), nullptr) << "the downloaded clip";
    EXPECT_NE(villain->getVillainPicture(), nullptr) << "the villain's picture sits in the downloaded placeholder";
    EXPECT_FALSE(villain->getIsServiceAnnouncement());
    EXPECT_TRUE(leaves());

    VyrDialoguePage* service = play("VyrPublicServiceAnnoucement3");
    ASSERT_NE(service, nullptr);
    EXPECT_NE(service->getChildByName("downloaded_txt"), nullptr);
    EXPECT_TRUE(service->getIsServiceAnnouncement());
    EXPECT_TRUE(leaves());
    EXPECT_TRUE(VyrWatchVideoPage::DID_FINISH) << "a watched announcement counts as a watched video";
    EXPECT_TRUE(VyrWatchVideoPage::HAS_ENDED);
}

// Whatever the server sends, the villain fight's announcement plays (the packaged clip when the
// download is unusable) and the service announcement, which has no packaged copy, still leaves.
TEST_F(DownloadedAnnouncementsNet, AnUnusableDownloadLeavesThePackagedCopyOrAnEmptyClipThatStillLeaves) {
    struct Case {
        const char* what;
        std::string bytes;   // the archive entry; "" for a body that is not an archive at all
        bool downloadedPlays;  // the server's clip is what the page shows
    };
    const std::vector<Case> cases = {
        {"not an archive", "", false},
        {"a layout archive whose description is damaged",
         readWholeFile(clips_.write("damaged.zip", {{"layout.json", "{\"stageSize\":\"{720,1140}\",\"objects\":[{"}})), false},
        {"a layout archive without a description", readWholeFile(clips_.write("empty.zip", {{"readme.txt", "x"}})), false},
        {"a clip without its labels or placeholders", serverClip("", false), true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "case" + std::to_string(index++) + "/";
        serveFolder(folder);
        for (const char* name : {kVillainClip, kServiceClip}) {
            if (c.bytes.empty()) {
                TestServer::shared().writeFixture(archivePath(folder, name), "<html><body>maintenance</body></html>");
            } else {
                serveClip(folder, name, c.bytes);
            }
        }
        settle();
        ASSERT_FALSE(TestServer::shared().requestsWithPrefix("/" + archivePath(folder, kVillainClip)).empty());

        VyrDialoguePage* villain = play("VyrMurkhulAnnouncement");
        ASSERT_NE(villain, nullptr);
        EXPECT_EQ(villain->getChildByName("downloaded_txt") != nullptr, c.downloadedPlays);
        EXPECT_GT(villain->totalFrames(), 0);
        if (!c.downloadedPlays) {
            EXPECT_NE(villain->getVillainPicture(), nullptr) << "the packaged clip's villain";
        }
        EXPECT_TRUE(leaves());

        ASSERT_NE(play("VyrPublicServiceAnnoucement3"), nullptr);
        EXPECT_TRUE(leaves());
    }
}

}  // namespace

namespace {

// The drone crate popup is what asks for announcements: not when it first opens, but whenever the
// player comes back to it (from a video or an announcement), and then the content service sends
// the first listed one the game does not hold yet.
TEST_F(DownloadedAnnouncementsNet, TheDronePopupAsksForTheNextAnnouncementWhenThePlayerComesBack) {
    serveFolder("drone/");
    serveClip("drone/", kServiceClip, serverClip("4,skip_show,12,stop_1"));
    const std::string request = "/" + archivePath("drone/", kServiceClip);
    VyrContentManager* content = VyrContentManager::sharedManager();
    const auto settled = [] { return HttpClient::sharedManager()->getPendingCount() == 0; };
    ASSERT_TRUE(runFramesUntil(settled));
    ASSERT_GE(content->getRemoteVersion(kServiceClip), 0) << "the version list names the announcement";

    engine::RefPtr<VyrDroneCratePopup> popup(VyrDroneCratePopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    ASSERT_TRUE(runFramesUntil(settled));
    EXPECT_TRUE(TestServer::shared().requestsWithPrefix(request).empty()) << "nothing asked on the first entry";

    engine::Director::shared().pushScene(engine::Scene::create());
    steps(3);
    engine::Director::shared().popScene();
    steps(3);
    ASSERT_TRUE(runFramesUntil(settled));
    EXPECT_EQ(TestServer::shared().requestsWithPrefix(request).size(), 1u);
    EXPECT_TRUE(content->getHasRemoteFile(kServiceClip));
    EXPECT_EQ(content->getPath(kServiceClip), folders.cache + kServiceClip);
}

}  // namespace
