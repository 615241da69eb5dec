/*
 * Checks what engine::create() does with a new object: an accepted one comes back with one release
 * pending in the shared pool, a refused one is destroyed at once, and null stays null. A static
 * count of destructor calls shows when each object goes.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Create.h"
#include "engine/base/Object.h"

namespace {

class Probe : public engine::Object {
public:
    static int destroyed;
    ~Probe() override { ++destroyed; }
    bool init(bool accept) {
        initialised = accept;
        return accept;
    }
    bool initialised = false;
};
int Probe::destroyed = 0;

TEST(CreateHelper, AnAcceptedObjectGoesToTheReleasePoolAndARefusedOneIsFreed) {
    // Drained before the count is reset, so that objects left over from earlier can't add to it.
    engine::AutoreleasePool::shared().drain();
    Probe::destroyed = 0;
    Probe* made = engine::create(new Probe, [](Probe* p) { return p->init(true); });
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->initialised);
    EXPECT_EQ(engine::AutoreleasePool::shared().pendingAutoreleases(made), 1u);
    EXPECT_EQ(engine::create(new Probe, [](Probe* p) { return p->init(false); }), nullptr);
    EXPECT_EQ(Probe::destroyed, 1);
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(Probe::destroyed, 2);
}

TEST(CreateHelper, AFailedAllocationAnswersNull) {
    // The initialiser would accept, so the null answer comes from the null pointer and not from a
    // refusal.
    EXPECT_EQ(engine::create(static_cast<Probe*>(nullptr), [](Probe*) { return true; }), nullptr);
    EXPECT_EQ(engine::create(static_cast<Probe*>(nullptr)), nullptr);
    Probe* plain = engine::create(new Probe);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(engine::AutoreleasePool::shared().pendingAutoreleases(plain), 1u);
    engine::AutoreleasePool::shared().drain();
}

}  // namespace
