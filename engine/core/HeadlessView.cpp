#include "engine/core/HeadlessView.h"

#include <algorithm>
#include <new>

namespace engine {

HeadlessView* HeadlessView::create(float width, float height) {
    auto* view = new (std::nothrow) HeadlessView(width, height);
    if (view) view->autorelease();
    return view;
}

HeadlessView::HeadlessView(float width, float height) { setFrameSize(width, height); }

void HeadlessView::setFrameSize(float width, float height) {
    size_ = Size(std::max(width, 0.0f), std::max(height, 0.0f));
}

void HeadlessView::beginFrame(const Color4F& clear) {
    ++framesBegun_;
    lastClear_ = clear;
}

}  // namespace engine
