/*
 * Stands in for a window by keeping a frame size and recording what each frame asks of it.
 */
#include "engine/core/HeadlessView.h"

#include <algorithm>
#include <new>

#include "engine/base/Create.h"

namespace engine {

HeadlessView* HeadlessView::create(float width, float height) {
    return engine::create(new (std::nothrow) HeadlessView(width, height));
}

// Uses the setter so that creation and later resizes share one clamp.
HeadlessView::HeadlessView(float width, float height) { setFrameSize(width, height); }

void HeadlessView::setFrameSize(float width, float height) {
    size_ = Size(std::max(width, 0.0f), std::max(height, 0.0f));
}

void HeadlessView::beginFrame(const Color4F& clear) {
    ++framesBegun_;
    lastClear_ = clear;
}

}  // namespace engine
