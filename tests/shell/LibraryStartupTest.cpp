/*
 * Runs the library's start-up without a Java VM and checks what it connects. One fixture goes
 * through onLoad(nullptr) and looks at the file layer, server settings, device codes and links
 * between managers. The other calls wireLayers() alone, over the audio fixture's folders, to
 * follow single connections from one layer to the next. The hooks are process-wide, so the
 * fixtures and some of the tests clear them at the end.
 */
#include "shell/LibraryStartup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/files/Files.h"
#include "engine/jni/JniHelper.h"
#include "foundation/ApplicationUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/GameFiles.h"
#include "foundation/HttpClient.h"
#include "foundation/NumberUtil.h"
#include "foundation/ServerConfig.h"
#include "platform/VyrEventTrackingManager.h"
#include "platform/VyrJniHelper.h"
#include "scenes/kit/KGraphicsKit.h"
#include "shell/Preloader.h"
#include "state/KUserManager.h"
#include "tests/platform/AudioTestSupport.h"
#include "tests/shell/PreloaderTestSupport.h"
#include "foundation/VyrContentManager.h"
#include "platform/VyrJniHelper.h"
#include "scenes/pages/AbstractScene.h"
#include "shell/DebugStats.h"
#include "state/VyrCrateManager.h"
#include "state/VyrUserManager.h"

namespace {

// Clears folders before each test; afterwards it also removes the file layer and the device
// queries that onLoad installs.
class LibraryStartupTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtil::resetForTesting(); }
    void TearDown() override {
        engine::Files::setShared(nullptr);
        FileUtil::resetForTesting();
        ApplicationUtil::setQueries(nullptr, nullptr);
        ApplicationUtil::resetForTesting();
    }
};

TEST_F(LibraryStartupTest, TheGameFileLayerReplacesTheEnginesAndIsQuietOnMissingFiles) {
    // Confirms that the engine's own file layer is in place first; otherwise the same cast after
    // the load would prove nothing.
    ASSERT_EQ(dynamic_cast<GameFiles*>(&engine::Files::shared()), nullptr);
    LibraryStartup::onLoad(nullptr);
    EXPECT_NE(dynamic_cast<GameFiles*>(&engine::Files::shared()), nullptr);
    EXPECT_FALSE(engine::Files::shared().missingFilePopup());
    // A null VM is accepted and stays null in both JNI helpers.
    EXPECT_EQ(engine::JniHelper::javaVM(), nullptr);
    EXPECT_EQ(VyrJniHelper::m_psJavaVM, nullptr);
}

TEST_F(LibraryStartupTest, TheLoadTakesTheServerAddressesOfTheEnvironment) {
    // The addresses are emptied first, so what is found after the load can only have come from the
    // environment.
    ServerConfig::configure("", "", "", "");
    ::setenv("SOLVANE_SERVER_URL", "https://127.0.0.1:8443", 1);
    ::setenv("SOLVANE_CA_BUNDLE", "/tmp/solvane-test-ca.pem", 1);
    // The variables are read during this call, so they are set just before it and removed right
    // after, ahead of the checks.
    LibraryStartup::onLoad(nullptr);
    ::unsetenv("SOLVANE_SERVER_URL");
    ::unsetenv("SOLVANE_CA_BUNDLE");
    // The variable has no slash at its end; the stored address has gained one.
    EXPECT_EQ(ServerConfig::SERVER_URL, "https://127.0.0.1:8443/");
    // A search from the back limited to position 0 finds the text only at the very start, so this
    // checks a prefix.
    EXPECT_EQ(ServerConfig::CONFIG_URL.rfind("https://127.0.0.1:8443/", 0), 0u) << ServerConfig::CONFIG_URL;
    EXPECT_EQ(HttpClient::sharedManager()->getCABundle(), "/tmp/solvane-test-ca.pem");
    // Going back to the build's settings also clears the certificate bundle, so later tests do not
    // inherit it.
    ServerConfig::configureFromBuildSettings();
    EXPECT_EQ(HttpClient::sharedManager()->getCABundle(), "");
}

TEST_F(LibraryStartupTest, TheDeviceCodesAreAskedOfTheJavaUtilityClass) {
    // Remembered codes are dropped, so that the new queries are really asked.
    ApplicationUtil::resetForTesting();
    LibraryStartup::onLoad(nullptr);
    // Without a VM the utility class answers as an unknown device would.
    EXPECT_EQ(ApplicationUtil::getCurrentLanguageCode(), "");
    EXPECT_EQ(ApplicationUtil::getCurrentCountryCode(), "--");
}

TEST_F(LibraryStartupTest, AsynchronousWritesWaitForTheFoldersAndThenReachTheDisk) {
    LibraryStartup::onLoad(nullptr);
    std::string folder = ::testing::TempDir();
    if (folder.back() != '/') folder += '/';
    std::string path = folder + "solvane_startup_" + std::to_string(getpid()) + ".json";
    // A file left by an earlier run would make the refused write below look as if it had landed.
    std::remove(path.c_str());
    FileUtil::writeFileDataToDiskAsync(path, "{}", 2);
    long size = 0;
    // A write made before the folders are set is dropped, not queued: the one that lands later is
    // a new call with its own text.
    EXPECT_FALSE(FileUtil::hasFileData(path.c_str(), "rb", &size));  // refused: no folders yet
    FileUtil::setWriteablePath(folder);
    FileUtil::setCachePath(folder);
    // No VM: the writer cannot reach Java and writes the file here.
    FileUtil::writeFileDataToDiskAsync(path, "{\"a\":1}", 7);
    // Read straight after the call without waiting, because the native write is finished by then.
    EXPECT_EQ(FileUtil::getFileData(path.c_str(), "rb").toString(), "{\"a\":1}");
    std::remove(path.c_str());
}

// Takes the folders, the audio manager and the count of reads from the audio fixture, and empties
// the user store before each test.
class LibraryStartupWiring : public ::testing::Test, protected AudioManagerFixture {
protected:
    void SetUp() override { KUserManager::resetForTesting(); }
    // Takes back the connections made by wireLayers() one by one, so that no later test runs with
    // a hook into a destroyed manager. The last line ends the fixed time that one test sets.
    void TearDown() override {
        Preloader::setEffectPreloader(nullptr);
        Preloader::setParticleFactory(nullptr);
        KGraphicsKit::uninstall();
        FileUtil::setAsyncWriter(nullptr);
        VyrEventTrackingManager::setPlayerFacts({});
        VyrEventTrackingManager::destroyForTesting();
        VyrJniHelper::setUserStoreJNI({});
        KUserManager::resetForTesting();
        NumberUtil::useRealTime();
    }
};

TEST_F(LibraryStartupWiring, EffectsThePreloaderWarmsAreRegisteredForPlay) {
    std::string bundle = folders.base + "bundle/";
    ASSERT_EQ(mkdir(bundle.c_str(), 0755), 0);
    FileUtil::setBundlePath(bundle);
    writeWholeFile(bundle + "preloader.json", "{\"soundsToLoad\":[\"coin_magic.wav\",\"laserstrike.wav\"]}");
    // The files hold plain text, not sound. Only their names and the fact that they are read
    // matter here.
    writeWholeFile(bundle + "coin_magic.wav", "listed");
    writeWholeFile(bundle + "laserstrike.wav", "listed");
    // The files were written after the bundle path was set, so remembered look-ups are dropped
    // before the preloader searches for them.
    FileUtil::purgeCachedEntries();
    // Connects the preloader to the audio manager, which has to happen before the preloader starts
    // on its list.
    LibraryStartup::wireLayers();
    Preloader preloader;
    preloader.begin();
    stepsToFinish(preloader);
    EXPECT_TRUE(manager().isEffectPreloaded("coin_magic.wav"));
    EXPECT_TRUE(manager().isEffectPreloaded("laserstrike.wav"));
    // One read in all: the file is not loaded a second time to register it for play.
    EXPECT_EQ(reads["coin_magic.wav"], 1);
}

TEST_F(LibraryStartupWiring, EventTrackingReadsAndWritesTheSavedStore) {
    constexpr std::int64_t now = 1700000000;
    // The clock is fixed, so that the stored times can be compared exactly.
    NumberUtil::setFixedTime(now);
    LibraryStartup::wireLayers();
    // Times are in seconds, with 86400 to a day: the first session was five days ago, at
    // 1699568000, and the last one two days ago, at 1699827200.
    KUserManager::sharedManager()->setLongValueForKey(now - 5 * 86400, "first_session");
    KUserManager::sharedManager()->setLongValueForKey(now - 2 * 86400, "last_session");
    // The tracking manager is made anew after the store has been filled, so it holds nothing from
    // before.
    VyrEventTrackingManager::destroyForTesting();
    VyrEventTrackingManager::sharedManager()->updateSessionUserAttributes();
    // An existing first session is kept, and only the last one moves to the present.
    EXPECT_EQ(KUserManager::sharedManager()->getLongValueForKey("first_session"), now - 5 * 86400);
    EXPECT_EQ(KUserManager::sharedManager()->getLongValueForKey("last_session"), now);
}

TEST_F(LibraryStartupWiring, TheAccountIdCallbackWaitsForTheReadyStore) {
    LibraryStartup::wireLayers();
    KUserManager* store = KUserManager::sharedManager();
    const std::string google = "a1b2c3d4-0000-4000-8000-00000000abcd";
    VyrJniHelper::setUUID(google);
    // The store is not ready yet, so the id is held as pending and not written.
    EXPECT_EQ(store->getGoogleUUID(), "");
    EXPECT_EQ(VyrJniHelper::pendingUUID(), google);
    // The flag is raised before onReady(), which then moves the waiting id into the store and
    // leaves nothing pending.
    KUserManager::READY = true;
    VyrJniHelper::onReady();
    EXPECT_EQ(store->getGoogleUUID(), google);
    EXPECT_EQ(VyrJniHelper::pendingUUID(), "");
}

TEST_F(LibraryStartupTest, ANewCopyOfTheCrateTableIsReadAgain) {
    LibraryStartup::onLoad(nullptr);
    // The same pointer is used after the update, so the table must be replaced inside the manager,
    // not by making a new manager.
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    crates->parseBalancing(",_version,1\n+wooden\ndrops,1\nitems,SC\nweights,1\nquantities,1\ncost,1\ntime,1\n"
                           "checked_by_tech,TRUE\n");
    // Shows that the table was filled; without this, the null after the update could mean that it
    // had never been read.
    ASSERT_NE(nullptr, crates->getBalancingInfo(CrateTypeNS::WOODEN));
    // No file to read here, so the table read again is empty.
    VyrContentManager::sharedManager()->onGatchaRatesUpdated();
    EXPECT_EQ(nullptr, crates->getBalancingInfo(CrateTypeNS::WOODEN));
    VyrCrateManager::destroyForTesting();
    VyrContentManager::destroyForTesting();
    // Empty receivers replace those set at start-up, so a later content update does not reach the
    // destroyed crate manager.
    VyrContentManager::setReceivers(VyrContentManager::Receivers());
}

TEST_F(LibraryStartupTest, ThePlayerStateReachesThePagesAndTheDeveloperCounters) {
    LibraryStartup::onLoad(nullptr);
    const VyrUserManager::Links& links = VyrUserManager::getLinks();
    // Both links are checked before they are called, as an empty one cannot be.
    ASSERT_TRUE(links.purchaseComplete && links.creditsEarned);
    AbstractScene::PURCHASE_COMPLETE = "";
    links.purchaseComplete("com.halvard.solvane.oceandiamonds");
    EXPECT_EQ(AbstractScene::PURCHASE_COMPLETE, "com.halvard.solvane.oceandiamonds");
    BigNumber* amount = BigNumber::create();
    amount->setValue(12.0);
    // Asks for the shared counters first, because CREDITS_EARNED is read through its pointer on
    // the next line.
    DebugStats::sharedStats();
    // The counter may already hold credits from earlier, so the test looks at the growth of 12 and
    // not at the total.
    const double before = DebugStats::CREDITS_EARNED->getApproximateValue();
    links.creditsEarned(amount);
    EXPECT_DOUBLE_EQ(DebugStats::CREDITS_EARNED->getApproximateValue(), before + 12.0);
    // Cleared only here, after the last use, because links refers to the manager's own set and is
    // not a copy.
    VyrUserManager::setLinks({});
    AbstractScene::PURCHASE_COMPLETE = "";
}

}  // namespace
