/*
 * Pins down the reference counting of engine::Object: a new object holds one reference,
 * autorelease() postpones one release until the shared pool drains, and the last release destroys
 * the object. Probes report their end through a pointer to a counter in the test, so each step can
 * be checked by number. The pool is shared between tests, so a test that autoreleases also drains
 * before its counter goes out of scope.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Object.h"

namespace {

// The destructor writes through the pointer, so a probe must not outlive the counter it was given.
class Probe : public engine::Object {
public:
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }

private:
    int* deaths_;
};

// A destructor that autoreleases another object while the pool is draining.
class ChainProbe : public engine::Object {
public:
    // Takes no reference of its own. The caller's reference to next is the one that the destructor
    // hands to the pool.
    explicit ChainProbe(engine::Object* next) : next_(next) {}
    ~ChainProbe() override { next_->autorelease(); }

private:
    engine::Object* next_;
};

TEST(ReleasePool, ReleasesOncePerAutoreleaseAtTheDrain) {
    int deaths = 0;
    auto* probe = new Probe(&deaths);
    // The count goes from 1 to 2 here and stays at 2 through both autoreleases, since they take
    // effect only at the drain. The drain then releases twice and the probe dies once.
    probe->retain();
    probe->autorelease();
    probe->autorelease();
    EXPECT_EQ(engine::AutoreleasePool::shared().pendingAutoreleases(probe), 2u);
    EXPECT_EQ(probe->retainCount(), 2u);
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(engine::AutoreleasePool::shared().size(), 0u);
}

TEST(ReleasePool, RetainedObjectsSurviveTheDrain) {
    int deaths = 0;
    auto* probe = new Probe(&deaths);
    probe->autorelease();
    // Retaining after the autorelease is early enough, because the pending release hasn't been
    // carried out yet.
    probe->retain();
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(probe->retainCount(), 1u);
    probe->release();
    EXPECT_EQ(deaths, 1);
}

// The chain probe dies in the middle of the drain and adds tail to the pool at that moment. The
// drain has to go on until the pool is empty; working through a list fixed at the start would
// leave tail behind.
TEST(ReleasePool, ObjectsAutoreleasedDuringTheDrainGoInTheSameDrain) {
    int deaths = 0;
    auto* tail = new Probe(&deaths);
    (new ChainProbe(tail))->autorelease();
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(engine::AutoreleasePool::shared().size(), 0u);
}

TEST(ReleasePool, HoldsTensOfThousandsOfPendingReleasesOfOneObject) {
    // Placeholders are retained and autoreleased far beyond 10,240 times in one frame.
    struct Case {
        unsigned retains;
        unsigned autoreleases;
    };
    // The cases lie at and just above 10,240, and 70,000 is more than a 16-bit counter can hold.
    // With 30,000 retains and 12,000 autoreleases the count after the drain is 30000 - 12000 + 1 =
    // 18001.
    const Case cases[] = {{10240, 10240}, {10241, 10241}, {30000, 12000}, {70000, 70000}};
    for (const Case& c : cases) {
        int deaths = 0;
        auto* probe = new Probe(&deaths);
        for (unsigned i = 0; i < c.retains; ++i) probe->retain();
        for (unsigned i = 0; i < c.autoreleases; ++i) probe->autorelease();
        EXPECT_EQ(probe->retainCount(), c.retains + 1) << c.retains;
        EXPECT_EQ(engine::AutoreleasePool::shared().pendingAutoreleases(probe), c.autoreleases) << c.retains;
        engine::AutoreleasePool::shared().drain();
        EXPECT_EQ(deaths, 0) << c.retains;
        EXPECT_EQ(probe->retainCount(), c.retains - c.autoreleases + 1) << c.retains;
        EXPECT_EQ(engine::AutoreleasePool::shared().pendingAutoreleases(probe), 0u);
        while (probe->retainCount() > 1) probe->release();
        // Gives up the reference that came with new, the last one left.
        probe->release();
        EXPECT_EQ(deaths, 1) << c.retains;
    }
}

TEST(ReleasePool, CountsPendingReleasesPerObject) {
    int deaths = 0;
    auto* a = new Probe(&deaths);
    auto* b = new Probe(&deaths);
    b->retain();
    b->retain();
    a->autorelease();
    b->autorelease();
    b->autorelease();
    EXPECT_EQ(engine::AutoreleasePool::shared().pendingAutoreleases(a), 1u);
    EXPECT_EQ(engine::AutoreleasePool::shared().pendingAutoreleases(b), 2u);
    EXPECT_EQ(engine::AutoreleasePool::shared().pendingAutoreleases(nullptr), 0u);
    engine::AutoreleasePool::shared().drain();
    // a had one reference and one pending release, so it is gone. b had three references and two
    // pending releases, so it lives on with one.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(engine::AutoreleasePool::shared().pendingAutoreleases(b), 0u);
    b->release();
    EXPECT_EQ(deaths, 2);
}

TEST(ObjectCount, IsSafeAcrossThreads) {
    int deaths = 0;
    auto* probe = new Probe(&deaths);
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([probe] {
            for (int i = 0; i < 10000; ++i) {
                // The test keeps its own reference throughout, so the count can't reach zero
                // inside a thread. An update lost between the 8 threads would leave a final count
                // other than 1 or destroy the probe early.
                probe->retain();
                probe->release();
            }
        });
    }
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(probe->retainCount(), 1u);
    probe->release();
    EXPECT_EQ(deaths, 1);
}

TEST(ObjectUserObject, IsRetainedAndReleasedWithItsOwner) {
    int deaths = 0;
    auto* owner = new Probe(&deaths);
    auto* attached = new Probe(&deaths);
    owner->setUserObject(attached);
    EXPECT_EQ(attached->retainCount(), 2u);
    // Drops the test's own reference, so the owner's is now the only thing keeping the attached
    // object alive. Releasing the owner then destroys both.
    attached->release();
    EXPECT_EQ(deaths, 0);
    owner->release();
    EXPECT_EQ(deaths, 2);
}

TEST(ObjectRefPtr, HoldsOneReference) {
    int deaths = 0;
    auto* probe = new Probe(&deaths);
    {
        engine::RefPtr<Probe> held(probe);
        engine::RefPtr<Probe> copy = held;
        EXPECT_EQ(probe->retainCount(), 3u);
        // Three references existed: the one from new and one for each RefPtr. The end of the block
        // drops the remaining two, and the probe dies there.
        probe->release();
    }
    EXPECT_EQ(deaths, 1);
}

}  // namespace
