/*
 * Writes small particle property lists to a temporary folder, creates ParticleSystem objects from
 * them and steps these by hand or through drawn frames. The lists pass through the shared
 * KParticleManager, which keeps what it has read until purgeCache(), so the fixture purges it
 * before and after each test. The tests cover that cache, scaling, the record of dead particles,
 * emission, the built quads and the lifetime of a system.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "scenes/kit/KParticleManager.h"
#include "scenes/kit/ParticleSystem.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

// A particle property list with the given extra entries.
std::string effect(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}
// Values are written as strings throughout, numbers, points and booleans included, so the tests
// also rely on the reader converting them.
std::string entry(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><string>" + value + "</string>";
}

// At 30 particles a second living 0.25 seconds, about 7 are alive at a time, well below the limit
// of 40. The duration of -1 keeps it emitting until it is stopped, and the speed moves particles
// so that the place of a death can be told apart.
const std::string kMoving = entry("totalParticles", "40") + entry("duration", "-1") + entry("life", "0.25") +
                            entry("emissionRate", "30") + entry("angle", "0") + entry("speed", "60") +
                            entry("startSize", "8") + entry("startSizeVar", "2") + entry("endSize", "16") +
                            entry("endSizeVar", "1") + entry("posVar", "{4,6}") + entry("speedVar", "5");

class ParticleSystemGl : public gltest::SceneFixture {
protected:
    void SetUp() override {
        gltest::SceneFixture::SetUp();
        KParticleManager::sharedManager()->purgeCache();
    }
    void TearDown() override {
        KParticleManager::sharedManager()->purgeCache();
        gltest::SceneFixture::TearDown();
    }
    // Writes "<name>.plist" and answers the name to create it by.
    std::string write(const std::string& name, const std::string& entries) {
        // The file carries the extension, but the returned name does not: create() is given the
        // bare name, while getDict() takes the full file name.
        folder_.write(name + ".plist", effect(entries));
        return folder_.path() + "/" + name;
    }
    gltest::TempFolder folder_;
};

TEST_F(ParticleSystemGl, AnEffectIsReadOnceUntilTheCacheIsPurged) {
    const std::string name = write("sparks", kMoving);
    ParticleSystem* first = ParticleSystem::create(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->totalParticles(), 40u);
    // The list names no position type, so this is the default.
    EXPECT_EQ(first->positionType(), engine::ParticleEmitter::PositionType::Relative);
    EXPECT_FALSE(first->isRegisteringDeadParticles());
    // The list of dead particles does not exist until registering is switched on.
    EXPECT_EQ(first->getDeadParticles(), nullptr);

    // The file now says 7, yet the second system still has 40, which shows that it came from the
    // cache. The count of 1 shows that both systems share one entry.
    write("sparks", entry("totalParticles", "7"));
    ParticleSystem* second = ParticleSystem::create(name);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->totalParticles(), 40u);
    EXPECT_EQ(KParticleManager::sharedManager()->cachedCount(), 1u);

    KParticleManager::sharedManager()->purgeCache();
    ParticleSystem* third = ParticleSystem::create(name);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->totalParticles(), 7u);
}

TEST_F(ParticleSystemGl, AMissingEffectGivesNull) {
    EXPECT_EQ(ParticleSystem::create(folder_.path() + "/nothing"), nullptr);
    // The file exists but cannot be parsed, which has to end like a missing one.
    folder_.write("broken.plist", "not a property list");
    EXPECT_EQ(ParticleSystem::create(folder_.path() + "/broken"), nullptr);
    EXPECT_EQ(KParticleManager::sharedManager()->getDict(folder_.path() + "/nothing.plist"), nullptr);
}

TEST_F(ParticleSystemGl, ScalingTwiceDoesNotCompound) {
    ParticleSystem* system = ParticleSystem::create(write("scaled", kMoving));
    ASSERT_NE(system, nullptr);
    system->setScaleAllVars(2.0f);
    EXPECT_FLOAT_EQ(system->startSize(), 16.0f);
    EXPECT_FLOAT_EQ(system->endSize(), 32.0f);
    EXPECT_FLOAT_EQ(system->posVar().y, 12.0f);
    EXPECT_FLOAT_EQ(system->speed(), 120.0f);
    // Scaling starts from the values as loaded, not from the current ones: a start size of 8
    // becomes 16 at scale 2 and then 24 at scale 3, not 48.
    system->setScaleAllVars(3.0f);
    EXPECT_FLOAT_EQ(system->startSize(), 24.0f);
    // A scale of 1 brings the loaded values back exactly.
    system->setScaleAllVars(1.0f);
    EXPECT_FLOAT_EQ(system->startSize(), 8.0f);
    EXPECT_FLOAT_EQ(system->startSizeVar(), 2.0f);
    EXPECT_FLOAT_EQ(system->endSize(), 16.0f);
    EXPECT_FLOAT_EQ(system->endSizeVar(), 1.0f);
    EXPECT_FLOAT_EQ(system->posVar().x, 4.0f);
    EXPECT_FLOAT_EQ(system->speed(), 60.0f);
    EXPECT_FLOAT_EQ(system->speedVar(), 5.0f);
}

TEST_F(ParticleSystemGl, ScalingKeepsAnEndSizeThatFollowsTheStart) {
    ParticleSystem* system = ParticleSystem::create(write("same", entry("totalParticles", "4") + entry("startSize", "8")));
    ASSERT_NE(system, nullptr);
    // With no end size in the list, the field holds a marker meaning that the end size follows the
    // start size. Multiplying it would turn the marker into an ordinary size, so scaling must pass
    // it over.
    ASSERT_FLOAT_EQ(system->endSize(), engine::ParticleEmitter::kStartSizeEqualToEndSize);
    system->setScaleAllVars(2.0f);
    EXPECT_FLOAT_EQ(system->endSize(), engine::ParticleEmitter::kStartSizeEqualToEndSize);
}

TEST_F(ParticleSystemGl, EveryExpiredParticleIsListedOnceWhereItDied) {
    ParticleSystem* system = ParticleSystem::create(write("dying", kMoving));
    ASSERT_NE(system, nullptr);
    system->setRegisterDeadParticles(true);
    const float dt = 1.0f / 60.0f;
    // Half a second is twice the life of a particle, so some have died by the end.
    for (int i = 0; i < 30; ++i) system->update(dt);
    ASSERT_NE(system->getDeadParticles(), nullptr);
    EXPECT_FALSE(system->getDeadParticles()->empty());
    // With emission stopped, the live count can just fall. Clearing the list here means that its
    // final length must equal the number alive now.
    system->stopSystem();
    system->cleanDeadParticles();
    const unsigned live = system->particleCount();
    ASSERT_GT(live, 0u);
    std::vector<engine::Point> lastSeen;
    // 30 steps are half a second, enough for all remaining particles to expire.
    for (int step = 0; step < 30 && system->particleCount() > 0; ++step) {
        lastSeen.clear();
        // The positions are taken before the step because particles that die in it are gone from
        // the array afterwards.
        for (unsigned i = 0; i < system->particleCount(); ++i) lastSeen.push_back(system->particles()[i].pos);
        const std::size_t before = system->getDeadParticles()->size();
        system->update(dt);
        // Each newly listed particle is one that was alive just before, at the place it had then.
        for (std::size_t d = before; d < system->getDeadParticles()->size(); ++d) {
            const engine::Point& at = (*system->getDeadParticles())[d].pos;
            bool matched = false;
            // The exact comparison holds because a dying particle is recorded before the step
            // moves it. The search goes through all positions, so it does not depend on the order
            // of the array.
            for (const engine::Point& p : lastSeen) matched = matched || (p.x == at.x && p.y == at.y);
            EXPECT_TRUE(matched) << at.x << "," << at.y;
        }
    }
    EXPECT_EQ(system->particleCount(), 0u);
    EXPECT_EQ(system->getDeadParticles()->size(), live);
}

TEST_F(ParticleSystemGl, AForcedEmissionEmitsOnTheNextStep) {
    ParticleSystem* system =
        ParticleSystem::create(write("slow", entry("totalParticles", "5") + entry("life", "10") + entry("emissionRate", "0.5")));
    ASSERT_NE(system, nullptr);
    // At 0.5 particles a second the first one is due after 2 seconds, and only half a second
    // passes here.
    for (int i = 0; i < 30; ++i) system->update(1.0f / 60.0f);
    EXPECT_EQ(system->particleCount(), 0u);
    system->forceEmission();
    // One more step brings the time to about 0.52 seconds, so the new particle can come just from
    // the forced emission.
    system->update(1.0f / 60.0f);
    EXPECT_EQ(system->particleCount(), 1u);
}

TEST_F(ParticleSystemGl, QuadsAreRotatedAboutTheParticleAndColouredByItsAlpha) {
    ParticleSystem* system = ParticleSystem::create(
        write("turned", entry("totalParticles", "1") + entry("life", "10") + entry("emissionRate", "100") +
                            entry("startSize", "10") + entry("startSpin", "90") + entry("endSpin", "90") +
                            entry("startColor", "{1,0.5,0,0.5}") + entry("endColor", "{1,0.5,0,0.5}") +
                            entry("opacityModifyRGB", "true")));
    ASSERT_NE(system, nullptr);
    // A single step of about 0.017 seconds is enough for one particle at 100 a second, and the
    // limit of 1 stops any more.
    system->update(1.0f / 60.0f);
    ASSERT_EQ(system->particleCount(), 1u);
    const engine::Quad& quad = system->quads()[0];
    // The particle sits at the origin with corners at ±5. A turn of 90 degrees clockwise takes (x,
    // y) to (y, -x), so the bottom left corner (-5, -5) lands on (-5, 5) and the top right (5, 5)
    // on (5, -5).
    EXPECT_NEAR(quad.bl.x, -5.0f, 1e-4);
    EXPECT_NEAR(quad.bl.y, 5.0f, 1e-4);
    EXPECT_NEAR(quad.tr.x, 5.0f, 1e-4);
    EXPECT_NEAR(quad.tr.y, -5.0f, 1e-4);
    // The colour is multiplied by the alpha of 0.5: red 1 × 0.5 × 255 gives about 127 and green
    // 0.5 × 0.5 × 255 about 63, while alpha itself stays at about 127.
    EXPECT_NEAR(quad.bl.color.r, 127, 1);
    EXPECT_NEAR(quad.bl.color.g, 63, 1);
    EXPECT_EQ(quad.bl.color.b, 0);
    EXPECT_NEAR(quad.bl.color.a, 127, 1);
}

TEST_F(ParticleSystemGl, AutoRemoveTakesTheFinishedSystemOffItsParent) {
    ParticleSystem* system = ParticleSystem::create(
        write("burst", entry("totalParticles", "3") + entry("life", "0.1") + entry("emissionRate", "100") +
                           entry("duration", "0.05") + entry("autoRemoveOnFinish", "true")));
    ASSERT_NE(system, nullptr);
    // Removal from the parent drops the scene's reference, so this one keeps the system alive for
    // the checks below.
    engine::RefPtr<ParticleSystem> held(system);
    scene()->addChild(system);
    // Emission ends after 0.05 seconds and the last particle 0.1 seconds later, so the system
    // finishes well within these frames.
    frames(30);
    EXPECT_EQ(system->parent(), nullptr);
    EXPECT_EQ(system->particleCount(), 0u);
}

TEST_F(ParticleSystemGl, LiveSystemsAreCountedWithTheEnginesEmitters) {
    // The counter is global, so the test compares with its value at the start rather than with
    // zero.
    const long before = engine::ParticleEmitter::liveCount();
    {
        engine::RefPtr<ParticleSystem> system(ParticleSystem::create(write("count", entry("totalParticles", "2"))));
        ASSERT_TRUE(system);
        EXPECT_EQ(engine::ParticleEmitter::liveCount(), before + 1);
        // The pool also holds a reference from create(). Draining it makes the RefPtr the last
        // owner, so that leaving the block destroys the system.
        engine::AutoreleasePool::shared().drain();
    }
    EXPECT_EQ(engine::ParticleEmitter::liveCount(), before);
}

}  // namespace
