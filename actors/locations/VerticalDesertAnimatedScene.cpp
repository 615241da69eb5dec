/*
 * Gives this class its own label frames, held in one static and reached by reference through the
 * virtual labelFrames, so its instances share them and a write through one is seen by the others.
 */
#include "actors/locations/VerticalDesertAnimatedScene.h"

#include <new>

#include "engine/base/Create.h"

namespace {

VerticalDirtAnimatedScene::LabelFrames& desertFrames() {
    static VerticalDirtAnimatedScene::LabelFrames frames = {-1, -1, -1, -1};
    return frames;
}

}  // namespace

VerticalDesertAnimatedScene* VerticalDesertAnimatedScene::create() {
    // The nothrow form yields null instead of throwing when memory runs out.
    return engine::create(new (std::nothrow) VerticalDesertAnimatedScene(), [](auto* fresh) { return fresh->init(); });
}

VerticalDirtAnimatedScene::LabelFrames& VerticalDesertAnimatedScene::labelFrames() const { return desertFrames(); }

void VerticalDesertAnimatedScene::forgetLabelFramesForTesting() { desertFrames() = {-1, -1, -1, -1}; }
