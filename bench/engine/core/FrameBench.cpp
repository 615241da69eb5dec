/*
 * Times two engine costs without drawing to a real window: a whole director frame over a tree of
 * nodes, and a bare scheduler tick over many timers. Both count one item per node or timer in each
 * iteration, so the rates of different sizes compare directly. The frame case changes the shared
 * director and so resets it before and after; the scheduler case uses a local one.
 */
#include <benchmark/benchmark.h>

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessView.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace {

// A scene of `count` nodes in rows of 100, every tenth one moving, stepped at 1/60 s.
void BM_HeadlessFrame(benchmark::State& state) {
    engine::Director& director = engine::Director::shared();
    director.reset();
    director.setGLView(engine::HeadlessView::create(720, 1280));
    director.setFixedDelta(1.0f / 60.0f);
    engine::Scene* scene = engine::Scene::create();
    const int count = static_cast<int>(state.range(0));
    engine::Node* row = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0) {
            row = engine::Node::create();
            scene->addChild(row, i % 3);
        }
        engine::Node* node = engine::Node::create();
        node->setPosition(static_cast<float>(i % 100), static_cast<float>(i / 100));
        // Orders repeat -2, -1, 0, 1, 2 along the row, so siblings arrive out of order and sorting
        // them is part of the work.
        row->addChild(node, i % 5 - 2);
        if (i % 10 == 0) {
            // The two moves cancel out over one second, so nodes do not drift however many
            // iterations run.
            node->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::MoveBy::create(0.5f, engine::Point(10, 0)), engine::MoveBy::create(0.5f, engine::Point(-10, 0))})));
        }
    }
    director.runScene(scene);
    // The first step is taken outside the loop, which keeps the start of the scene out of the
    // timing.
    director.stepFrame();
    for (auto _ : state) benchmark::DoNotOptimize(director.stepFrame());
    state.SetItemsProcessed(state.iterations() * count);
    director.reset();
    director.setGLView(nullptr);
    director.setFixedDelta(0.0f);
    engine::AutoreleasePool::shared().drain();
}
BENCHMARK(BM_HeadlessFrame)->Arg(1000)->Arg(10000);

class Probe : public engine::Object {
public:
    void tick(float) { ++ticks; }
    long ticks = 0;
};

// One tick over `count` plain-object timers at 1/30 s.
void BM_SchedulerTick(benchmark::State& state) {
    engine::Scheduler scheduler;
    std::vector<engine::RefPtr<Probe>> probes;
    for (int i = 0; i < state.range(0); ++i) {
        probes.push_back(engine::RefPtr<Probe>::adopt(new Probe));
        scheduler.schedule(probes.back().get(), &Probe::tick, 1.0f / 30.0f);
    }
    // A tick is half the timers' interval, so each timer comes due on about every second tick and
    // the mean covers both kinds.
    for (auto _ : state) scheduler.tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SchedulerTick)->Arg(100)->Arg(5000);

}  // namespace
