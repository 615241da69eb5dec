/*
 * Drives the preloader through its phases without a GL scene and checks the order of work, the
 * step counts and what happens when a pass is cut short, reset or repeated. Recording hooks stand
 * in for the audio manager and the particle layer, so most files need only exist, not hold valid
 * data. A pass is begin, then loadNext until isFinished; end and reset both return it to idle. One
 * test removes the sound hook to reach the engine's own audio.
 */
#include "shell/Preloader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/particles/ParticleEmitter.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "tests/engine/audio/SoundFixtures.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/shell/PreloaderTestSupport.h"
#include "tests/support/MissingEnvironment.h"

namespace {

std::vector<std::string> g_sounds;
std::vector<std::string> g_effects;

void recordSound(const std::string& name) { g_sounds.push_back(name); }

// Builds an emitter from nothing but a capacity, so the listed plist is never parsed here. The
// recorded name shows what the preloader passes to the factory.
engine::ParticleEmitter* recordEffect(const std::string& name) {
    g_effects.push_back(name);
    return engine::ParticleEmitter::createWithTotalParticles(8);
}

/// Listed files lie in the bundle folder, where bare names resolve after the installer.
class PreloaderTest : public ::testing::Test {
protected:
    // The hooks are static on the preloader and are installed before a test makes its own
    // instance. The bundle folder has to exist before list or file writes into it.
    void SetUp() override {
        bundle = folders.base + "bundle/";
        mkdir(bundle.c_str(), 0755);
        FileUtil::setBundlePath(bundle);
        g_sounds.clear();
        g_effects.clear();
        Preloader::setEffectPreloader(recordSound);
        Preloader::setParticleFactory(recordEffect);
    }
    void TearDown() override {
        Preloader::setEffectPreloader(nullptr);
        Preloader::setParticleFactory(nullptr);
    }

    // Replaces the whole list file. The purge makes sure the next lookup sees it, also when a test
    // calls this twice.
    void list(const std::string& json) {
        writeWholeFile(bundle + "preloader.json", json);
        FileUtil::purgeCachedEntries();
    }
    // The content is a placeholder that no decoder could read; it serves the tests that only need
    // the file to be found.
    void file(const std::string& name) {
        writeWholeFile(bundle + name, "bytes of " + name);
        FileUtil::purgeCachedEntries();
    }

    FreshFolders folders;
    std::string bundle;
};

class PreloaderWithoutLists : public PreloaderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PreloaderWithoutLists, FinishesAfterExactlyFiveSteps) {
    // The empty parameter stands for no list file at all; any other value is written as the file's
    // text.
    if (GetParam()[0]) list(GetParam());
    Preloader preloader;
    preloader.begin();
    // With nothing to load, each step just closes one phase. Four steps must leave the pass
    // unfinished and the fifth must end it.
    for (int step = 1; step <= 4; ++step) {
        preloader.loadNext();
        EXPECT_FALSE(preloader.isFinished()) << step;
    }
    preloader.loadNext();
    EXPECT_TRUE(preloader.isFinished());
    EXPECT_EQ(0u, preloader.getHolder()->children().size());
}

// In order: no file, an array at the root, text that does not parse, an object without the keys,
// values of the wrong type, and empty lists. All of them must behave as having nothing to load.
INSTANTIATE_TEST_SUITE_P(MissingFileNoObjectOrNoKeys, PreloaderWithoutLists,
                         ::testing::Values("", "[\"spritesToLoad\"]", "not json", "{}",
                                           "{\"spritesToLoad\":\"a.png\",\"soundsToLoad\":7}",
                                           "{\"spritesToLoad\":[],\"menusToLoad\":[],\"particlesToLoad\":[],"
                                           "\"bitmapFontsToLoad\":[],\"soundsToLoad\":[]}"));

TEST_F(PreloaderTest, ThePhasesFollowEachOtherAndEachStartsItsListAfresh) {
    Preloader preloader;
    EXPECT_EQ(Preloader::PHASE_IDLE, preloader.getPhase());
    EXPECT_EQ(nullptr, preloader.getHolder());
    preloader.begin();
    // The phase right after begin is recorded too, so five steps give six values: 1 to 5, then 9
    // for the finished pass.
    std::vector<int> phases = {preloader.getPhase()};
    while (!preloader.isFinished()) {
        preloader.loadNext();
        phases.push_back(preloader.getPhase());
        // The index is back at -1 after every step, so a new phase begins before its first entry
        // and not where the last one stopped.
        EXPECT_EQ(-1, preloader.getIndex());
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 9}), phases);
    // A step after the end changes nothing, so a caller may call loadNext once too often.
    preloader.loadNext();
    EXPECT_EQ(Preloader::PHASE_FINISHED, preloader.getPhase());
}

TEST_F(PreloaderTest, SoundsGoToTheAudioManagerInListOrderAndMissingFilesAreSkipped) {
    list("{\"soundsToLoad\":[\"b_hit.wav\",\"gone.wav\",\"a_coin.wav\"]}");
    file("a_coin.wav");
    file("b_hit.wav");
    Preloader preloader;
    preloader.begin();
    // Four empty phases take one step each. The sound phase takes three for its entries, the
    // missing one included, and one to close: 4 + 4 = 8.
    EXPECT_EQ(4 + 4, stepsToFinish(preloader));
    EXPECT_EQ((std::vector<std::string>{"b_hit.wav", "a_coin.wav"}), g_sounds);
}

TEST_F(PreloaderTest, EffectsAreMadeByNameAndKeptStillUnderTheHolder) {
    list("{\"particlesToLoad\":[\"sparks.plist\",\"smoke.plist\"]}");
    file("sparks.plist");
    file("smoke.plist");
    Preloader preloader;
    preloader.begin();
    EXPECT_EQ(2 + 5, stepsToFinish(preloader));
    // The factory gets the names without their ".plist" ending.
    EXPECT_EQ((std::vector<std::string>{"sparks", "smoke"}), g_effects);
    ASSERT_EQ(2u, preloader.getHolder()->children().size());
    for (const auto& child : preloader.getHolder()->children()) {
        auto* effect = dynamic_cast<engine::ParticleEmitter*>(child.get());
        ASSERT_NE(nullptr, effect);
        EXPECT_EQ(0.0f, effect->emissionRate());
    }
}

TEST_F(PreloaderTest, EndingThePassDuringTheEffectsStopsItUntilTheNextBegin) {
    list("{\"particlesToLoad\":[\"sparks.plist\",\"smoke.plist\"],\"soundsToLoad\":[\"a_coin.wav\"]}");
    file("sparks.plist");
    file("smoke.plist");
    file("a_coin.wav");
    Preloader preloader;
    preloader.begin();
    while (preloader.getPhase() != Preloader::PHASE_PARTICLES) preloader.loadNext();
    // Stops in the middle of a list, with one effect and the sound still to come.
    preloader.loadNext();  // the first effect
    ASSERT_EQ(1u, g_effects.size());
    preloader.end();
    EXPECT_EQ(Preloader::PHASE_IDLE, preloader.getPhase());
    EXPECT_EQ(0, preloader.getIndex());
    // Twenty steps are more than the 3 + 5 a full pass needs, so if end had only paused the pass,
    // it would finish here.
    for (int i = 0; i < 20; ++i) preloader.loadNext();
    EXPECT_FALSE(preloader.isFinished());
    EXPECT_EQ(1u, g_effects.size());
    EXPECT_TRUE(g_sounds.empty());
    EXPECT_EQ(1u, preloader.getHolder()->children().size());  // what was warmed stays

    preloader.begin();
    EXPECT_EQ(3 + 5, stepsToFinish(preloader));
    // One effect from the pass that was stopped and two from the new one: the second pass starts
    // over instead of carrying on.
    EXPECT_EQ(3u, g_effects.size());
    EXPECT_EQ(2u, preloader.getHolder()->children().size());  // a new holder
}

TEST_F(PreloaderTest, ResetLetsGoOfEverythingAndALaterPassWarmsItAgain) {
    list("{\"particlesToLoad\":[\"sparks.plist\"]}");
    file("sparks.plist");
    Preloader preloader;
    preloader.begin();
    stepsToFinish(preloader);
    preloader.end();
    // The counted reference keeps the node alive after the reset has dropped it, so its parent can
    // still be asked for.
    engine::RefPtr<engine::Node> warmed = preloader.getHolder()->children().front();
    preloader.reset();
    EXPECT_EQ(0u, preloader.getHolder()->children().size());
    EXPECT_EQ(nullptr, warmed->parent());
    EXPECT_EQ(Preloader::PHASE_IDLE, preloader.getPhase());

    preloader.begin();
    stepsToFinish(preloader);
    EXPECT_EQ(1u, preloader.getHolder()->children().size());
    // The second pass calls the factory again, one call per pass, so nothing made before the reset
    // is reused.
    EXPECT_EQ(2u, g_effects.size());
}

TEST_F(PreloaderTest, WithoutAnAudioManagerTheEngineDecodesSoundsWhileSoundIsOn) {
    if (!engine::Audio::shared().hasDevice()) SKIP_FOR_MISSING_ENVIRONMENT("no sound device, not even OpenAL Soft's null output");
    // Takes out the hook that SetUp installed, which leaves the sounds to the engine's audio.
    Preloader::setEffectPreloader(nullptr);
    const std::vector<unsigned char> wav = makeWav(0.05);
    writeWholeFile(bundle + "PreloaderTest_off.wav", std::string(wav.begin(), wav.end()));
    writeWholeFile(bundle + "PreloaderTest_on.wav", std::string(wav.begin(), wav.end()));
    // The switch is a global that other tests read, so its value is kept and put back after the
    // loop.
    const bool enabled = GameConfig::SOUND_ENABLED;
    // Each setting gets a file of its own, so a sound decoded with the switch on cannot be
    // mistaken for one decoded with it off.
    for (bool on : {false, true}) {
        GameConfig::SOUND_ENABLED = on;
        list(on ? "{\"soundsToLoad\":[\"PreloaderTest_on.wav\"]}" : "{\"soundsToLoad\":[\"PreloaderTest_off.wav\"]}");
        Preloader preloader;
        preloader.begin();
        stepsToFinish(preloader);
    }
    GameConfig::SOUND_ENABLED = enabled;
    // 0 means the engine holds no sound for that path; loaded sounds have ids from 1 up. The
    // loaded one is released afterwards because the shared audio object outlives the test.
    EXPECT_EQ(0, engine::Audio::shared().soundIdForFile(bundle + "PreloaderTest_off.wav"));
    EXPECT_GE(engine::Audio::shared().soundIdForFile(bundle + "PreloaderTest_on.wav"), 1);
    engine::Audio::shared().unloadEffect(bundle + "PreloaderTest_on.wav");
}

TEST_F(PreloaderTest, TheListIsReadFromTheFileAtEachCall) {
    list("{\"menusToLoad\":[\"shop.zip\",\"hud.zip\"]}");
    Preloader preloader;
    // No begin is needed to read a list. A key that is not in the file gives an empty list.
    EXPECT_EQ((std::vector<std::string>{"shop.zip", "hud.zip"}), preloader.getFileNames("menusToLoad"));
    EXPECT_TRUE(preloader.getFileNames("spritesToLoad").empty());
    list("{\"menusToLoad\":[\"intro.zip\"]}");
    EXPECT_EQ((std::vector<std::string>{"intro.zip"}), preloader.getFileNames("menusToLoad"));
}

TEST_F(PreloaderTest, TheProcessHasOnePreloader) { EXPECT_EQ(Preloader::sharedManager(), Preloader::sharedManager()); }

}  // namespace
