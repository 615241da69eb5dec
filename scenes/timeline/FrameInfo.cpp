#include "scenes/timeline/FrameInfo.h"

#include <new>

FrameInfo* FrameInfo::create() {
    auto* frame = new (std::nothrow) FrameInfo;
    if (frame) frame->autorelease();
    return frame;
}
