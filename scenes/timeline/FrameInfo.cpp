/*
 * Allocates a keyframe without throwing and passes it to engine::create.
 */
#include "scenes/timeline/FrameInfo.h"

#include <new>

#include "engine/base/Create.h"

FrameInfo* FrameInfo::create() { return engine::create(new (std::nothrow) FrameInfo); }
